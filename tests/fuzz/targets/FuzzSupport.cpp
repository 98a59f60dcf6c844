/*
 * Gives the fuzz targets their common ground: a way to stop on a finding, quiet process settings,
 * a scratch directory per process, and helpers for reading files and splitting inputs. The scratch
 * directory is made on first use, and named directories are created fresh below it.
 */
#include "FuzzSupport.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#ifndef NYAMORI_SOURCE_DIR
#error "NYAMORI_SOURCE_DIR names the repository"
#endif

namespace fuzz {

namespace fs = std::filesystem;

void fail(const char* target, const std::string& message)
{
    std::fprintf(stderr, "fuzz %s: %s\n", target, message.c_str());
    std::fflush(stderr);
    // Aborting makes a finding visible to libFuzzer as a crash; the message is flushed beforehand.
    std::abort();
}

void prepareProcess()
{
    // The static initialiser runs once, however often the entries call this. The final 0 keeps a
    // driver already set in the environment.
    static const bool prepared = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!std::getenv("NYAMORI_FUZZ_LOG"))
            engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)prepared;
}

namespace {

struct Scratch {
    std::string path;
    Scratch()
    {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id keeps fuzzers running side by side apart. A leftover directory under a
        // reused id is cleared first.
        path = (base / ("nyamori-fuzz-" + std::to_string(getpid()))).string();
        std::error_code ignored;
        fs::remove_all(path, ignored);
        fs::create_directories(path);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratchDirectory()
{
    // Removed when the process exits normally; an abort skips the destructor and leaves the files
    // in place.
    static const Scratch scratch;
    return scratch.path;
}

std::string freshDirectory(const std::string& name)
{
    const std::string path = scratchDirectory() + "/" + name;
    removeTree(path);
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
}

void removeTree(const std::string& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string sourcePath(const std::string& relative)
{
    return std::string(NYAMORI_SOURCE_DIR) + "/" + relative;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened yields an empty string, not an error.
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> filesBelow(const std::string& directory, const std::string& suffix)
{
    std::vector<std::string> found;
    std::error_code error;
    // A missing directory sets the error and gives an empty list, so a target may have no
    // reproducers folder. An empty suffix matches every regular file.
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().string();
        if (it->is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(name);
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string_view> splitInput(std::string_view input, std::string_view separator, std::size_t maxParts)
{
    std::vector<std::string_view> parts;
    // The last part keeps the rest, separators included: "a|b|c" split at "|" with maxParts 2
    // gives "a" and "b|c". There is always at least one part, and the views point into the
    // caller's bytes, which must outlive them.
    while (parts.size() + 1 < maxParts) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    parts.push_back(input);
    return parts;
}

} // namespace fuzz
