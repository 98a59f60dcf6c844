#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// One transfer driven by the network thread. Built on the main thread, then owned by the
// NetWorker; every virtual below is called on the network thread.
class NetTransfer {
public:
    virtual ~NetTransfer();

    // The configured easy handle; the transfer owns it.
    virtual CURL* getHandle() = 0;
    // Called once when the transfer ends. result is curl's result; abandoned is true when the
    // transfer was cut short by cancellation or shutdown and nobody waits for its outcome.
    virtual void finish(CURLcode result, bool abandoned) = 0;
    // Polled by the network thread on every wake-up; true drops the transfer (finish runs with
    // abandoned = true).
    virtual bool isCancelled() const { return false; }
};

// The network thread shared by HttpClient and Downloader: one thread runs a curl multi handle
// that drives every transfer at once (name resolution is asynchronous in Debian's libcurl), so
// a slow server never holds up the others. At most kMaxConnections connections are open; more
// transfers wait inside curl, their time-outs running. The thread starts on the first submit
// and is joined by shutdown() (also at process exit); a later submit starts it again.
class NetWorker {
public:
    static constexpr long kMaxConnections = 8;

    static NetWorker& getInstance();

    NetWorker(const NetWorker&) = delete;
    NetWorker& operator=(const NetWorker&) = delete;

    // Hands the transfer to the network thread. Any thread.
    void submit(std::unique_ptr<NetTransfer> transfer);
    // Makes the network thread look at isCancelled() of its transfers now. Any thread.
    void wake();
    // Blocks until every transfer submitted so far has finished (its finish() has returned, so
    // whatever it posts to the main thread is queued), or until the timeout passes. True when
    // none is left. Any thread but the network thread.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Called by submit() before the transfer is handed over, on the submitting thread. Empty: none.
    void setSubmitHook(std::function<void()> hook);
    // Abandons every transfer (queued or running; their finish(…, true) runs on the network
    // thread before it exits) and joins the thread. Returns promptly: curl is polled in short
    // slices, never waited on for a whole time-out. Any thread but the network thread.
    void shutdown();

private:
    NetWorker() = default;
    ~NetWorker();

    void run();
    // Runs finish() and counts the transfer as ended.
    void end(std::unique_ptr<NetTransfer> transfer, CURLcode result, bool abandoned);

    std::mutex m_mutex;
    std::condition_variable m_idle;
    // Transfers submitted whose finish() has not returned yet.
    std::size_t m_unfinished = 0;
    std::function<void()> m_submitHook;
    std::vector<std::unique_ptr<NetTransfer>> m_incoming;
    std::thread m_thread;
    CURLM* m_multi = nullptr;
    std::atomic<bool> m_stopping{false};
};

} // namespace engine
