/*
 * Keeps one open window per reason in m_seconds, all under one mutex. refused() and flush() first
 * close the windows that are over; refused() then writes its line and opens a window, or only
 * counts.
 */
#include "RefusalLog.h"

#include <engine/core/Log.h>

#include <cinttypes>
#include <cstdio>

namespace server {

RefusalLog::RefusalLog(Write write)
    : m_write(std::move(write))
{
    if (!m_write)
        m_write = [](const std::string& line) { engine::log("%s", line.c_str()); };
}

void RefusalLog::refused(const std::string& reason, const std::string& line, double nowSeconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    flushLocked(nowSeconds);
    auto [second, isFirst] = m_seconds.try_emplace(reason);
    if (isFirst) {
        second->second.start = nowSeconds;
        // m_write runs with m_mutex held, so a callback that calls back into this object would
        // deadlock.
        m_write(line);
    } else {
        ++second->second.more;
    }
}

void RefusalLog::flush(double nowSeconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    flushLocked(nowSeconds);
}

void RefusalLog::flushLocked(double nowSeconds)
{
    for (auto it = m_seconds.begin(); it != m_seconds.end();) {
        // A window opened at 10.0 closes at the first call with nowSeconds of 11.0 or later.
        if (nowSeconds - it->second.start < 1.0) {
            ++it;
            continue;
        }
        if (it->second.more > 0) {
            char summary[64];
            std::snprintf(summary, sizeof(summary), "server: refused %" PRIu64 " more request%s in the last second: ",
                          it->second.more, it->second.more == 1 ? "" : "s");
            m_write(summary + it->first);
        }
        it = m_seconds.erase(it);
    }
}

} // namespace server
