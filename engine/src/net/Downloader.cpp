/*
 * Downloads files over HTTP on the network thread and reports back on the main thread.
 * Impl::start() records a DownloadState, lets a DownloadTransfer open a temporary file and a curl
 * handle, and submits it to the NetWorker. curl then feeds onBody() and onProgress(), and finish()
 * either renames the temporary file over the storage path or deletes it. Results return as
 * main-thread tasks that hold only a weak pointer to the Impl. The state is the one thing both
 * threads touch: its cancelled flag is atomic and its progress numbers sit behind a mutex.
 */
#include "engine/net/Downloader.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "net/CurlSupport.h"
#include "net/NetWorker.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace engine {

namespace {

// A longer chain ends the transfer with a curl error, which finish() reports like any other.
constexpr long kMaxRedirects = 5;

// What the main thread and the network thread share about one download.
struct DownloadState {
    // These three strings are filled in by start() before the transfer is submitted and not
    // written afterwards, so both threads read them without a lock.
    std::string url;
    std::string storagePath;
    std::string customId;
    // Set on the main thread, read on both. Once it is true the network side drops the transfer
    // and the deliver functions return without calling back.
    std::atomic<bool> cancelled{false};

    // Guards the three fields below.
    std::mutex progressMutex;
    std::int64_t total = 0;
    std::int64_t downloaded = 0;
    // A progress task is queued and has not read the numbers yet.
    bool progressQueued = false;
};

// Built by finish() on the network thread, or by start() when configure() refuses; in the latter
// case responseCode stays -1.
struct DownloadOutcome {
    bool succeed = false;
    long responseCode = -1;
    std::string message;
    std::int64_t total = 0;
    std::int64_t downloaded = 0;
};

} // namespace

// The Downloader holds this by shared_ptr; transfers and queued tasks hold a weak_ptr and lock it
// on the main thread. A task that runs after the Downloader is gone therefore finds nothing and
// does nothing.
class Downloader::Impl : public std::enable_shared_from_this<Downloader::Impl> {
public:
    explicit Impl(const Options& options) : m_options(options) {}

    void start(const std::string& url, const std::string& storagePath, const std::string& customId);
    void cancelAll();
    void deliverProgress(const std::shared_ptr<DownloadState>& state);
    void deliverOutcome(const std::shared_ptr<DownloadState>& state, const DownloadOutcome& outcome);

    Options m_options;
    ProgressCallback m_progress;
    SuccessCallback m_success;
    ErrorCallback m_error;
    // Entries leave in deliverOutcome() or cancelAll(), so a download whose outcome is still
    // queued counts as active.
    std::vector<std::shared_ptr<DownloadState>> m_active;
    // Cleared when the Downloader goes; a callback running at that moment may be what ended it.
    bool m_isOwned = true;
};

namespace {

// Posts the outcome of a download to the main thread, for the downloader if it still exists.
void postOutcome(std::weak_ptr<Downloader::Impl> owner, std::shared_ptr<DownloadState> state, DownloadOutcome outcome)
{
    // Copying the task copies a pointer, not the outcome and its message.
    auto shared = std::make_shared<DownloadOutcome>(std::move(outcome));
    Director::getInstance().runOnMainThread([owner = std::move(owner), state = std::move(state), shared] {
        if (auto impl = owner.lock())
            impl->deliverOutcome(state, *shared);
    });
}

// The network thread's half of one download.
class DownloadTransfer final : public NetTransfer {
public:
    DownloadTransfer(std::weak_ptr<Downloader::Impl> owner, std::shared_ptr<DownloadState> state,
                     const Downloader::Options& options)
        : m_owner(std::move(owner)), m_state(std::move(state)), m_maxBytes(options.maxBytes)
    {
    }
    // Also the clean-up for a transfer that configure() refused, for which finish() is never
    // called. After a successful commit() the file and the path are already empty, so nothing is
    // removed.
    ~DownloadTransfer() override
    {
        if (m_easy)
            curl_easy_cleanup(m_easy);
        discardTemporary();
    }

