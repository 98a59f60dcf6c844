#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share: a quiet log, scratch directories, the source tree, input splitting.
namespace fuzz {

// Stops the process with a message when a checked property does not hold (a finding).
[[noreturn]] void fail(const char* target, const std::string& message);
#define FUZZ_CHECK(target, condition, message)                                                              \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::fuzz::fail(target, std::string(message) + " (" #condition ")");                               \
    } while (false)

// Once per process: the engine's log lines are dropped (each input would print several), unless
// NYAMORI_FUZZ_LOG is set; SDL runs on its dummy drivers.
void prepareProcess();

// A directory of this process's own, made on first use and removed at exit: on /dev/shm when it
// exists (stores and archives are written for every input).
const std::string& scratchDirectory();
// An empty directory below the scratch directory (made afresh on every call with the same name).
std::string freshDirectory(const std::string& name);
void removeTree(const std::string& path);

// The repository, for seeds made from real files.
std::string sourcePath(const std::string& relative);
std::string readFile(const std::string& path);
// Regular files below a directory (recursively) whose names end with the suffix, sorted.
std::vector<std::string> filesBelow(const std::string& directory, const std::string& suffix);

// The input cut at every separator, at most maxParts pieces (the last keeps the rest).
std::vector<std::string_view> splitInput(std::string_view input, std::string_view separator, std::size_t maxParts);
inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
