#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace server {

// The log lines of refused requests, a few a second whatever the flood: the first refusal for a
// reason in a second is written as it is, the others in that second are counted and summed up
// in one line once the second is over ("server: refused 1234 more requests in the last second:
// rate limit"). Time is passed in (seconds of a steady clock), so tests need no waiting. Any
// thread.
class RefusalLog {
public:
    using Write = std::function<void(const std::string& line)>;

    // `write` takes each line; empty: engine::log.
    explicit RefusalLog(Write write = {});

    // A refused request: `line` is its own log line, `reason` what it is counted under.
    void refused(const std::string& reason, const std::string& line, double nowSeconds);
    // Writes the summaries of the seconds that are over at `nowSeconds`; call it now and then
    // (the server does from its connection watcher), so a flood that stops is still summed up.
    void flush(double nowSeconds);

private:
    struct Second {
        double start = 0.0;
        std::uint64_t more = 0;
    };

    void flushLocked(double nowSeconds);

    Write m_write;
    std::mutex m_mutex;
    std::map<std::string, Second> m_seconds; // by reason, those with a line written this second
};

} // namespace server
