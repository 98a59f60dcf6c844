/*
 * Limits how often each client is admitted, with a token bucket per client that refills with the
 * time passed since its last call. Buckets are spread by hash over parts with a mutex each, so
 * clients in different parts do not wait for each other. Now and then admit sweeps out full
 * buckets, before it locks a part itself, because the sweep locks every part in turn.
 */
#include "ClientLimiter.h"

#include <algorithm>
#include <functional>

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
    double last = m_lastSweep.load();
    // Of several threads that find the sweep due, the exchange lets just one run it.
    if (nowSeconds - last >= kSweepSeconds && m_lastSweep.compare_exchange_strong(last, nowSeconds))
        forgetRested(nowSeconds);
    Part& part = m_parts[std::hash<std::string> {}(client) % kParts];
    std::lock_guard<std::mutex> lock(part.mutex);
    auto [it, added] = part.buckets.try_emplace(client);
    Bucket& bucket = it->second;
    if (added) {
        bucket.tokens = m_burst;
    } else {
        // With rate 2 and burst 5, 1 token left and 3 seconds passed give 7, cut to 5.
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
    std::size_t count = 0;
    for (const Part& part : m_parts) {
        std::lock_guard<std::mutex> lock(part.mutex);
        count += part.buckets.size();
    }
    return count;
}

void ClientLimiter::forgetRested(double nowSeconds)
{
    for (Part& part : m_parts) {
        std::lock_guard<std::mutex> lock(part.mutex);
        for (auto it = part.buckets.begin(); it != part.buckets.end();) {
            // A full bucket equals a new one, so forgetting it changes no later answer.
            const double tokens = it->second.tokens + (nowSeconds - it->second.last) * m_rate;
            if (tokens >= m_burst)
                it = part.buckets.erase(it);
            else
                ++it;
        }
    }
}

} // namespace server
