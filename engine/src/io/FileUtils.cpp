/*
 * Finds, reads, writes and manages files for the engine. Lookups and reads pass through resolve,
 * which tries a relative name under the resource root in search path order, while writing,
 * renaming, creating and removing take the path as given, so a relative one starts at the working
 * directory. Property lists are read as bytes, parsed, and checked for the expected container
 * type. Writes go through AtomicFile, so a failed one leaves the old file in place. Failures come
 * back as empty values, false or -1 instead of exceptions from the filesystem calls.
 */
#include "engine/io/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Plist.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

// Takes the first usable base: XDG_DATA_HOME, then HOME, then the working directory. With only
// HOME=/home/u set, the result is /home/u/.local/share/nyamori/. The folder is not created here;
// getWritablePath does that.
std::string defaultWritablePath()
{
    // XDG wants relative values ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return withTrailingSlash(xdg) + "nyamori/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return withTrailingSlash(home) + ".local/share/nyamori/";
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return withTrailingSlash(ec ? std::string(".") : cwd.string()) + ".nyamori/";
}

} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths = std::move(paths);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A path that is already listed keeps its place, even when front is true.
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), path) != m_searchPaths.end())
        return;
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), path);
    else
        m_searchPaths.push_back(path);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return m_searchPaths;
}

void FileUtils::setResourceRoot(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resourceRoot = dir;
}

std::string FileUtils::getResourceRoot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resourceRoot;
}

