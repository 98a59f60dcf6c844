#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A misbehaving HTTP server on loopback, for the game's network fault handling. It answers
// every connection the way its mode says (or a route, so that the requests before the one that
// should fail succeed); plain POSIX sockets, one thread, so it can do what a real server library
// never would (garbage, a body cut short, silence).
class FaultServer {
public:
    enum class Mode {
        Answer,   // writes the raw answer set with setAnswer() and closes
        Garbage,  // writes bytes that are not HTTP and closes
        CutBody,  // sends headers promising a long body, a little of it, then closes
        Hangup,   // closes the connection as soon as the request has arrived
        Stall,    // reads the request and never answers (until the server is stopped)
        Drip,     // writes the raw answer a few bytes at a time (setDrip), until it is all sent,
                  // the client hangs up or the server is stopped
    };

    FaultServer();
    ~FaultServer();

    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>".
    std::string url() const;
    // A loopback address where nothing listens (a port this server bound and let go).
    static std::string unreachableUrl();

    void setMode(Mode mode);
    // How Mode::Drip writes: `bytes` bytes every `everyMs` milliseconds (3 every 100 by default,
    // fast enough for any stall check, slow enough never to finish a real answer). The server
    // serves nothing else meanwhile.
    void setDrip(std::size_t bytes, int everyMs);
    // The raw answer for Mode::Answer: status line, headers, blank line and body.
    void setAnswer(std::string raw);
    // A 200 answer with the given extra header lines (each ending "\r\n") and body.
    static std::string okAnswer(const std::string& headers, const std::string& body);
    // A request whose request line starts with `prefix` ("GET /app-dm/backups/") gets the raw
    // answer `raw` whatever the mode; the first matching route wins. Lets the steps before the
    // one under test succeed against the same server.
    void route(std::string prefix, std::string raw);
    void clearRoutes();

    // Request lines ("GET /path HTTP/1.1") received so far.
    std::vector<std::string> requestLines() const;

private:
    void run();
    void serve(int connection);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Answer;
    std::string m_answer;
    std::vector<std::pair<std::string, std::string>> m_routes;
    std::vector<std::string> m_requestLines;
    std::vector<int> m_stalled;
    std::size_t m_dripBytes = 3;
    int m_dripEveryMs = 100;
};

} // namespace testsupport
