#include "WorkerPool.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

// The watcher looks again at least this often, so the idle time-outs are kept to about this.
constexpr int kLongestWatchMs = 250;
// What the watcher reads at once, and at most from one connection in one round, bytes: a fast
// sender does not keep it from the others.
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kMostReadPerWatch = 1024 * 1024;

} // namespace

WorkerPool::WorkerPool(std::size_t threads, Limits limits, Resume resume, std::function<void()> onWatch)
    : m_workers(threads)
    , m_limits(limits)
    , m_resume(std::move(resume))
    , m_onWatch(std::move(onWatch))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_readBuffer(kReadBlock)
{
    if (m_wake < 0)
        engine::log("server: no eventfd for the waiting connections (%d); they are closed instead of kept", errno);
    else
        m_watcher = std::thread([this] { watch(); });
}

WorkerPool::~WorkerPool()
{
    shutdown();
    if (m_wake >= 0)
        ::close(m_wake);
}

void WorkerPool::enqueue(std::function<void()> task)
{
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

bool WorkerPool::park(int socket, std::unique_ptr<PendingRequest> request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_wake < 0)
            return false;
        // The evicted are the first m_evicted entries: eviction goes by age, and new ones are
        // added at the end.
        if (m_parked.size() - m_evicted >= m_limits.maxParked)
            m_parked[m_evicted++].isEvicted = true;
        m_parked.push_back({socket, std::move(request), std::chrono::steady_clock::now() + m_limits.idleTimeout});
    }
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof(one));
    return true;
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

bool WorkerPool::gather(Parked& parked, std::chrono::steady_clock::time_point now)
{
    std::size_t taken = 0;
    while (parked.request->isGathering() && taken < kMostReadPerWatch) {
        const ssize_t got = ::recv(parked.socket, m_readBuffer.data(), m_readBuffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            parked.request->feed(m_readBuffer.data(), static_cast<std::size_t>(got), now);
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

void WorkerPool::watch()
{
    using Clock = std::chrono::steady_clock;
    std::vector<pollfd> polled;
    std::vector<std::pair<int, std::unique_ptr<PendingRequest>>> ready;
    std::vector<int> closing;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // Only this thread removes parked connections, so the first entries stay those polled.
        polled.assign(1, pollfd {m_wake, POLLIN, 0});
        auto soonest = Clock::now() + std::chrono::milliseconds(kLongestWatchMs);
        for (const Parked& parked : m_parked) {
            polled.push_back(pollfd {parked.socket, POLLIN, 0});
            soonest = std::min(soonest, parked.request->state() == PendingRequest::State::Idle ? parked.idleUntil
                                                                                              : parked.request->deadline());
        }
        lock.unlock();
        if (m_onWatch)
            m_onWatch();
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now());
        const int answered = ::poll(polled.data(), polled.size(), static_cast<int>(std::max<std::int64_t>(0, wait.count() + 1)));
        if (answered > 0 && (polled[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            (void)!::read(m_wake, &count, sizeof(count));
        }
        lock.lock();
        const auto now = Clock::now();
        std::uint64_t gathered = 0;
        for (const Parked& parked : m_parked)
            gathered += parked.request->heldBytes();
        for (std::size_t i = polled.size() - 1; i > 0; --i) {
            Parked& parked = m_parked[i - 1];
            if (parked.isEvicted) {
                --m_evicted;
                closing.push_back(parked.socket);
                m_parked.erase(m_parked.begin() + static_cast<std::ptrdiff_t>(i - 1));
                continue;
            }
            bool keep = true;
            if (answered > 0 && polled[i].revents != 0) {
                const std::size_t before = parked.request->heldBytes();
                keep = gather(parked, now);
                gathered = gathered - before + parked.request->heldBytes();
            }
            // Over the budget, this body is read by a worker instead.
            if (keep && gathered > m_limits.maxGatheredBytes && parked.request->state() == PendingRequest::State::Body) {
                gathered -= parked.request->heldBytes();
                parked.request->handOver();
            }
            if (keep)
                parked.request->check(now);
            if (!keep || (parked.request->state() == PendingRequest::State::Idle && parked.idleUntil <= now)) {
                closing.push_back(parked.socket);
            } else if (!parked.request->isGathering()) {
                ready.emplace_back(parked.socket, std::move(parked.request));
            } else {
                continue;
            }
            m_parked.erase(m_parked.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        if (m_stopping) {
            // shutdown() closes what is still parked; these were taken out already.
            for (auto& [socket, request] : ready)
                closing.push_back(socket);
            ready.clear();
        }
        lock.unlock();
        for (int socket : closing)
            closeConnection(socket);
        for (auto& [socket, request] : ready)
            requeue(socket, std::move(request));
        closing.clear();
        ready.clear();
        lock.lock();
    }
}

} // namespace server