    // Empty on success, else why the download cannot start.
    std::string configure(const Downloader::Options& options)
    {
        // The checks that need no file come first, so a refused address or path leaves nothing on
        // disk.
        if (std::string reason = curl_support::checkHttpUrl(m_state->url); !reason.empty())
            return reason;
        if (m_state->storagePath.empty())
            return "empty storage path";
        std::filesystem::path target(m_state->storagePath);
        // True for a path that ends in a slash, such as "data/".
        if (!target.has_filename())
            return "storage path names no file";

        // Beside the target, so that rename() replaces it in one step on the same file system.
        m_temporaryPath = m_state->storagePath + ".XXXXXX.part";
        // The 5 is the length of ".part", which mkstemps() keeps while it fills in the six X's:
        // "save.bin" becomes something like "save.bin.a1B2c3.part". Two downloads to the same path
        // thus write to different files.
        int fd = mkstemps(m_temporaryPath.data(), 5);
        if (fd < 0) {
            std::string reason = std::string("cannot create a file beside the storage path: ") + std::strerror(errno);
            // No file was made, so discardTemporary() must not try to remove one.
            m_temporaryPath.clear();
            return reason;
        }
        m_file = fdopen(fd, "wb");
        // Until fdopen() succeeds no FILE owns the descriptor, so it has to be closed by hand
        // here.
        if (!m_file) {
            ::close(fd);
            discardTemporary();
            return "cannot open the temporary file";
        }

        curl_support::ensureGlobalInit();
        m_easy = curl_easy_init();
        if (!m_easy)
            return "out of memory";
        curl_support::applyCommonOptions(m_easy);
        curl_easy_setopt(m_easy, CURLOPT_URL, m_state->url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
        // curl keeps this pointer, and the ones to this object set below, so the transfer must
        // stay at one address while the handle lives.
        curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_curlError);
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
        // Ends a transfer that stays below 1 byte per second for the stall time. curl takes this
        // time in seconds, unlike the connect and total time-outs, which are in milliseconds.
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeout.count()));
        // Left unset at zero, which is curl's own default of no overall limit.
        if (options.totalTimeout.count() > 0)
            curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &DownloadTransfer::onBody);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        // curl calls onProgress() only when this is switched off.
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &DownloadTransfer::onProgress);
        curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
        return {};
    }

    CURL* getHandle() override { return m_easy; }
    bool isCancelled() const override { return m_state->cancelled; }

    void finish(CURLcode result, bool abandoned) override
    {
        // Nobody waits for this download any more, so no outcome is posted.
        if (abandoned || m_state->cancelled) {
            discardTemporary();
            return;
        }
        DownloadOutcome outcome;
        outcome.responseCode = curl_support::responseCodeOf(m_easy);
        outcome.total = m_total;
        outcome.downloaded = static_cast<std::int64_t>(m_written);
        // Our own reasons are tested before curl's result: a callback that stops the transfer
        // shows up there only as a general write or abort error.
        if (m_tooLarge) {
            outcome.message = "file larger than " + std::to_string(m_maxBytes) + " bytes";
        } else if (m_writeFailed) {
            outcome.message = "cannot write the downloaded file";
        } else if (result != CURLE_OK) {
            outcome.message = m_curlError[0] ? m_curlError : curl_easy_strerror(result);
        } else if (outcome.responseCode < 200 || outcome.responseCode > 299) {
            // By default curl reports success for a complete 404 answer too. Its body is an error
            // page, which must not replace the file at the storage path.
            outcome.message = "HTTP status " + std::to_string(outcome.responseCode);
        } else {
            outcome.message = commit();
            outcome.succeed = outcome.message.empty();
        }
        if (!outcome.succeed) {
            // Done before the outcome is posted, so the temporary file is already removed when the
            // error callback runs.
            discardTemporary();
            log("Downloader: %s -> %s failed: %s", m_state->url.c_str(), m_state->storagePath.c_str(),
                outcome.message.c_str());
        }
        // Without an announced size curl reports a total of 0; a finished 5000-byte file is then
        // reported as 5000 of 5000.
        if (outcome.total <= 0 && outcome.succeed)
            outcome.total = outcome.downloaded;
        postOutcome(m_owner, m_state, std::move(outcome));
    }

