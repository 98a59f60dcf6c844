#pragma once

#include "AppTokenVerifier.h"
#include "ClientLimiter.h"
#include "RefusalLog.h"
#include "ServerConfig.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace server {

class NewsFeed;
class PageFiles;
class TransferStore;

// The reference news and data-transfer server over HTTP:
//   GET    /api/nyamori/news.data               the encrypted news file, with the server's Date
//   GET    /nyamori/<lang>/<file>, /pomeri/<lang>/<file>   the web pages
//   POST   /app-dm/backups/                     upload -> {"id", "key", "error_code"}
//   GET    /app-dm/backups/<id>                 look-up -> {"path", "error_code"}
//   DELETE /app-dm/backups/<id>                 cancel or finish -> {"error_code"}
//   GET    /app-dm/uploads/<path>.zip           the stored archive
// Requests under /app-dm/backups/ need a valid "Token" header (else 401). Every answer except
// files is JSON with "error_code"; unknown addresses get 404. A request is read whole before a
// worker answers it, within the limits of ServerConfig::requestLimits (431 for too many or too
// large headers, 408 for a head or body that comes too slowly, 400 for a Content-Length together
// with a Transfer-Encoding; each closes the connection). One log line per request with the
// method, the path without query (ids and archive paths masked), the status and the duration;
// refused requests beyond the first in a second for the same reason are summed up (RefusalLog).
// Tokens, keys and bodies are never logged.
//
// start() and stop() from one thread; requests are answered on the server's own threads.
class NyamoriServer {
public:
    explicit NyamoriServer(ServerConfig config);
    ~NyamoriServer();

    NyamoriServer(const NyamoriServer&) = delete;
    NyamoriServer& operator=(const NyamoriServer&) = delete;

    // Prepares the data directory, opens the transfer index, binds the address and starts
    // answering on a thread of its own; returns once requests are accepted. False (logged) when
    // any step fails.
    [[nodiscard]] bool start();
    // The first part of start() without the socket: the data directory, the transfer index and
    // the routes. answerRequest() works from here on. False (logged) when a step fails; start()
    // after it only binds.
    [[nodiscard]] bool prepare();
    // Answers the requests in the bytes as a client would send them on one connection (request
    // line, headers, body; one after another while the connection stays open), without a socket:
    // the same parsing, routes, error answers and Date header as over the network. Returns the
    // bytes written back. For tests and the fuzz targets; after prepare(); one thread at a time.
    std::string answerRequest(const std::string& requestBytes);
    // Stops answering and waits for the server's thread. Safe to call twice.
    void stop();

    bool isRunning() const;
    // The bound port (the one chosen when the configuration asked for 0); 0 before start().
    int port() const { return m_port; }

    // For tests and operators: run the expiry sweep now.
    TransferStore& transferStore() { return *m_store; }

    // The path as logged: control bytes escaped, ids and archive paths replaced by placeholders.
    static std::string pathForLog(const std::string& path);

private:
    void installRoutes();
    bool hasValidToken(const httplib::Request& request, httplib::Response& response) const;

    // The log line of a request that was refused, through m_refusals.
    void logRefusal(const std::string& reason, const std::string& line);

    ServerConfig m_config;
    AppTokenVerifier m_tokens;
    ClientLimiter m_limiter;
    RefusalLog m_refusals;
    class Listener;
    std::unique_ptr<Listener> m_http;
    std::unique_ptr<TransferStore> m_store;
    std::unique_ptr<NewsFeed> m_news;
    std::unique_ptr<PageFiles> m_pages;
    std::thread m_thread;
    std::atomic<bool> m_listenFailed {false};
    int m_listenSocket = -1; // the listener's socket once bound (httplib owns it)
    int m_port = 0;
};

} // namespace server
