#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// The server's worker threads, and the kept-alive connections that wait for their client's next
// request without one. httplib hands every accepted connection to enqueue(); the connection loop
// (NyamoriServer) answers while its client has a request in, then parks the connection here: one
// watcher thread polls the parked connections, queues each for a worker again (through resume)
// as soon as its next request begins to arrive, and closes one that stays idle past the idle
// time-out. So an idle connection never holds a worker while others wait for one.
//
// Any thread; shutdown() once, from the thread that runs the listener (httplib does).
class WorkerPool : public httplib::TaskQueue {
public:
    // Answers a connection taken back from the parked ones; runs on a worker.
    using Resume = std::function<void(int socket)>;

    WorkerPool(std::size_t threads, std::chrono::milliseconds idleTimeout, std::size_t maxParked, Resume resume);
    ~WorkerPool() override;

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Closes the parked connections, then lets the workers finish what is queued and stops them.
    void shutdown() override;

    // Takes a connection whose client has sent nothing more yet. False (the caller closes it)
    // after shutdown() or when maxParked connections wait already.
    bool park(int socket);
    // Queues a connection that has its next request in behind the work already waiting.
    void requeue(int socket);
    // Whether work waits for a worker (new connections, requests that came in).
    bool hasWaitingWork() const { return m_waiting.load() > 0; }

    // Closes a connection as httplib does: both directions shut down, then the socket.
    static void closeConnection(int socket);

private:
    struct Parked {
        int socket;
        std::chrono::steady_clock::time_point idleUntil;
    };

    void watch();

    httplib::ThreadPool m_workers;
    std::chrono::milliseconds m_idleTimeout;
    std::size_t m_maxParked;
    Resume m_resume;
    std::atomic<int> m_waiting {0};

    std::mutex m_mutex; // guards m_parked and m_stopping
    std::vector<Parked> m_parked;
    bool m_stopping = false;
    int m_wake = -1; // eventfd: a connection was parked, or shutdown() began
    std::thread m_watcher;
};

} // namespace server