private:
    // Flushes the temporary file to disk and renames it over the storage path. Empty on success.
    std::string commit()
    {
        // Takes the file away from the member, so that discardTemporary() cannot close it a second
        // time.
        std::FILE* file = std::exchange(m_file, nullptr);
        // The data goes to disk before the rename, so the final name is not given to a file whose
        // contents are still only in memory.
        bool written = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
        // fclose() stands first so that it runs even when the flush failed. Its own failure counts
        // as a failed write as well.
        written = std::fclose(file) == 0 && written;
        if (!written)
            return "cannot write the downloaded file";
        if (std::rename(m_temporaryPath.c_str(), m_state->storagePath.c_str()) != 0)
            return std::string("cannot move the downloaded file into place: ") + std::strerror(errno);
        // The file now lives under the storage path, and there is no temporary left to remove.
        m_temporaryPath.clear();
        return {};
    }

    // May run twice, from finish() and again from the destructor; the second call finds both
    // members empty.
    void discardTemporary()
    {
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
        if (!m_temporaryPath.empty()) {
            std::remove(m_temporaryPath.c_str());
            m_temporaryPath.clear();
        }
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        std::size_t bytes = size * count;
        // m_written never exceeds m_maxBytes, so the subtraction cannot wrap, as a sum could. With
        // a limit of 1000 and 900 written, 100 more bytes pass and 101 are refused. Returning
        // fewer bytes than were given makes curl stop.
        if (bytes > self->m_maxBytes - self->m_written) {
            self->m_tooLarge = true;
            return 0;
        }
        if (std::fwrite(data, 1, bytes, self->m_file) != bytes) {
            self->m_writeFailed = true;
            return 0;
        }
        self->m_written += bytes;
        return bytes;
    }

    static int onProgress(void* user, curl_off_t total, curl_off_t downloaded, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        // A non-zero return makes curl abort the transfer.
        if (self->m_state->cancelled)
            return 1;
        // Refuses by the announced size before the body is fetched. An unknown size arrives as 0
        // and is left to the count in onBody().
        if (total > 0 && static_cast<std::uint64_t>(total) > self->m_maxBytes) {
            self->m_tooLarge = true;
            return 1;
        }
        // curl calls this regularly even when nothing moved; unchanged numbers need no task.
        if (total == self->m_total && downloaded == self->m_downloaded)
            return 0;
        self->m_total = total;
        self->m_downloaded = downloaded;

        DownloadState& state = *self->m_state;
        std::lock_guard lock(state.progressMutex);
        state.total = total;
        state.downloaded = downloaded;
        // At most one progress task per download is queued. If 10, 20 and 30 bytes are reported
        // before the main thread gets to it, one callback runs, with 30.
        if (!state.progressQueued) {
            state.progressQueued = true;
            Director::getInstance().runOnMainThread([owner = self->m_owner, shared = self->m_state] {
                if (auto impl = owner.lock())
                    impl->deliverProgress(shared);
            });
        }
        return 0;
    }

    std::weak_ptr<Downloader::Impl> m_owner;
    std::shared_ptr<DownloadState> m_state;
    std::uint64_t m_maxBytes;
    CURL* m_easy = nullptr;
    char m_curlError[CURL_ERROR_SIZE] = {};
    std::string m_temporaryPath;
    std::FILE* m_file = nullptr;
    std::uint64_t m_written = 0;
    std::int64_t m_total = 0;
    std::int64_t m_downloaded = 0;
    bool m_tooLarge = false;
    bool m_writeFailed = false;
};

} // namespace

void Downloader::Impl::start(const std::string& url, const std::string& storagePath, const std::string& customId)
{
    auto state = std::make_shared<DownloadState>();
    state->url = url;
    state->storagePath = storagePath;
    state->customId = customId;
    // Registered before configure(), so a refused download also counts as active until its error
    // is delivered.
    m_active.push_back(state);

    auto transfer = std::make_unique<DownloadTransfer>(weak_from_this(), state, m_options);
    if (std::string reason = transfer->configure(m_options); !reason.empty()) {
        log("Downloader: %s -> %s not started: %s", url.c_str(), storagePath.c_str(), reason.c_str());
        transfer.reset(); // removes a temporary file it may have made
        DownloadOutcome outcome;
        outcome.message = std::move(reason);
        // The error goes through the main-thread queue like any other outcome, so download()
        // itself does not call the error callback.
        postOutcome(weak_from_this(), state, std::move(outcome));
        return;
    }
    // From here on the network thread owns the transfer; the main thread reaches it only through
    // the state.
    NetWorker::getInstance().submit(std::move(transfer));
}

