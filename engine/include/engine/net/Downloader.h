#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Why a download failed, as handed to the error callback.
struct DownloadError {
    // Short reason fit to show ("HTTP status 404", "Couldn't connect to server", ...).
    std::string message;
    std::string url;
    std::string storagePath;
    std::string customId;
    // The HTTP status of the answer, or -1 when none arrived.
    long responseCode = -1;
};

// Downloads URLs to files on the engine's network thread (see HttpClient), with callbacks on
// the main thread. A file appears at its storage path only when complete: the body goes to a
// temporary file beside it (same directory, so the final rename is atomic) that is renamed over
// the storage path on success and removed on any failure; a file already at the path stays
// untouched until then. Redirects are followed (up to 5, http and https only); any final status
// outside 2xx is a failure. Destroying the downloader (or cancelAll) stops its downloads: no
// callback runs afterwards and their temporary files are removed. Callbacks may destroy the
// downloader. Main thread only, destruction included.
class Downloader {
public:
    struct Options {
        // Time allowed to connect (name resolution and TLS included).
        std::chrono::milliseconds connectTimeout{10000};
        // A download stalled below one byte a second for this long fails.
        std::chrono::seconds stallTimeout{30};
        // A download that has not finished this long after it started fails, however steadily
        // its bytes come (a server dripping a few a second passes the stall check for ever).
        // Zero: no such deadline.
        std::chrono::milliseconds totalTimeout{0};
        // A larger file fails the download.
        std::uint64_t maxBytes = 256u * 1024u * 1024u;
    };

    // totalBytes is 0 while the size is unknown. Called at most once per step per download,
    // with the latest numbers, and once more with the final numbers before success.
    using ProgressCallback = std::function<void(std::int64_t totalBytes, std::int64_t downloadedBytes,
                                                const std::string& url, const std::string& customId)>;
    using SuccessCallback =
        std::function<void(const std::string& url, const std::string& storagePath, const std::string& customId)>;
    using ErrorCallback = std::function<void(const DownloadError& error)>;

    Downloader();
    explicit Downloader(const Options& options);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // An empty function clears a callback; a download whose callback is empty reports nothing.
    void setProgressCallback(ProgressCallback callback);
    void setSuccessCallback(SuccessCallback callback);
    void setErrorCallback(ErrorCallback callback);

    // Starts downloading url (http or https) to storagePath (its directory must exist). Every
    // download ends in exactly one success or error callback unless cancelled; a refused URL or
    // path fails through the error callback at the next step, never inside this call.
    void download(const std::string& url, const std::string& storagePath, const std::string& customId = "");
    // Stops every download of this downloader without calling back.
    void cancelAll();
    // Downloads started and not yet reported or cancelled.
    std::size_t getActiveCount() const;

    const Options& getOptions() const;

    class Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

} // namespace engine
