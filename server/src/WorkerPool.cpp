#include "WorkerPool.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

// The watcher looks again at least this often, so the idle time-outs are kept to about this.
constexpr auto kLongestWatch = std::chrono::milliseconds(250);
// What a worker reads at once, and at most from one connection before it looks at the others,
// bytes: a fast sender does not keep a worker from the rest.
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kMostReadPerTurn = 1024 * 1024;

// The pool whose worker this thread is, and how deep in Waiting it is.
thread_local WorkerPool* t_pool = nullptr;
thread_local int t_waitingDepth = 0;

std::size_t usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
}

void signal(int eventFd)
{
    const std::uint64_t one = 1;
    (void)!::write(eventFd, &one, sizeof(one));
}

bool watchFor(int epoll, int fd, std::uint64_t key)
{
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = key;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

} // namespace

WorkerPool::WorkerPool(std::size_t threads, Limits limits, Resume resume, std::function<void()> onWatch)
    : m_limits(limits)
    , m_resume(std::move(resume))
    , m_onWatch(std::move(onWatch))
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    , m_tasksReady(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE))
    , m_stopSignal(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_epoll < 0 || m_tasksReady < 0 || m_stopSignal < 0 || !watchFor(m_epoll, m_tasksReady, kTasksKey) ||
        !watchFor(m_epoll, m_stopSignal, kStopKey)) {
        engine::log("server: no epoll set for the waiting connections (%d); they are closed instead of kept", errno);
        if (m_epoll >= 0)
            ::close(m_epoll);
        m_epoll = -1;
    }
    m_runners = std::min(std::max<std::size_t>(1, threads), usableCores());
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i)
        m_workers.emplace_back([this] {
            t_pool = this;
            work();
        });
    if (m_epoll >= 0)
        m_watcher = std::thread([this] { watch(); });
}

WorkerPool::~WorkerPool()
{
    shutdown();
    for (int fd : {m_epoll, m_tasksReady, m_stopSignal}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void WorkerPool::enqueue(std::function<void()> task)
{
    ++m_waiting;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        m_tasks.push_back(std::move(task));
    }
    signal(m_tasksReady);
}

bool WorkerPool::runQueuedTask()
{
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        if (m_tasks.empty())
            return false;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    --m_waiting;
    task();
    return true;
}

void WorkerPool::shutdown()
{
    std::map<std::uint64_t, Parked> parked;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        parked.swap(m_parked);
        m_gatheredBytes = 0;
    }
    m_watchWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_turnMutex);
        m_turnFree.notify_all();
    }
    if (m_watcher.joinable())
        m_watcher.join();
    for (const auto& [key, connection] : parked)
        closeConnection(connection.socket);
    signal(m_stopSignal);
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    // What the last tasks queued after the workers left.
    while (runQueuedTask()) {
    }
}

bool WorkerPool::takeTurn()
{
    std::unique_lock<std::mutex> lock(m_turnMutex);
    m_turnFree.wait(lock, [this] {
        if (m_computing.load() < m_runners)
            return true;
        std::lock_guard<std::mutex> stopping(m_mutex);
        return m_stopping;
    });
    ++m_computing;
    return true;
}

bool WorkerPool::keepTurn()
{
    if (m_computing.load() <= m_runners)
        return true;
    std::lock_guard<std::mutex> lock(m_turnMutex);
    if (m_computing.load() <= m_runners)
        return true;
    --m_computing;
    return false;
}

WorkerPool::Waiting::Waiting()
    : m_pool(t_waitingDepth++ == 0 ? t_pool : nullptr)
{
    if (m_pool == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_pool->m_turnMutex);
    --m_pool->m_computing;
    m_pool->m_turnFree.notify_one();
}

WorkerPool::Waiting::~Waiting()
{
    --t_waitingDepth;
    // Back at once, beyond m_runners for a moment: keepTurn() evens it out after the answer.
    if (m_pool != nullptr)
        ++m_pool->m_computing;
}

