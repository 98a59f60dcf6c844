/*
 * Runs curl transfers on one background thread. submit() queues a transfer in m_incoming and
 * starts or wakes the thread; run() moves queued transfers into its own map, keyed by easy handle,
 * drives them, and hands each one that ends to end(), which calls finish() and lowers
 * m_unfinished. waitUntilIdle() sleeps on that count. m_mutex guards the queue, the count and the
 * hook, and finish() is called with it released.
 */
#include "net/NetWorker.h"

#include "engine/core/Log.h"
#include "net/CurlSupport.h"

#include <cstdlib>
#include <map>

namespace engine {

namespace {

// Upper bound on one wait inside curl; a wake() or new work cuts it short.
constexpr int kPollMilliseconds = 200;

} // namespace

NetTransfer::~NetTransfer() = default;

NetWorker& NetWorker::getInstance()
{
    // Never destroyed: completions may still name it while statics go away. The thread is
    // joined at exit by the handler below.
    static NetWorker* instance = [] {
        auto* worker = new NetWorker();
        std::atexit([] { NetWorker::getInstance().shutdown(); });
        return worker;
    }();
    return *instance;
}

NetWorker::~NetWorker()
{
    shutdown();
}

void NetWorker::submit(std::unique_ptr<NetTransfer> transfer)
{
    if (!transfer)
        return;
    // The hook is copied under the lock but called outside it, so it may itself call wake() or
    // setSubmitHook() without deadlock.
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_submitHook;
    }
    if (hook)
        hook();
    std::unique_lock lock(m_mutex);
    ++m_unfinished;
    m_incoming.push_back(std::move(transfer));
    // Not joinable means a first submit or one after a shutdown. The new thread takes the queue on
    // its first pass, so this branch needs no wake-up.
    if (!m_thread.joinable()) {
        curl_support::ensureGlobalInit();
        m_multi = curl_multi_init();
        if (!m_multi) {
            log("NetWorker: cannot create a curl multi handle; transfer dropped");
            auto dropped = std::move(m_incoming);
            m_incoming.clear();
            // end() locks m_mutex itself, and a std::mutex cannot be locked twice by one thread.
            lock.unlock();
            for (auto& item : dropped)
                end(std::move(item), CURLE_OUT_OF_MEMORY, false);
            return;
        }
        curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
        return;
    }
    curl_multi_wakeup(m_multi);
}

void NetWorker::wake()
{
    std::lock_guard lock(m_mutex);
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

bool NetWorker::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_unfinished == 0; });
}

void NetWorker::setSubmitHook(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_submitHook = std::move(hook);
}

// The transfer is destroyed before the count drops, so once waitUntilIdle() returns true its
// destructor has run as well as its finish().
void NetWorker::end(std::unique_ptr<NetTransfer> transfer, CURLcode result, bool abandoned)
{
    transfer->finish(result, abandoned);
    transfer.reset();
    std::lock_guard lock(m_mutex);
    if (m_unfinished > 0)
        --m_unfinished;
    if (m_unfinished == 0)
        m_idle.notify_all();
}

void NetWorker::shutdown()
{
    // The thread is moved into a local so that join() runs without m_mutex; run() and end() need
    // that mutex to wind down.
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        curl_multi_wakeup(m_multi);
        thread = std::move(m_thread);
    }
    thread.join();
    std::lock_guard lock(m_mutex);
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
}

void NetWorker::run()
{
    CURLM* multi = nullptr;
    {
        std::lock_guard lock(m_mutex);
        multi = m_multi;
    }
    std::map<CURL*, std::unique_ptr<NetTransfer>> active;

    // The handle must leave the multi before end() destroys the transfer that owns it, or curl
    // would keep a freed easy handle.
    auto drop = [&](std::map<CURL*, std::unique_ptr<NetTransfer>>::iterator it, CURLcode result, bool abandoned) {
        curl_multi_remove_handle(multi, it->first);
        std::unique_ptr<NetTransfer> transfer = std::move(it->second);
        active.erase(it);
        end(std::move(transfer), result, abandoned);
    };

    while (!m_stopping) {
        std::vector<std::unique_ptr<NetTransfer>> incoming;
        {
            std::lock_guard lock(m_mutex);
            incoming.swap(m_incoming);
        }
        for (auto& transfer : incoming) {
            CURL* easy = transfer->getHandle();
            if (!easy || curl_multi_add_handle(multi, easy) != CURLM_OK) {
                end(std::move(transfer), CURLE_FAILED_INIT, false);
                continue;
            }
            active.emplace(easy, std::move(transfer));
        }

        for (auto it = active.begin(); it != active.end();) {
            // Taken first because drop() erases the current entry; a map's other iterators stay
            // valid.
            auto next = std::next(it);
            if (it->second->isCancelled())
                drop(it, CURLE_ABORTED_BY_CALLBACK, true);
            it = next;
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = active.find(message->easy_handle);
            // The result is passed by value, since removing the handle inside drop() invalidates
            // the message.
            if (it != active.end())
                drop(it, message->data.result, false);
        }
        // Returns early on socket activity or a wake-up, so a cancellation without wake() is still
        // noticed after one slice.
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }

    for (auto it = active.begin(); it != active.end(); it = active.begin())
        drop(it, CURLE_ABORTED_BY_CALLBACK, true);
    // Transfers queued after the loop's last swap never reached curl, but they still need finish()
    // and their count taken back.
    std::vector<std::unique_ptr<NetTransfer>> leftover;
    {
        std::lock_guard lock(m_mutex);
        leftover.swap(m_incoming);
    }
    for (auto& transfer : leftover)
        end(std::move(transfer), CURLE_ABORTED_BY_CALLBACK, true);
}

} // namespace engine
