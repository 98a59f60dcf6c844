#include "ConnectionStream.h"

#include "WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace server {

namespace {

// Waits up to timeoutMs for the socket to be ready for `events`; true when it is (an error or a
// hang-up counts as ready: the following read or write reports it).
bool waitFor(int socket, short events, int timeoutMs)
{
    pollfd fd {socket, events, 0};
    if (timeoutMs != 0 && ::poll(&fd, 1, 0) > 0)
        return true;
    // The client is slow: the worker leaves its turn on the cores to others meanwhile.
    const WorkerPool::Waiting waiting;
    for (;;) {
        const int ready = ::poll(&fd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

void describe(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port)
{
    char host[NI_MAXHOST] = "";
    char service[NI_MAXSERV] = "";
    // The numeric flags avoid a name lookup, which could block. On failure ip and port keep the
    // caller's values.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof(host), service,
                      sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

} // namespace

ConnectionStream::ConnectionStream(int socket, int readTimeoutMs, int writeTimeoutMs, ByteQueue gathered,
                                   const RequestLimits& limits)
    : m_socket(socket)
    , m_readTimeoutMs(readTimeoutMs)
    , m_writeTimeoutMs(writeTimeoutMs)
    , m_gathered(std::move(gathered))
    , m_limits(limits)
{
}

bool ConnectionStream::is_readable() const
{
    return hasBufferedInput() || (!m_tooSlow && waitFor(m_socket, POLLIN, readWaitMs()));
}

int ConnectionStream::readWaitMs() const
{
    if (m_windowEnd == std::chrono::steady_clock::time_point {})
        return m_readTimeoutMs;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_windowEnd - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, m_readTimeoutMs));
}

bool ConnectionStream::keepsTheRate()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_windowEnd == std::chrono::steady_clock::time_point {}) {
        m_windowEnd = now + m_limits.bodyRateWindow;
        m_windowBytes = 0;
        return true;
    }
    if (now < m_windowEnd)
        return true;
    const double windowSeconds = std::chrono::duration<double>(m_limits.bodyRateWindow).count();
    if (static_cast<double>(m_windowBytes) < static_cast<double>(m_limits.minBodyBytesPerSecond) * windowSeconds) {
        m_tooSlow = true;
        return false;
    }
    m_windowEnd = now + m_limits.bodyRateWindow;
    m_windowBytes = 0;
    return true;
}

std::string ConnectionStream::takeUnread()
{
    std::string unread = m_gathered.takeAll();
    unread.append(m_buffer.data() + m_begin, m_end - m_begin);
    m_begin = m_end = 0;
    return unread;
}

bool ConnectionStream::hasPeerGone() const
{
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool ConnectionStream::is_writable() const
{
    if (!waitFor(m_socket, POLLOUT, m_writeTimeoutMs))
        return false;
    // A peer that has gone (the read side at its end) takes no answer.
    if (!waitFor(m_socket, POLLIN, 0))
        return true;
    // Peeking leaves the byte for the next read. A result of 0 means the peer closed its side,
    // while a waiting byte shows it is still there.
    char byte = 0;
    return ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

ssize_t ConnectionStream::read(char* ptr, std::size_t size)
{
    if (!m_gathered.empty())
        return static_cast<ssize_t>(m_gathered.take(ptr, size));
    if (m_begin == m_end) {
        // Whatever was written waits no longer once the client is waited for.
        if (!m_pending.empty() && !flush())
            return -1;
        // A slow client is cut off at the end of a window, however the bytes trickle in.
        if (!keepsTheRate())
            return -1;
        const bool readable = is_readable();
        // A wait cut short at the window's end tells whether enough came in it.
        if (!keepsTheRate() || !readable)
            return -1;
        ssize_t got = 0;
        do {
            got = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            return got;
        m_begin = 0;
        m_end = static_cast<std::size_t>(got);
        m_windowBytes += static_cast<std::uint64_t>(got);
    }
    const std::size_t taken = std::min(size, m_end - m_begin);
    std::memcpy(ptr, m_buffer.data() + m_begin, taken);
    m_begin += taken;
    return static_cast<ssize_t>(taken);
}

bool ConnectionStream::sendAll(const char* ptr, std::size_t size)
{
    // A peer that has gone (the read side at its end) takes no answer; a full send buffer is
    // waited for below.
    if (size > 0 && hasPeerGone())
        return false;
    while (size > 0) {
        ssize_t sent = 0;
        do {
            sent = ::send(m_socket, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The client's buffers are full: wait for room, at most the write time-out.
            if (!waitFor(m_socket, POLLOUT, m_writeTimeoutMs))
                return false;
            continue;
        }
        if (sent <= 0)
            return false;
        ptr += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

ssize_t ConnectionStream::write(const char* ptr, std::size_t size)
{
    // httplib writes an answer's head and then its body: held together up to a size, they go
    // out in one send, and a small answer in one packet.
    if (m_pending.size() + size <= kCoalescedBytes) {
        m_pending.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    if (!flush())
        return -1;
    if (size <= kCoalescedBytes) {
        m_pending.assign(ptr, size);
        return static_cast<ssize_t>(size);
    }
    return sendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
}

bool ConnectionStream::flush()
{
    const bool sent = sendAll(m_pending.data(), m_pending.size());
    m_pending.clear();
    return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        describe(address, length, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        describe(address, length, ip, port);
}

} // namespace server
