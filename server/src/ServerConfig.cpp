/*
 * Lays the settings of a JSON file over the values already in config, and supplies the time behind
 * ServerConfig::now(). applyServerSettingsFile() copies the numeric settings into signed locals,
 * lets the file replace them, checks their ranges and converts them back; the text keys are
 * checked and stored one by one. now() asks the clock function when one is set, such as the one
 * clockFromFile() builds, and the system clock otherwise.
 */
#include "ServerConfig.h"

#include "ArchiveCipher.h"

#include <engine/core/Log.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

namespace server {

namespace {

// 2^40, or 1 TiB as a byte count. Four times this, as worked out for maxUnpackedBytes, still fits
// easily in 64 bits.
constexpr std::uint64_t kLargest = std::uint64_t {1} << 40;
// A head is held whole while it arrives; one of 16 MiB is already far past any client's.
constexpr std::int64_t kMaxHeaderBytes = 16 * 1024 * 1024;
constexpr std::int64_t kLongestHeadTimeout = 3600;
constexpr std::int64_t kMostDatabaseConnections = 1000;
constexpr std::int64_t kLongestDatabaseTimeout = 3600;

std::int64_t systemNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The integer of a clock file, or false.
bool readClockFile(const std::string& path, std::int64_t& seconds)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buffer[64];
    in.read(buffer, sizeof buffer);
    std::size_t length = static_cast<std::size_t>(in.gcount());
    // A full buffer means the file may go on beyond it, so at most 63 bytes are accepted rather
    // than a number that might be cut off.
    if (length == 0 || length == sizeof buffer)
        return false;
    std::size_t begin = 0;
    while (begin < length && std::isspace(static_cast<unsigned char>(buffer[begin])))
        ++begin;
    while (length > begin && std::isspace(static_cast<unsigned char>(buffer[length - 1])))
        --length;
    // from_chars skips no blanks, hence the trimming above, and stops quietly at the first
    // character that does not belong: "12x" parses as 12, and only the comparison of end below
    // refuses it.
    const auto [end, error] = std::from_chars(buffer + begin, buffer + length, seconds);
    return error == std::errc() && end == buffer + length && begin < length && seconds >= 0;
}

} // namespace

ServerClock clockFromFile(std::string path)
{
    // Shared because std::function needs a copyable callable and an atomic is not one. Copies of
    // the clock then use the same flag, so they complain once between them.
    auto complained = std::make_shared<std::atomic<bool>>(false);
    return [path = std::move(path), complained]() -> std::int64_t {
        std::int64_t seconds = 0;
        if (readClockFile(path, seconds)) {
            complained->store(false);
            return seconds;
        }
        // exchange returns the old value, so of several threads that find the file bad together
        // only one logs. The next good reading clears the flag, and a later failure is reported
        // again.
        if (!complained->exchange(true))
            engine::log("server: the clock file %s does not hold a time; using the system clock", path.c_str());
        return systemNow();
    };
}

std::int64_t ServerConfig::now() const
{
    if (clock)
        return clock();
    return systemNow();
}

