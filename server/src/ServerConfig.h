#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server {

// Seconds since 1970-01-01T00:00:00Z. Tests inject their own so that expiry needs no waiting.
using ServerClock = std::function<std::int64_t()>;

// The development value of the archive key; a server listening beyond this machine with it says
// so in its log, as with the game's development secrets.
constexpr const char* kDevelopmentArchiveKey = "6e79616d6f72692d617263686976652d646576656c6f706d656e742d6b657931";

// How much of a client's time and of the server's memory one request may take before its body is
// read: what a connection may send while it waits for a worker (PendingRequest).
struct RequestLimits {
    // Most header lines, and most bytes of the request line and headers together; beyond either
    // the answer is 431 and the connection closes.
    std::size_t maxHeaderCount = 100;
    std::size_t maxHeaderBytes = 32 * 1024;
    // The request line and headers must be in this long after their first byte, else 408.
    std::chrono::milliseconds headTimeout {10000};
    // A body must bring at least this many bytes a second, counted over every window (the rest of
    // the body, when less is left), else 408.
    std::uint64_t minBodyBytesPerSecond = 1024;
    std::chrono::milliseconds bodyRateWindow {10000};
    // Bodies are gathered before a worker takes the request up to this size; one declared larger
    // goes to a worker at once (which refuses it with 413). The server sets it to maxUploadBytes.
    std::uint64_t maxBodyBytes = 64 * 1024 * 1024;
};

// Everything nyamori-server needs to run. The two shared secrets are the ones the game's settings
// hold under the same names ("news_text_key", "token_secret"); the archive key is the server's
// alone. None is ever logged.
struct ServerConfig {
    static constexpr std::uint64_t kMiB = 1024 * 1024;
    static constexpr std::int64_t kDay = 24 * 60 * 60;

    std::string bindAddress = "127.0.0.1";
    int port = 8765; // 0 asks the system for a free port (NyamoriServer::port() tells which)
    std::string dataDirectory;
    // Where the transfer store lives: a postgresql:// URL (libpq's form; the password may be in
    // it or come from the environment, PGPASSWORD) puts index, archives and client shares in
    // PostgreSQL, shared by every instance that names it; empty or anything else keeps SQLite in
    // the data directory. Never logged: it may hold the password.
    std::string databaseUrl;
    // Connections one instance keeps to PostgreSQL ("server_database_connections").
    std::size_t databaseConnections = 8;
    // How long one query may take, its waits for locks included ("server_database_timeout_seconds"):
    // PostgreSQL cancels a statement past it (and a request that waits this long for one of the
    // connections gives up), answered error 5; SQLite waits this long for a lock another process
    // holds, answered error 9 (busy).
    std::chrono::milliseconds databaseTimeout {10000};
    // Addresses of the proxies in front (nginx): a request from one of them is counted against
    // the client address it names in X-Forwarded-For. From anyone else that header is ignored.
    std::vector<std::string> trustedProxies;

    std::string newsTextKey;
    std::string tokenSecret;
    // 64 hexadecimal digits: the AES-256 key that stored archives are encrypted with
    // ("server_archive_key"). Losing or changing it makes the stored archives unreadable.
    std::string archiveKey = kDevelopmentArchiveKey;

    // Largest request body accepted (the save archive as uploaded), bytes.
    std::uint64_t maxUploadBytes = 64 * kMiB;
    // Largest total that the entries of one uploaded archive may unpack to, bytes: the server
    // repacks uploads, and this bounds what a small hostile archive can make it inflate.
    std::uint64_t maxUnpackedBytes = 256 * kMiB;
    // Most entries one uploaded archive may hold.
    std::size_t maxArchiveEntries = 20000;
    // Uploads unpacking to more than sealingFreeBytes (a save of a few dozen photos stays below)
    // take a processor for a second or more each: at most sealingAtOnce of them are sealed at
    // once and sealingQueue more wait their turn, each holding its worker; further ones are
    // answered "busy" (error 9). Queue and sealing together stay below the worker count, so that
    // large uploads never hold every worker. Smaller uploads are sealed at once, bounded by the
    // workers alone.
    std::uint64_t sealingFreeBytes = 16 * kMiB;
    std::size_t sealingAtOnce = 4;
    std::size_t sealingQueue = 8;
    // How long an upload can be fetched, seconds (the game tells players 30 days).
    std::int64_t retentionSeconds = 30 * kDay;
    // How long the index remembers finished and expired transfers after their upload, seconds,
    // so that late requests still get "taken over" or "expired" rather than "unknown".
    std::int64_t tombstoneSeconds = 365 * kDay;
    // Expired uploads are swept at start and then at most this often, seconds of the clock.
    std::int64_t sweepIntervalSeconds = 600;

    // Transfer requests one client address may make: a burst of this many, refilled at the
    // rate per second; beyond it the client is answered "busy" (error 9).
    double clientRequestsPerSecond = 30.0;
    double clientBurst = 60.0;
    // Threads answering requests, each one connection's requests at a time; a kept-alive
    // connection waiting for its client's next request holds none (WorkerPool).
    std::size_t workerThreads = 32;
    // Connections waiting without a worker (kept alive, or with a request still arriving); beyond
    // it the one that has waited longest is closed.
    std::size_t maxWaitingConnections = 512;
    // What a request may take before it is answered (its maxBodyBytes is maxUploadBytes).
    RequestLimits requestLimits;
    // Bytes of requests being gathered while they wait for a worker, all connections together;
    // a request that would go beyond it is read by a worker instead (at the same minimum rate).
    std::uint64_t maxGatheredBytes = 256 * kMiB;

    // Empty: the system clock.
    ServerClock clock;

    std::int64_t now() const;
};

// A clock that reads the time from a file: seconds since the epoch as one decimal integer (blanks
// and a line end around it allowed). Lets a test harness set the server's clock to the clock of
// the device it drives. A file that is missing or does not read gives the system clock (one log
// line until it reads again); the file is read anew at every call.
ServerClock clockFromFile(std::string path);

// Applies the server's own keys of a settings file over config: "server_max_upload_bytes",
// "server_retention_days", "server_client_requests_per_second", "server_client_burst",
// "server_sealing_at_once", "server_sealing_queue", "server_max_header_count",
// "server_max_header_bytes", "server_header_timeout_seconds", "server_min_body_bytes_per_second",
// "server_database_connections" and "server_database_timeout_seconds" (positive integers), "server_archive_key" (64 hexadecimal digits), "database_url" (a string)
// and "server_trusted_proxies" (a list of addresses). Other keys are left to
// their readers. False (with
// one log line) when the file cannot be read or is not a JSON object, or a key has a bad value.
[[nodiscard]] bool applyServerSettingsFile(const std::string& path, ServerConfig& config);

} // namespace server