bool WorkerPool::takeQueuedTask()
{
    std::uint64_t one = 0;
    // Another worker may have taken the task this one was woken for.
    return ::read(m_tasksReady, &one, sizeof(one)) == sizeof(one) && runQueuedTask();
}

void WorkerPool::work()
{
    takeTurn();
    bool tookTask = false;
    for (;;) {
        if (!keepTurn())
            takeTurn();
        // Queued work (new connections above all) takes every other turn: the epoll set reports
        // the queue as one source beside each ready connection, so under load new connections
        // waited behind every busy one's requests, a turn each round.
        if (!tookTask && m_waiting.load() > 0 && takeQueuedTask()) {
            tookTask = true;
            continue;
        }
        tookTask = false;
        std::uint64_t key = kStopKey;
        if (m_epoll >= 0) {
            epoll_event event {};
            const int got = ::epoll_wait(m_epoll, &event, 1, -1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 1)
                key = event.data.u64;
        } else {
            pollfd polled[2] = {{m_tasksReady, POLLIN, 0}, {m_stopSignal, POLLIN, 0}};
            if (::poll(polled, 2, -1) < 0 && errno == EINTR)
                continue;
            key = (polled[1].revents & POLLIN) != 0 ? kStopKey : kTasksKey;
        }
        if (key == kStopKey) {
            // Whatever was queued is answered before the workers go.
            while (runQueuedTask()) {
            }
            return;
        }
        if (key == kTasksKey) {
            tookTask = takeQueuedTask();
            continue;
        }
        readParked(key);
    }
}

bool WorkerPool::parkLocked(std::uint64_t key, Parked parked)
{
    if (m_stopping || m_epoll < 0)
        return false;
    if (key == 0) {
        key = m_nextKey++;
        // The oldest make room: a crowd of waiting connections cannot keep new clients out.
        while (!m_parked.empty() && m_parked.size() >= m_limits.maxParked) {
            Parked evicted = takeLocked(m_parked.begin());
            (void)::epoll_ctl(m_epoll, EPOLL_CTL_DEL, evicted.socket, nullptr);
            closeConnection(evicted.socket);
        }
    }
    // One worker at a time for a connection: it leaves the set when reported and is re-armed
    // when parked again. The set is changed with m_mutex held, so a socket closed and its number
    // taken by a new connection is never re-armed under the old key.
    epoll_event event {};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = key;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, parked.socket, &event) != 0 &&
        (errno != ENOENT || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, parked.socket, &event) != 0))
        return false;
    const auto soonest = parked.request->state() == PendingRequest::State::Idle ? parked.idleUntil
                                                                                : parked.request->deadline();
    m_gatheredBytes += parked.request->heldBytes();
    m_parked.emplace(key, std::move(parked));
    if (soonest < m_nextWatch) {
        m_nextWatch = soonest;
        m_watchWake.notify_one();
    }
    return true;
}

WorkerPool::Parked WorkerPool::takeLocked(std::map<std::uint64_t, Parked>::iterator entry)
{
    Parked parked = std::move(entry->second);
    m_gatheredBytes -= parked.request->heldBytes();
    m_parked.erase(entry);
    return parked;
}

bool WorkerPool::park(int socket, std::unique_ptr<PendingRequest> request)
{
    Parked parked {socket, std::move(request), std::chrono::steady_clock::now() + m_limits.idleTimeout};
    std::lock_guard<std::mutex> lock(m_mutex);
    return parkLocked(0, std::move(parked));
}

void WorkerPool::requeue(int socket, std::unique_ptr<PendingRequest> request)
{
    // std::function wants a copyable task.
    std::shared_ptr<PendingRequest> shared(std::move(request));
    enqueue([this, socket, shared]() mutable {
        std::unique_ptr<PendingRequest> taken;
        if (shared)
            taken.reset(new PendingRequest(std::move(*shared)));
        m_resume(socket, std::move(taken));
    });
}

