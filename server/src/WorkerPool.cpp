/*
 * Runs queued tasks on worker threads and keeps idle connections out of their way. park() adds a
 * socket to m_parked and wakes the watcher, which polls without holding the lock; a socket with
 * input goes through requeue() to m_resume on a worker, and one past its deadline is closed.
 * m_mutex guards the parked list and the stop flag. Shutting down ends the watcher first and the
 * workers last.
 */
#include "WorkerPool.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

// The watcher looks again at least this often, so the idle time-outs are kept to about this.
constexpr int kLongestWatchMs = 250;

} // namespace

WorkerPool::WorkerPool(std::size_t threads, std::chrono::milliseconds idleTimeout, std::size_t maxParked,
                       Resume resume)
    : m_workers(threads)
    , m_idleTimeout(idleTimeout)
    , m_maxParked(maxParked)
    , m_resume(std::move(resume))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without the eventfd no watcher runs, and park() turns every connection away by testing
    // m_wake.
    if (m_wake < 0)
        engine::log("server: no eventfd for the idle connections (%d); they are closed instead of kept", errno);
    else
        m_watcher = std::thread([this] { watch(); });
}

WorkerPool::~WorkerPool()
{
    // Returns at once if shutdown() has run before. The eventfd may be closed only after the
    // watcher, which polls it, has been joined.
    shutdown();
    if (m_wake >= 0)
        ::close(m_wake);
}

void WorkerPool::enqueue(std::function<void()> task)
{
    // Counted before the task is queued, so a quick worker can't take the count below zero. It
    // drops when a task starts, so running tasks don't count as waiting.
    ++m_waiting;
    m_workers.enqueue([this, task = std::move(task)] {
        --m_waiting;
        task();
    });
}

void WorkerPool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
    }
    // The write ends the watcher's poll early. Once it is joined, nothing else takes sockets out
    // of m_parked, and park() already refuses new ones.
    if (m_watcher.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof(one));
        m_watcher.join();
    }
    std::vector<Parked> parked;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        parked.swap(m_parked);
    }
    for (const Parked& connection : parked)
        closeConnection(connection.socket);
    m_workers.shutdown();
}

bool WorkerPool::park(int socket)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_wake < 0 || m_parked.size() >= m_maxParked)
            return false;
        m_parked.push_back({socket, std::chrono::steady_clock::now() + m_idleTimeout});
    }
    // The watcher may be sleeping on a list without this socket; waking it makes it build a new
    // one.
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof(one));
    return true;
}

void WorkerPool::requeue(int socket)
{
    enqueue([this, socket] { m_resume(socket); });
}

void WorkerPool::closeConnection(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

void WorkerPool::watch()
{
    std::vector<pollfd> polled;
    std::vector<int> ready;
    std::vector<int> idle;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // Only this thread removes parked connections, so the first entries stay those polled.
        polled.assign(1, pollfd {m_wake, POLLIN, 0});
        // The sleep ends at the earliest deadline: with deadlines 100 ms and 5 s away it lasts
        // about 100 ms, with only the second one 250 ms.
        auto soonest = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestWatchMs);
        for (const Parked& parked : m_parked) {
            polled.push_back(pollfd {parked.socket, POLLIN, 0});
            soonest = std::min(soonest, parked.idleUntil);
        }
        lock.unlock();
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - std::chrono::steady_clock::now());
        const int answered = ::poll(polled.data(), polled.size(), static_cast<int>(std::max<std::int64_t>(0, wait.count())));
        if (answered > 0 && (polled[0].revents & POLLIN) != 0) {
            // Reading resets the eventfd's counter; otherwise every later poll would return
            // immediately.
            std::uint64_t count = 0;
            (void)!::read(m_wake, &count, sizeof(count));
        }
        lock.lock();
        const auto now = std::chrono::steady_clock::now();
        // polled[0] is the eventfd, so polled[i] belongs to m_parked[i - 1]. Going backwards, an
        // erase shifts only entries already handled. Sockets parked during the poll sit behind the
        // polled ones and wait for the next round.
        for (std::size_t i = polled.size() - 1; i > 0; --i) {
            const Parked parked = m_parked[i - 1];
            // In, or gone (an error or a hang-up): either way a worker reads it next.
            if (answered > 0 && polled[i].revents != 0)
                ready.push_back(parked.socket);
            else if (parked.idleUntil <= now)
                idle.push_back(parked.socket);
            else
                continue;
            m_parked.erase(m_parked.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        if (m_stopping) {
            // shutdown() closes what is still parked; these were taken out already.
            for (int socket : ready)
                closeConnection(socket);
            ready.clear();
        }
        // Closing and queueing happen without the lock, so park() isn't held up meanwhile.
        lock.unlock();
        for (int socket : idle)
            closeConnection(socket);
        for (int socket : ready)
            requeue(socket);
        idle.clear();
        ready.clear();
        lock.lock();
    }
}

} // namespace server
