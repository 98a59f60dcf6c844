#pragma once

#include "PendingRequest.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// The server's worker threads, and the connections that wait for their client without one.
// httplib hands every accepted connection to enqueue(); the connection loop (NyamoriServer)
// answers a connection's requests while they are in whole, and parks it here with its
// PendingRequest while the next one has not come in yet: kept alive with nothing sent, or with a
// request whose head or body is still arriving. Parked connections wait in one epoll set that
// the idle workers themselves wait on, so the worker the system wakes for a connection's bytes
// reads them into its PendingRequest (without waiting) and, once the request is whole, answers
// it at once: a kept-alive client costs one wake-up per request and no hand-over between
// threads. A request still coming in is parked again. One watcher thread keeps the clock: it
// closes connections that stay idle past the idle time-out, and queues for a worker (through
// resume) those whose request passed a deadline (PendingRequest). When the bytes gathered by all
// parked connections would pass the gathering budget, the worker reads the rest of that body
// itself; beyond maxParked waiting connections the ones parked longest ago are closed. So a slow
// client never holds a worker while others wait for one.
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
    // Beyond maxParked waiting connections the one parked longest ago is closed to make room, so
    // a crowd of slow connections cannot keep new clients out. False (the caller closes it) after
    // shutdown().
    [[nodiscard]] bool park(int socket, std::unique_ptr<PendingRequest> request);
    // Queues a connection that has its next request in behind the work already waiting.
    void requeue(int socket, std::unique_ptr<PendingRequest> request);
    // Whether work waits for a worker (new connections, requests that came in).
    bool hasWaitingWork() const { return m_waiting.load() > 0; }

    // Closes a connection as httplib does: both directions shut down, then the socket.
    static void closeConnection(int socket);

    // Says, for its lifetime, that the worker it is made on waits (for a client, the database,
    // its turn to seal) rather than computes. At most `runners` workers compute at once (one per
    // core this process may use): more only took turns on the cores, and a request's answer came
    // as late as the slowest of them. A waiting worker leaves its turn to another meanwhile, and
    // takes one back when it goes on. Nothing on other threads, or within another Waiting.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        WorkerPool* m_pool;
    };

private:
    struct Parked {
        int socket;
        std::unique_ptr<PendingRequest> request;
        std::chrono::steady_clock::time_point idleUntil;
    };
    // Keys of the epoll set below the first connection's.
    static constexpr std::uint64_t kTasksKey = 0;
    static constexpr std::uint64_t kStopKey = 1;
    static constexpr std::uint64_t kFirstConnectionKey = 2;

    void work();
    // Waits until fewer than m_runners workers compute, then counts this one; false once stopping.
    bool takeTurn();
    // After an answer: whether this worker goes on computing, or gives its turn back because
    // workers that waited came back to more than m_runners.
    bool keepTurn();
    void watch();
    // Runs one queued task, if any is left; false when the queue was empty.
    bool runQueuedTask();
    // Takes one task counted in m_tasksReady and runs it; false when another worker took it.
    bool takeQueuedTask();
    // The connection parked under `key`, read on this worker: answered when its request is in,
    // parked again while it is still coming, closed when its client went away.
    void readParked(std::uint64_t key);
    // Puts a connection (back) in the set under `key` (a new key when 0); with m_mutex held.
    // False when the system would not take it.
    bool parkLocked(std::uint64_t key, Parked parked);
    // Takes the connection under `key` out of the set; with m_mutex held.
    Parked takeLocked(std::map<std::uint64_t, Parked>::iterator entry);
    // Reads what the socket has into the request without waiting; false when the client is gone.
    static bool gather(Parked& parked, std::vector<char>& buffer, std::chrono::steady_clock::time_point now);

    Limits m_limits;
    Resume m_resume;
    std::function<void()> m_onWatch;
    std::atomic<int> m_waiting {0};
    int m_epoll = -1;
    int m_tasksReady = -1; // eventfd counting queued tasks (a semaphore: one read takes one)
    int m_stopSignal = -1; // eventfd, readable once shutdown() began

    std::mutex m_tasksMutex; // guards m_tasks
    std::deque<std::function<void()>> m_tasks;

    std::mutex m_mutex; // guards the fields below, and the epoll set's connections
    // Ordered by key, so by when each connection was first parked (a request still coming in is
    // parked again under its key).
    std::map<std::uint64_t, Parked> m_parked;
    std::uint64_t m_nextKey = kFirstConnectionKey;
    std::uint64_t m_gatheredBytes = 0; // held by the parked requests
    bool m_stopping = false;
    std::condition_variable m_watchWake; // the watcher: shutdown() began, or a deadline came nearer
    std::chrono::steady_clock::time_point m_nextWatch {};

    std::size_t m_runners = 1;
    std::atomic<std::size_t> m_computing {0}; // workers taking their turn, the waiting ones not counted
    std::mutex m_turnMutex;
    std::condition_variable m_turnFree;

    std::vector<std::thread> m_workers;
    std::thread m_watcher;
};

} // namespace server
