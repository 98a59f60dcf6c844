/*
 * A background thread waits on a listening socket and a stop pipe, takes one connection at a time,
 * reads its request and replies according to the current mode or a matching route. The test's
 * thread changes those settings under a mutex, and the server copies them once per request, so a
 * change never alters a reply already under way. Destruction wakes the thread through the pipe and
 * joins it before closing the descriptors it uses.
 */
#include "FaultServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Returns the listening descriptor and stores its port in `port`, or returns -1 and leaves `port`
// untouched.
int listenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() below reads back into
    // `address`.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// One send() may take only part of the bytes, so this loops until all are handed over. Any error
// other than an interrupted call ends it silently, since a client may hang up midway. MSG_NOSIGNAL
// turns a write to a closed connection into an error instead of a SIGPIPE that would kill the test
// process.
void writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Reads up to the end of the headers and the body they announce; returns the request line.
std::string readRequest(int fd)
{
    std::string data;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
        // The 4 is the blank-line marker "\r\n\r\n". With headers ending at offset 40 and a 5-byte
        // body, reading stops once 49 bytes are in.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            // A closed connection or the receive timeout lands here, and whatever has arrived is
            // used; with no data at all the returned line is empty.
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            // Searches all the data so far, so a marker split between two reads is still found.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string headers = data.substr(0, headerEnd);
                for (char& c : headers)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Header names are case-insensitive, hence the lowercased copy. The searched text
                // is 17 characters long, so the parse starts just past the colon, and strtoul()
                // skips the space.
                const std::size_t at = headers.find("\r\ncontent-length:");
                if (at != std::string::npos)
                    wanted = std::strtoul(headers.c_str() + at + 17, nullptr, 10);
            }
        }
    }
    return data.substr(0, data.find("\r\n"));
}

// A TLS-looking start, control bytes and a blank line: no HTTP client can take it for an answer.
const char kGarbage[] = "\x16\x03\x01\x00\xff garbage \x00\x01\x02 not http at all\r\n\r\n";

} // namespace

FaultServer::FaultServer()
{
    m_listener = listenOnLoopback(m_port);
    // On failure no thread starts, and the destructor closes whatever was opened.
    if (m_listener < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this] { run(); });
}

FaultServer::~FaultServer()
{
    // The thread must be gone before any descriptor is closed, and after the join m_stalled can be
    // read without the lock.
    if (m_thread.joinable()) {
        const char stop = 1;
        (void)!::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : m_stalled)
        ::close(fd);
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

std::string FaultServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string FaultServer::unreachableUrl()
{
    int port = 0;
    const int fd = listenOnLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

void FaultServer::setMode(Mode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

void FaultServer::setDrip(std::size_t bytes, int everyMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A step of 0 would keep the drip loop from ever advancing.
    m_dripBytes = bytes == 0 ? 1 : bytes;
    m_dripEveryMs = everyMs;
}

void FaultServer::setAnswer(std::string raw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = std::move(raw);
    // Also switches the mode, so to drip an answer call setAnswer() first and setMode(Mode::Drip)
    // after it.
    m_mode = Mode::Answer;
}

std::string FaultServer::okAnswer(const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void FaultServer::route(std::string prefix, std::string raw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.emplace_back(std::move(prefix), std::move(raw));
}

void FaultServer::clearRoutes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.clear();
}

std::vector<std::string> FaultServer::requestLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestLines;
}

void FaultServer::run()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop byte is never read out of the pipe, so one that cut a drip short in serve() is
        // still seen here. Checking it before the listener lets a stop win over waiting
        // connections.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            serve(connection);
    }
}

void FaultServer::serve(int connection)
{
    // A client that never finishes its request must not hold the server.
    timeval limit{2, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    const std::string line = readRequest(connection);
    Mode mode;
    std::string answer;
    std::size_t dripBytes = 0;
    int dripEveryMs = 0;
    {
        // Copies the settings and releases the lock before writing, so a slow drip does not block
        // the setters or requestLines().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requestLines.push_back(line);
        mode = m_mode;
        answer = m_answer;
        dripBytes = m_dripBytes;
        dripEveryMs = m_dripEveryMs;
        for (const auto& [prefix, raw] : m_routes) {
            // rfind() with position 0 can match only at the start, making this a prefix test.
            if (line.rfind(prefix, 0) == 0) {
                mode = Mode::Answer;
                answer = raw;
                break;
            }
        }
    }
    switch (mode) {
    case Mode::Answer:
        writeAll(connection, answer);
        break;
    case Mode::Garbage:
        // The explicit length keeps the zero bytes inside the array; built from the pointer alone,
        // the string would end after 3 bytes. The -1 drops the closing terminator.
        writeAll(connection, std::string(kGarbage, sizeof(kGarbage) - 1));
        break;
    case Mode::CutBody:
        // Promises 4096 bytes of body but sends 24, ending inside a JSON string.
        writeAll(connection, "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 10:00:30 GMT\r\nContent-Length: 4096\r\n"
                             "Content-Type: application/json\r\n\r\n{\"error_code\":0,\"id\":\"12");
        break;
    case Mode::Hangup:
        break;
    case Mode::Drip:
        // An 8-byte answer with a step of 3 goes out as 3, 3 and 2 bytes.
        for (std::size_t sent = 0; sent < answer.size(); sent += dripBytes) {
            const std::string piece = answer.substr(sent, dripBytes);
            if (::send(connection, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size()))
                break; // the client gave up
            // Waits on the stop pipe, so that stopping the server ends the drip at once.
            pollfd wake{m_wake[0], POLLIN, 0};
            // Zero means the wait ran its full time, so the next piece is due.
            if (::poll(&wake, 1, dripEveryMs) != 0)
                break;
        }
        break;
    case Mode::Stall: {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The descriptor stays open in m_stalled until the destructor closes it, so this case
        // returns past the shutdown and close below.
        m_stalled.push_back(connection);
        return;
    }
    }
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
}

} // namespace testsupport
