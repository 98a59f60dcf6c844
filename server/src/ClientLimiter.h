#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// How many transfer requests one client (one remote address) may make: a bucket of `burst`
// requests per client that refills at `ratePerSecond`. A client that empties its bucket is told
// the server is busy (error 9) until it refills, so one flooding client cannot crowd out the
// others or grow the server's queues. Clients whose buckets are full again are forgotten, so the
// table stays as small as the set of recently busy clients. Any thread.
class ClientLimiter {
public:
    ClientLimiter(double ratePerSecond, double burst);

    // True when `client` may go on at `nowSeconds` (a steady clock); takes one request from its
    // bucket. False when the bucket is empty.
    bool admit(const std::string& client, double nowSeconds);
    // Clients with a bucket that is not full (tests, and a bound on memory).
    std::size_t trackedClients() const;

private:
    struct Bucket {
        double tokens = 0.0;
        double last = 0.0;
    };

    struct Part {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kParts = 16;

    void forgetRested(double nowSeconds);

    const double m_rate;
    const double m_burst;
    std::array<Part, kParts> m_parts;
    std::atomic<double> m_lastSweep {0.0};
};

} // namespace server
