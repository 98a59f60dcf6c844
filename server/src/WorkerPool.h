#pragma once

#include "PendingRequest.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// The server's worker threads, and the connections that wait for their client without one.
// httplib hands every accepted connection to enqueue(); the connection loop (NyamoriServer)
// answers a connection's requests while they are in whole, and parks it here with its
// PendingRequest while the next one has not come in yet: kept alive with nothing sent, or with a
// request whose head or body is still arriving. One watcher thread polls the parked connections,
// reads what they send into their PendingRequest, and queues a connection for a worker again
// (through resume) once its request is whole, refused, or past a deadline (PendingRequest), or
// when the bytes gathered by all parked connections would pass the gathering budget (then the
// worker reads the rest of that body itself). It closes a connection that stays idle past the
// idle time-out or goes away mid-request, and the longest waiting ones beyond maxParked. So a
// slow client never holds a worker while others wait for one.
//
// Any thread; shutdown() once, from the thread that runs the listener (httplib does).
class WorkerPool : public httplib::TaskQueue {
public:
    // Answers a connection taken back from the parked ones; runs on a worker.
    using Resume = std::function<void(int socket, std::unique_ptr<PendingRequest> request)>;

    struct Limits {
        std::chrono::milliseconds idleTimeout {5000};
        std::size_t maxParked = 512;
        std::uint64_t maxGatheredBytes = 256 * 1024 * 1024;
    };

    // `onWatch` runs on the watcher thread at least every quarter of a second (may be empty).
    WorkerPool(std::size_t threads, Limits limits, Resume resume, std::function<void()> onWatch = {});
    ~WorkerPool() override;

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Closes the parked connections, then lets the workers finish what is queued and stops them.
    void shutdown() override;

    // Takes a connection whose request is still to come in whole (request->isGathering()).
    // Beyond maxParked waiting connections the one that has waited longest is closed to make
    // room, so a crowd of slow connections cannot keep new clients out. False (the caller closes
    // it) after shutdown().
    [[nodiscard]] bool park(int socket, std::unique_ptr<PendingRequest> request);
    // Queues a connection that has its next request in behind the work already waiting.
    void requeue(int socket, std::unique_ptr<PendingRequest> request);
    // Whether work waits for a worker (new connections, requests that came in).
    bool hasWaitingWork() const { return m_waiting.load() > 0; }

    // Closes a connection as httplib does: both directions shut down, then the socket.
    static void closeConnection(int socket);

private:
    struct Parked {
        int socket;
        std::unique_ptr<PendingRequest> request;
        std::chrono::steady_clock::time_point idleUntil;
        bool isEvicted = false; // to be closed by the watcher, to make room
    };

    void watch();
    // Reads what the socket has into the request without waiting; false when the client is gone.
    bool gather(Parked& parked, std::chrono::steady_clock::time_point now);

    httplib::ThreadPool m_workers;
    Limits m_limits;
    Resume m_resume;
    std::function<void()> m_onWatch;
    std::atomic<int> m_waiting {0};

    std::mutex m_mutex; // guards m_parked, m_evicted and m_stopping
    std::vector<Parked> m_parked;
    std::size_t m_evicted = 0; // the first entries of m_parked, marked isEvicted
    bool m_stopping = false;
    int m_wake = -1; // eventfd: a connection was parked, or shutdown() began
    std::thread m_watcher;
    std::vector<char> m_readBuffer; // the watcher's
};

} // namespace server
