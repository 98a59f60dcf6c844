#pragma once

#include <httplib.h>

#include <array>
#include <cstddef>
#include <string>

namespace server {

// One accepted connection's socket as httplib's request processing reads and writes it, for the
// server's own connection loop (NyamoriServer): reads are buffered (the request line and the
// headers are read a byte at a time), a read waits at most the read time-out for bytes and a
// write at most the write time-out for room, as httplib's own socket stream does. Does not own
// the socket. One thread at a time.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int socket, int readTimeoutMs, int writeTimeoutMs);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

    // Whether the next request has begun to arrive: bytes read but not yet taken, or bytes
    // waiting on the socket now (an end of the connection counts too, so it gets closed).
    bool hasInput() const;
    // Whether bytes read from the socket wait in this stream's buffer.
    bool hasBufferedInput() const { return m_begin < m_end; }

private:
    int m_socket;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::array<char, 4096> m_buffer {};
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

} // namespace server
