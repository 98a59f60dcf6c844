/*
 * Keeps one token bucket per client under a single mutex: admit refills the caller's bucket for
 * the time passed, then takes a token if a whole one is there.
 */
#include "ClientLimiter.h"

#include <algorithm>

namespace server {

namespace {

// How often the table is swept of clients whose buckets have filled again, seconds.
constexpr double kSweepSeconds = 10.0;

} // namespace

ClientLimiter::ClientLimiter(double ratePerSecond, double burst)
    : m_rate(std::max(ratePerSecond, 0.001)), m_burst(std::max(burst, 1.0))
{
}

bool ClientLimiter::admit(const std::string& client, double nowSeconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sweeping before the lookup means no erase can invalidate the bucket reference used below.
    if (nowSeconds - m_lastSweep >= kSweepSeconds)
        forgetRested(nowSeconds);
    auto [it, added] = m_buckets.try_emplace(client);
    Bucket& bucket = it->second;
    if (added) {
        bucket.tokens = m_burst;
    } else {
        // With a rate of 2 and a burst of 5, a bucket left at 0.5 holds 2.5 after one second and
        // is capped at 5 after three.
        bucket.tokens = std::min(m_burst, bucket.tokens + (nowSeconds - bucket.last) * m_rate);
    }
    bucket.last = nowSeconds;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

std::size_t ClientLimiter::trackedClients() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buckets.size();
}

void ClientLimiter::forgetRested(double nowSeconds)
{
    m_lastSweep = nowSeconds;
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        const double tokens = it->second.tokens + (nowSeconds - it->second.last) * m_rate;
        if (tokens >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}

} // namespace server