void Downloader::Impl::cancelAll()
{
    if (m_active.empty())
        return;
    for (auto& state : m_active)
        state->cancelled = true;
    m_active.clear();
    // The flags alone would be noticed at the next poll or progress call; waking the thread makes
    // it look now.
    NetWorker::getInstance().wake();
}

void Downloader::Impl::deliverProgress(const std::shared_ptr<DownloadState>& state)
{
    std::int64_t total = 0;
    std::int64_t downloaded = 0;
    {
        // The numbers are copied and the lock released before the callback, so a slow callback
        // does not hold up the network thread. Clearing the flag lets the next change queue a new
        // task.
        std::lock_guard lock(state->progressMutex);
        state->progressQueued = false;
        total = state->total;
        downloaded = state->downloaded;
    }
    if (state->cancelled || !m_isOwned || !m_progress)
        return;
    ProgressCallback callback = m_progress;
    callback(total, downloaded, state->url, state->customId);
}

void Downloader::Impl::deliverOutcome(const std::shared_ptr<DownloadState>& state, const DownloadOutcome& outcome)
{
    if (state->cancelled || !m_isOwned)
        return;
    // Removed before any callback, so getActiveCount() called from inside one no longer includes
    // this download.
    std::erase(m_active, state);
    // Callbacks are copied before the call: they may replace themselves or end the downloader.
    auto self = shared_from_this();
    if (!outcome.succeed) {
        if (ErrorCallback callback = m_error)
            callback(DownloadError{outcome.message, state->url, state->storagePath, state->customId, outcome.responseCode});
        return;
    }
    bool finalProgressSeen = false;
    {
        std::lock_guard lock(state->progressMutex);
        // Compares the last numbers curl reported with the final ones. They differ when the size
        // was unknown, for example 0/5000 against 5000/5000, and one closing progress call is then
        // made.
        finalProgressSeen = state->total == outcome.total && state->downloaded == outcome.downloaded;
    }
    if (!finalProgressSeen && m_progress) {
        ProgressCallback progress = m_progress;
        progress(outcome.total, outcome.downloaded, state->url, state->customId);
    }
    // The progress callback just above may have destroyed the Downloader.
    if (!m_isOwned)
        return;
    if (SuccessCallback callback = m_success)
        callback(state->url, state->storagePath, state->customId);
}

Downloader::Downloader() : Downloader(Options{}) {}

// The Impl must be made by make_shared, because start() relies on weak_from_this().
Downloader::Downloader(const Options& options) : m_impl(std::make_shared<Impl>(options)) {}

Downloader::~Downloader()
{
    // A callback may be running further up the stack while its task keeps the Impl alive; this
    // flag is what stops the remaining callbacks.
    m_impl->m_isOwned = false;
    m_impl->cancelAll();
}

void Downloader::setProgressCallback(ProgressCallback callback)
{
    // Callbacks are read at delivery, so a new one also applies to downloads already under way.
    m_impl->m_progress = std::move(callback);
}

void Downloader::setSuccessCallback(SuccessCallback callback)
{
    m_impl->m_success = std::move(callback);
}

void Downloader::setErrorCallback(ErrorCallback callback)
{
    m_impl->m_error = std::move(callback);
}

void Downloader::download(const std::string& url, const std::string& storagePath, const std::string& customId)
{
    m_impl->start(url, storagePath, customId);
}

void Downloader::cancelAll()
{
    m_impl->cancelAll();
}

std::size_t Downloader::getActiveCount() const
{
    return m_impl->m_active.size();
}

const Downloader::Options& Downloader::getOptions() const
{
    return m_impl->m_options;
}

} // namespace engine
