/*
 * Hands lines from the answering threads to one writer thread. add() only appends under the mutex,
 * while run() swaps the whole queue out and writes it unlocked. stop() sets m_stopping and joins
 * the writer, which first writes what is queued.
 */
#include "RequestLog.h"

#include <engine/core/Log.h>

#include <chrono>

namespace server {

namespace {

// After writing, the writer lets lines gather this long before it takes the next ones, so that
// under load answering wakes it a few dozen times a second rather than once per request.
constexpr auto kGathering = std::chrono::milliseconds(20);

} // namespace

// The thread may start here because m_thread is declared last, so the members run() uses already
// exist.
RequestLog::RequestLog(std::size_t capacity)
    : m_capacity(capacity)
    , m_thread([this] { run(); })
{
}

RequestLog::~RequestLog()
{
    stop();
}

void RequestLog::add(std::string line)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopping) {
        lock.unlock();
        engine::log("%s", line.c_str());
        return;
    }
    if (m_lines.size() >= m_capacity) {
        ++m_dropped;
        return;
    }
    m_lines.push_back(std::move(line));
    // Clearing the flag here makes a burst of lines cost one wake-up.
    if (m_writerIdle) {
        m_writerIdle = false;
        m_waiting.notify_one();
    }
}

void RequestLog::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void RequestLog::run()
{
    std::vector<std::string> batch;
    for (;;) {
        std::size_t dropped = 0;
        bool stopping = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Only stop() cuts this pause short; m_writerIdle is still false, so add() does not
            // notify.
            m_waiting.wait_for(lock, kGathering, [this] { return m_stopping; });
            m_writerIdle = true;
            m_waiting.wait(lock, [this] { return m_stopping || !m_lines.empty(); });
            m_writerIdle = false;
            // batch is empty here, so the swap empties m_lines and both vectors keep their
            // capacity for reuse.
            batch.swap(m_lines);
            dropped = m_dropped;
            m_dropped = 0;
            stopping = m_stopping;
        }
        for (const std::string& line : batch)
            engine::log("%s", line.c_str());
        if (dropped > 0)
            engine::log("server: %zu request lines were not logged (the log could not keep up)", dropped);
        batch.clear();
        if (stopping) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_lines.empty())
                return;
        }
    }
}

} // namespace server