bool applyServerSettingsFile(const std::string& path, ServerConfig& config)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log("server: cannot read the settings file %s", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error or an empty file gives a discarded value instead
    // of a throw.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::log("server: the settings file %s is not a JSON object", path.c_str());
        return false;
    }

    // A missing key passes and leaves value as it was, so a file names only what it changes. The
    // JSON type must be integer: 0, -5, 30.0 and "30" are all refused.
    auto positive = [&](const char* key, std::int64_t& value) {
        const auto found = root.find(key);
        if (found == root.end())
            return true;
        // Unsigned numbers beyond the signed range are refused before the conversion can wrap.
        if (!found->is_number_integer() || (found->is_number_unsigned() && found->get<std::uint64_t>() > kLargest) ||
            found->get<std::int64_t>() <= 0) {
            engine::log("server: %s: \"%s\" must be a positive integer", path.c_str(), key);
            return false;
        }
        value = found->get<std::int64_t>();
        return true;
    };
    std::int64_t maxUpload = static_cast<std::int64_t>(config.maxUploadBytes);
    std::int64_t retentionDays = config.retentionSeconds / ServerConfig::kDay;
    std::int64_t clientRate = static_cast<std::int64_t>(config.clientRequestsPerSecond);
    std::int64_t clientBurst = static_cast<std::int64_t>(config.clientBurst);
    std::int64_t sealingAtOnce = static_cast<std::int64_t>(config.sealingAtOnce);
    std::int64_t sealingQueue = static_cast<std::int64_t>(config.sealingQueue);
    RequestLimits& limits = config.requestLimits;
    std::int64_t headerCount = static_cast<std::int64_t>(limits.maxHeaderCount);
    std::int64_t headerBytes = static_cast<std::int64_t>(limits.maxHeaderBytes);
    std::int64_t headSeconds = std::chrono::duration_cast<std::chrono::seconds>(limits.headTimeout).count();
    std::int64_t bodyRate = static_cast<std::int64_t>(limits.minBodyBytesPerSecond);
    std::int64_t databaseConnections = static_cast<std::int64_t>(config.databaseConnections);
    std::int64_t databaseSeconds = std::chrono::duration_cast<std::chrono::seconds>(config.databaseTimeout).count();
    // The chain stops at the first bad key, so one mistake gives one log line, and no number
    // reaches config before all twelve have passed.
    if (!positive("server_max_upload_bytes", maxUpload) || !positive("server_retention_days", retentionDays) ||
        !positive("server_client_requests_per_second", clientRate) || !positive("server_client_burst", clientBurst) ||
        !positive("server_sealing_at_once", sealingAtOnce) || !positive("server_sealing_queue", sealingQueue) ||
        !positive("server_max_header_count", headerCount) || !positive("server_max_header_bytes", headerBytes) ||
        !positive("server_header_timeout_seconds", headSeconds) ||
        !positive("server_min_body_bytes_per_second", bodyRate) ||
        !positive("server_database_connections", databaseConnections) ||
        !positive("server_database_timeout_seconds", databaseSeconds))
        return false;
    if (databaseConnections > kMostDatabaseConnections || databaseSeconds > kLongestDatabaseTimeout) {
        engine::log("server: %s: \"%s\" is too large", path.c_str(),
                    databaseConnections > kMostDatabaseConnections ? "server_database_connections"
                                                                   : "server_database_timeout_seconds");
        return false;
    }
    if (sealingAtOnce > 1024 || sealingQueue > 1024 * 1024) {
        engine::log("server: %s: \"server_sealing_at_once\" or \"server_sealing_queue\" is too large", path.c_str());
        return false;
    }
    if (headerBytes > kMaxHeaderBytes || headSeconds > kLongestHeadTimeout) {
        engine::log("server: %s: \"%s\" is too large", path.c_str(),
                    headerBytes > kMaxHeaderBytes ? "server_max_header_bytes" : "server_header_timeout_seconds");
        return false;
    }
    const auto archiveKey = root.find("server_archive_key");
    if (archiveKey != root.end()) {
        // The value is never echoed: it is a secret.
        ArchiveCipher::Key parsed {};
        // parsed is only a trial: parseKey() decides whether the text is a key, and config keeps
        // the text itself.
        if (!archiveKey->is_string() || !ArchiveCipher::parseKey(archiveKey->get<std::string>(), parsed)) {
            engine::log("server: %s: \"server_archive_key\" must be 64 hexadecimal digits", path.c_str());
            return false;
        }
        config.archiveKey = archiveKey->get<std::string>();
    }
    const auto databaseUrl = root.find("database_url");
    if (databaseUrl != root.end()) {
        // Not echoed either: it may hold the database password.
        if (!databaseUrl->is_string()) {
            engine::log("server: %s: \"database_url\" must be a string", path.c_str());
            return false;
        }
        config.databaseUrl = databaseUrl->get<std::string>();
    }
    const auto proxies = root.find("server_trusted_proxies");
    if (proxies != root.end()) {
        std::vector<std::string> addresses;
        bool valid = proxies->is_array();
        // For a value that is not a list the loop runs over an empty array, and valid stays false.
        // One bad element turns valid false for good, so the list is refused whole rather than
        // shortened. An empty list is accepted and clears the proxies.
        for (const auto& address : valid ? *proxies : nlohmann::json::array()) {
            valid = valid && address.is_string() && !address.get<std::string>().empty();
            if (valid)
                addresses.push_back(address.get<std::string>());
        }
        if (!valid) {
            engine::log("server: %s: \"server_trusted_proxies\" must be a list of addresses", path.c_str());
            return false;
        }
        config.trustedProxies = std::move(addresses);
    }
    config.databaseConnections = static_cast<std::size_t>(databaseConnections);
    // Written back only when the key is present, because databaseSeconds was cut to whole seconds:
    // a configured 1500 ms would come back as 1000 ms.
    if (root.contains("server_database_timeout_seconds"))
        config.databaseTimeout = std::chrono::seconds(databaseSeconds);
    config.sealingAtOnce = static_cast<std::size_t>(sealingAtOnce);
    config.sealingQueue = static_cast<std::size_t>(sealingQueue);
    config.clientRequestsPerSecond = static_cast<double>(clientRate);
    config.clientBurst = static_cast<double>(clientBurst);
    if (static_cast<std::uint64_t>(maxUpload) > kLargest) {
        engine::log("server: %s: \"server_max_upload_bytes\" is too large", path.c_str());
        return false;
    }
    // 36,500 days come to 3,153,600,000 seconds, so the multiplication by kDay below cannot
    // overflow.
    if (retentionDays > 100 * 365) {
        engine::log("server: %s: \"server_retention_days\" is more than a century", path.c_str());
        return false;
    }
    limits.maxHeaderCount = static_cast<std::size_t>(headerCount);
    limits.maxHeaderBytes = static_cast<std::size_t>(headerBytes);
    limits.headTimeout = std::chrono::seconds(headSeconds);
    limits.minBodyBytesPerSecond = static_cast<std::uint64_t>(bodyRate);
    // Must be set before the comparison below reads it. At 100 MiB the default maxUnpackedBytes
    // rises from 256 to 400 MiB; at 32 MiB it stays at 256.
    config.maxUploadBytes = static_cast<std::uint64_t>(maxUpload);
    // The unpacked size may grow with the upload size, keeping the usual ratio.
    if (config.maxUnpackedBytes < config.maxUploadBytes * 4)
        config.maxUnpackedBytes = config.maxUploadBytes * 4;
    config.retentionSeconds = retentionDays * ServerConfig::kDay;
    // A row must be remembered at least as long as its upload can be fetched. With 400 days of
    // retention and 365 of memory, an expired row would be due for deletion as soon as it expired,
    // and late requests would hear "unknown" instead of "expired".
    if (config.tombstoneSeconds < config.retentionSeconds)
        config.tombstoneSeconds = config.retentionSeconds;
    return true;
}

} // namespace server
