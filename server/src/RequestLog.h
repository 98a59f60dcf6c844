#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

// The one log line of each answered request, written by a thread of its own so that answering
// never waits for the log. Lines keep their order. When more than `capacity` lines wait (the log
// cannot keep up), further ones are counted and that count is written instead. stop() writes
// every line still waiting; from then on lines are written at once. Any thread.
class RequestLog {
public:
    explicit RequestLog(std::size_t capacity = 65536);
    ~RequestLog();

    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void add(std::string line);
    // Writes what waits and ends the writing thread. Safe to call twice.
    void stop();

private:
    void run();

    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_waiting;
    std::vector<std::string> m_lines;
    std::size_t m_dropped = 0;
    bool m_stopping = false;
    bool m_writerIdle = false; // the writer waits for a first line (and is woken by it)
    std::thread m_thread;
};

} // namespace server
