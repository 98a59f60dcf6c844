/*
 * Makes the data directory ready in one pass: the path is checked or created, then samples are
 * written only if nothing is in it. NyamoriServer::prepare() runs this before it opens the
 * transfer store, because a store file made first would leave the directory non-empty and the
 * samples unwritten.
 */
#include "DataDirectory.h"

#include "SampleDates.h"
#include "SampleFiles.h"

#include <engine/core/Log.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

namespace server {

bool DataDirectory::prepare(const std::string& directory, std::int64_t now)
{
    if (directory.empty()) {
        engine::log("server: no data directory given");
        return false;
    }
    std::error_code error;
    const bool existed = std::filesystem::exists(directory, error);
    if (!existed) {
        std::filesystem::create_directories(directory, error);
        if (error) {
            engine::log("server: cannot create the data directory %s: %s", directory.c_str(), error.message().c_str());
            return false;
        }
        ::chmod(directory.c_str(), 0700);
    } else if (!std::filesystem::is_directory(directory, error)) {
        engine::log("server: the data directory %s is not a directory", directory.c_str());
        return false;
    }
    // On an error is_empty() returns false, so both cases meet here: a directory with content
    // gives true, one that cannot be read gives false.
    if (!std::filesystem::is_empty(directory, error) || error)
        return !error;

    for (std::size_t i = 0; i < kSampleFileCount; ++i) {
        const SampleFile& sample = kSampleFiles[i];
        const std::filesystem::path target = std::filesystem::path(directory) / sample.path;
        // Succeeds without an error when the folder is already there; a failure is kept in `error`
        // until the check after the write.
        std::filesystem::create_directories(target.parent_path(), error);
        const std::string text = SampleDates::fill(
            std::string_view(reinterpret_cast<const char*>(sample.data), sample.size), now);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered text, so a late write failure, such as a full disk, shows
        // in the stream state tested next.
        out.close();
        if (error || !out) {
            engine::log("server: cannot write the sample file %s", target.c_str());
            return false;
        }
    }
    engine::log("server: filled the empty data directory %s with the sample news and pages, dated from today",
                directory.c_str());
    return true;
}

} // namespace server