void WorkerPool::closeConnection(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

bool WorkerPool::gather(Parked& parked, std::vector<char>& buffer, std::chrono::steady_clock::time_point now)
{
    std::size_t taken = 0;
    while (parked.request->isGathering() && taken < kMostReadPerTurn) {
        const ssize_t got = ::recv(parked.socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            parked.request->feed(buffer.data(), static_cast<std::size_t>(got), now);
            taken += static_cast<std::size_t>(got);
            if (parked.request->takeContinue())
                (void)::send(parked.socket, PendingRequest::kContinue, std::strlen(PendingRequest::kContinue),
                             MSG_DONTWAIT | MSG_NOSIGNAL);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing more for now; an end or an error mid-request leaves nothing to answer.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

void WorkerPool::readParked(std::uint64_t key)
{
    thread_local std::vector<char> buffer(kReadBlock);
    Parked parked;
    std::uint64_t othersGathered = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto entry = m_parked.find(key);
        // Closed by the watcher (or to make room) since the system reported it.
        if (entry == m_parked.end())
            return;
        parked = takeLocked(entry);
        othersGathered = m_gatheredBytes;
    }
    const auto now = std::chrono::steady_clock::now();
    bool keep = gather(parked, buffer, now);
    // Over the budget, this body is read by a worker instead.
    if (keep && parked.request->state() == PendingRequest::State::Body &&
        othersGathered + parked.request->heldBytes() > m_limits.maxGatheredBytes)
        parked.request->handOver();
    if (keep)
        parked.request->check(now);
    if (keep && parked.request->state() == PendingRequest::State::Idle && parked.idleUntil <= now)
        keep = false;
    if (keep && parked.request->isGathering()) {
        const int socket = parked.socket;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (parkLocked(key, std::move(parked)))
            return;
        closeConnection(socket);
        return;
    }
    if (!keep) {
        closeConnection(parked.socket);
        return;
    }
    m_resume(parked.socket, std::move(parked.request));
}

void WorkerPool::watch()
{
    using Clock = std::chrono::steady_clock;
    std::vector<Parked> closing;
    std::vector<Parked> ready;
    std::vector<char> buffer(kReadBlock);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const auto now = Clock::now();
        auto soonest = now + kLongestWatch;
        for (auto entry = m_parked.begin(); entry != m_parked.end();) {
            PendingRequest& request = *entry->second.request;
            // Bytes that came while every worker was busy count before a request is found late.
            if (request.state() != PendingRequest::State::Idle && request.deadline() <= now) {
                const std::size_t before = request.heldBytes();
                const bool connected = gather(entry->second, buffer, now);
                m_gatheredBytes = m_gatheredBytes - before + request.heldBytes();
                if (!connected) {
                    closing.push_back(takeLocked(entry++));
                    continue;
                }
            }
            request.check(now);
            if (request.state() == PendingRequest::State::Idle && entry->second.idleUntil <= now) {
                closing.push_back(takeLocked(entry++));
            } else if (!request.isGathering()) {
                ready.push_back(takeLocked(entry++));
            } else {
                soonest = std::min(soonest, request.state() == PendingRequest::State::Idle ? entry->second.idleUntil
                                                                                           : request.deadline());
                ++entry;
            }
        }
        m_nextWatch = soonest;
        lock.unlock();
        // Still in the epoll set until closed; a report for one of them finds no entry.
        for (const Parked& connection : closing)
            closeConnection(connection.socket);
        for (Parked& connection : ready)
            requeue(connection.socket, std::move(connection.request));
        closing.clear();
        ready.clear();
        if (m_onWatch)
            m_onWatch();
        lock.lock();
        // A connection parked with a nearer deadline moves m_nextWatch and wakes this.
        while (!m_stopping && Clock::now() < m_nextWatch)
            m_watchWake.wait_until(lock, m_nextWatch);
    }
}

} // namespace server