// Returns the first candidate that exists, be it a file or a folder, or an empty string when there
// is none. Callers that need one particular kind check it themselves.
std::string FileUtils::resolve(const std::string& name) const
{
    if (name.empty())
        return "";
    std::error_code ec;
    const fs::path asGiven(name);
    if (asGiven.is_absolute())
        return fs::exists(asGiven, ec) ? name : "";

    std::vector<std::string> searchPaths;
    fs::path root;
    {
        // The settings are copied under the lock so that the slower filesystem checks below run
        // without holding it.
        std::lock_guard<std::mutex> lock(m_mutex);
        searchPaths = m_searchPaths;
        root = m_resourceRoot;
    }
    // An empty root counts as relative too and so becomes the working directory itself.
    if (root.empty() || root.is_relative()) {
        const fs::path cwd = fs::current_path(ec);
        if (ec)
            return "";
        root = cwd / root;
    }
    // One empty search path stands for the root itself, so names still resolve when no search
    // paths are set.
    if (searchPaths.empty())
        searchPaths.emplace_back();
    for (const std::string& searchPath : searchPaths) {
        // Root /app, search path hd and name img/../a.png give /app/hd/a.png. An absolute search
        // path replaces the root, because the path operator / drops its left side then.
        const fs::path candidate = (root / searchPath / asGiven).lexically_normal();
        if (fs::exists(candidate, ec))
            return candidate.string();
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    return resolve(name);
}

bool FileUtils::isFileExist(const std::string& path) const
{
    const std::string full = resolve(path);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

bool FileUtils::isDirectoryExist(const std::string& path) const
{
    const std::string full = resolve(path);
    std::error_code ec;
    return !full.empty() && fs::is_directory(full, ec);
}

// An empty file gives an empty vector, whereas nullopt means that the name did not resolve to a
// regular file or that reading failed.
std::optional<std::vector<std::uint8_t>> FileUtils::getDataFromFile(const std::string& nameOrPath) const
{
    const std::string full = resolve(nameOrPath);
    std::error_code ec;
    if (full.empty() || !fs::is_regular_file(full, ec))
        return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        log("FileUtils: cannot open %s: %s", full.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    // The size only serves to reserve memory; the loop reads to the end whatever it says, and a
    // failed query is no error.
    const std::uintmax_t size = fs::file_size(full, ec);
    if (!ec)
        data.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    // The last, short read sets the fail state but still delivers bytes, which gcount reveals. A
    // file of 100000 bytes arrives as 65536 and then 34464; the next read yields 0 and ends the
    // loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        data.insert(data.end(), buffer, buffer + in.gcount());
    if (in.bad()) {
        log("FileUtils: read error in %s", full.c_str());
        return std::nullopt;
    }
    return data;
}

// A missing file and an empty one both give an empty string; use getDataFromFile to tell them
// apart.
std::string FileUtils::getStringFromFile(const std::string& nameOrPath) const
{
    const auto data = getDataFromFile(nameOrPath);
    if (!data)
        return "";
    return std::string(data->begin(), data->end());
}

VariantList FileUtils::getValueListFromFile(const std::string& nameOrPath) const
{
    const auto data = getDataFromFile(nameOrPath);
    if (!data) {
        log("FileUtils: property list %s not found", nameOrPath.c_str());
        return {};
    }
    const auto value = parsePlist(*data);
    if (!value) {
        log("FileUtils: %s is not a property list", nameOrPath.c_str());
        return {};
    }
    // An empty list can also be the file's real content, so only the log separates that from the
    // failures.
    if (value->getType() != Variant::Type::List) {
        log("FileUtils: %s does not hold an array", nameOrPath.c_str());
        return {};
    }
    return value->asList();
}

VariantMap FileUtils::getValueMapFromFile(const std::string& nameOrPath) const
{
    const auto data = getDataFromFile(nameOrPath);
    if (!data) {
        log("FileUtils: property list %s not found", nameOrPath.c_str());
        return {};
    }
    const auto value = parsePlist(*data);
    if (!value) {
        log("FileUtils: %s is not a property list", nameOrPath.c_str());
        return {};
    }
    if (value->getType() != Variant::Type::Map) {
        log("FileUtils: %s does not hold a dictionary", nameOrPath.c_str());
        return {};
    }
    return value->asMap();
}

// Creates the folder when it is missing, on any call, not just the first. The path is returned
// even if that fails, so the error shows up again at the caller's first write.
std::string FileUtils::getWritablePath() const
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_writablePath;
    }
    if (path.empty())
        path = defaultWritablePath();
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        if (ec)
            log("FileUtils: cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    // Kept absolute: a relative one would read back through the search paths (isFileExist of a
    // photo just written would look among the resources).
    std::string absolute = dir;
    // An empty dir stays empty, through withTrailingSlash as well, and makes getWritablePath go
    // back to the default.
    if (!dir.empty()) {
        std::error_code ec;
        const fs::path full = fs::absolute(fs::path(dir), ec);
        if (!ec)
            absolute = full.lexically_normal().string();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withTrailingSlash(absolute);
}

bool FileUtils::createDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        log("FileUtils: cannot create directory %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    // create_directories also returns false for a folder that was already there, so success is
    // judged by what exists now.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link and not its destination, so a symbolic link to a folder is
    // refused here; removeFile takes it instead.
    if (path.empty() || !fs::is_directory(fs::symlink_status(path, ec)))
        return false;
    fs::remove_all(path, ec);
    if (ec) {
        log("FileUtils: cannot remove directory %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (path.empty() || !fs::exists(status) || fs::is_directory(status))
        return false;
    // False without an error code means the entry vanished after the check above, and the caller
    // then gets false with no log line.
    const bool removed = fs::remove(path, ec);
    if (ec)
        log("FileUtils: cannot remove %s: %s", path.c_str(), ec.message().c_str());
    return removed && !ec;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        log("FileUtils: cannot rename %s to %s: %s", from.c_str(), to.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path)
{
    return writeAtomically(text.data(), text.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path)
{
    return writeAtomically(data.data(), data.size(), path);
}

// The parent folder must exist, since nothing here creates it. When a step fails, the temporary
// file is removed by AtomicFile.
bool FileUtils::writeAtomically(const void* data, std::size_t size, const std::string& path)
{
    if (path.empty() || path.back() == '/') {
        log("FileUtils: cannot write to \"%s\": not a file path", path.c_str());
        return false;
    }
    AtomicFile file(path);
    if (file.write(data, size) && file.commit())
        return true;
    // A failure to create the temporary file is reported as "write" too.
    const char* step = file.failedStep() == AtomicFile::Step::Replace ? "replace" : "write";
    log("FileUtils: cannot %s %s: %s", step, path.c_str(), std::strerror(file.error()));
    return false;
}

// Lists direct entries only, as full paths with a slash after folders. They are sorted because
// directory order is unspecified.
std::vector<std::string> FileUtils::listFiles(const std::string& dir) const
{
    std::vector<std::string> entries;
    const std::string full = resolve(dir);
    std::error_code ec;
    if (full.empty() || !fs::is_directory(full, ec))
        return entries;
    for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().string();
        // A separate error code keeps one entry whose type cannot be read from ending the loop,
        // which stops on ec.
        std::error_code typeError;
        if (it->is_directory(typeError))
            entry.push_back('/');
        entries.push_back(std::move(entry));
    }
    if (ec)
        log("FileUtils: cannot list %s: %s", full.c_str(), ec.message().c_str());
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::int64_t FileUtils::getFileSize(const std::string& nameOrPath) const
{
    const std::string full = resolve(nameOrPath);
    std::error_code ec;
    if (full.empty() || !fs::is_regular_file(full, ec))
        return -1;
    const std::uintmax_t size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

} // namespace engine
