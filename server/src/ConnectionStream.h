#pragma once

#include "ByteQueue.h"
#include "ServerConfig.h"

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace server {

// One accepted connection's socket as httplib's request processing reads and writes it, for the
// server's own connection loop (NyamoriServer): first the bytes gathered already (the whole
// request, normally: PendingRequest), then the socket. Socket reads are buffered (the request
// line and the headers are read a byte at a time), a read waits at most the read time-out for
// bytes and a write at most the write time-out for room, as httplib's own socket stream does;
// and what is read from the socket must come at the body's minimum rate, counted over every
// window as PendingRequest counts it, else reads fail and isTooSlow() says so. Does not own the
// socket. One thread at a time.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int socket, int readTimeoutMs, int writeTimeoutMs, ByteQueue gathered = {},
                     const RequestLimits& limits = {});

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

    // Whether bytes received and not read yet wait in this stream (gathered, or from the socket).
    bool hasBufferedInput() const { return !m_gathered.empty() || m_begin < m_end; }
    // The bytes received and not read yet (the start of the next request), taken out.
    std::string takeUnread();
    // Sends what write() holds back (it gathers small writes, such as an answer's head and body,
    // into one send); false when the client did not take it. After each answer.
    bool flush();
    // Sends what write() holds back, then `size` bytes at `ptr` (a whole answer) without copying
    // them; false when the client did not take them.
    bool send(const char* ptr, std::size_t size) { return flush() && sendAll(ptr, size); }
    // Whether a read failed because the client sent too slowly.
    bool isTooSlow() const { return m_tooSlow; }

private:
    static constexpr std::size_t kCoalescedBytes = 64 * 1024;

    bool sendAll(const char* ptr, std::size_t size);
    // Whether the client has closed its end or the connection broke.
    bool hasPeerGone() const;
    // False once the current window of reading from the socket ended with too few bytes.
    bool keepsTheRate();
    // How long a wait for bytes may last now, ms.
    int readWaitMs() const;

    int m_socket;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::array<char, 4096> m_buffer; // filled before it is read
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    ByteQueue m_gathered;
    std::string m_pending;
    RequestLimits m_limits;
    bool m_tooSlow = false;
    std::chrono::steady_clock::time_point m_windowEnd {};
    std::uint64_t m_windowBytes = 0;
};

} // namespace server
