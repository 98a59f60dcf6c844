/*
 * Checks that request lines handed to a log with its own writer reach the engine's log sink in
 * order, and that a full queue turns lines into a count rather than losing them silently. The
 * fixture swaps the process-wide sink for one that collects into a vector. Each test adds lines,
 * calls stop() and only then reads the vector.
 */
#include "RequestLog.h"

#include <engine/core/Log.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

class RequestLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setLogSink hands back the sink it replaces, which TearDown needs to restore for later
        // tests.
        m_previous = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    void TearDown() override { engine::setLogSink(m_previous); }

    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    engine::LogSink m_previous;
};

TEST_F(RequestLogTest, EveryLineIsWrittenInOrderByTheStop)
{
    server::RequestLog log;
    for (int i = 0; i < 1000; ++i)
        log.add("line " + std::to_string(i));
    // The lines are read below without the mutex, which relies on the writer being finished once
    // stop() returns.
    log.stop();
    ASSERT_EQ(m_lines.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(m_lines[static_cast<std::size_t>(i)], "line " + std::to_string(i));
    log.add("after the stop");
    EXPECT_EQ(m_lines.back(), "after the stop") << "written at once";
}

TEST_F(RequestLogTest, LinesBeyondTheCapacityAreCountedNotLost)
{
    // The sink holds the writer up while a flood comes in.
    std::mutex gate;
    // Taken before the log exists, so the sink blocks on its first line and the queue must fill.
    std::unique_lock<std::mutex> held(gate);
    engine::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> wait(gate);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    });
    server::RequestLog log(10);
    log.add("first");
    // The writer has taken "first" (or will); at most 10 more wait, the rest are counted.
    for (int i = 0; i < 100; ++i)
        log.add("flood");
    held.unlock();
    log.stop();
    std::size_t written = 0;
    std::size_t counted = 0;
    for (const std::string& line : m_lines) {
        if (line == "flood" || line == "first")
            ++written;
        else if (std::sscanf(line.c_str(), "server: %zu request lines were not logged", &counted) == 1)
            written += counted;
    }
    // "first" plus 100 floods: written lines and reported counts together must account for each of
    // them.
    EXPECT_EQ(written, 101u);
    EXPECT_LE(m_lines.size(), 13u);
}

} // namespace
