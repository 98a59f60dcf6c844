#pragma once

#include "engine/core/Ref.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace engine {

class HttpRequest;

// The shared asynchronous HTTP client, on libcurl. send() returns at once; the transfer runs
// on the engine's network thread (one thread driving all transfers together, at most 8
// connections open) and the request's callback runs on the main thread, from the director's
// task queue at the start of a later step, never inside send(). A request whose listener has
// gone (see CallbackGuard) gets no callback. Only http and https addresses are fetched, with TLS
// certificates and host names verified; redirects are not followed, so the status is the
// server's own answer. Time-outs and the body cap apply to requests sent after they are set.
// Main thread only. Lives until the process ends.
class HttpClient {
public:
    static constexpr std::size_t kDefaultMaxResponseBytes = 32u * 1024u * 1024u;

    static HttpClient& getInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request. Every request ends in exactly one completion (success or failure),
    // unless its listener has gone or shutdown() drops it. A bad URL, method or header fails
    // through the completion like a network error, with response code -1.
    void send(HttpRequest* request);

    // Time allowed to connect (name resolution and TLS included). Default 10 s.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getConnectTimeout() const { return m_connectTimeout; }
    // Time allowed for the whole request, connecting included. Default 30 s.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getRequestTimeout() const { return m_requestTimeout; }
    // A longer body fails the request ("response body larger than N bytes"). Default 32 MiB.
    void setMaxResponseBytes(std::size_t bytes) { m_maxResponseBytes = bytes; }
    std::size_t getMaxResponseBytes() const { return m_maxResponseBytes; }

    // Requests sent and not yet completed or dropped.
    std::size_t getPendingCount() const { return m_pending.size(); }

    // Blocks until every transfer handed to the network thread so far, this client's and the
    // downloaders', has ended with its callbacks queued for the main thread (they still run at
    // the start of a later step), or until the timeout passes; true when none is left. The
    // scenario runner calls it before each frame, so that an answer arrives at the same step on
    // any machine.
    bool waitForTransfers(std::chrono::milliseconds timeout);
    // Called on the main thread just before each transfer, of this client or of a downloader,
    // goes to the network thread; an empty function for none. The scenario runner hands the
    // device clock to a test server with it.
    void setBeforeTransferHook(std::function<void()> hook);

    // Drops every pending request without calling back and joins the network thread (the
    // downloaders' transfers stop too). Returns promptly. Call before Director::reset in tests
    // and before the process exits; the client works again on the next send().
    void shutdown();

private:
    friend class HttpTransfer;
    struct Result;

    HttpClient() = default;
    ~HttpClient() = default;

    // On the main thread: matches a finished transfer to its request and calls back.
    void complete(std::uint64_t id, const Result& result);

    std::chrono::milliseconds m_connectTimeout{10000};
    std::chrono::milliseconds m_requestTimeout{30000};
    std::size_t m_maxResponseBytes = kDefaultMaxResponseBytes;

    std::uint64_t m_nextId = 1;
    // Requests in flight by id; an id without an entry is a completion to drop.
    std::map<std::uint64_t, RefPtr<HttpRequest>> m_pending;
};

} // namespace engine
