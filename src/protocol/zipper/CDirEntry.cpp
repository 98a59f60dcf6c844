/*
 * Answers questions about paths, rewrites them as plain text, creates and removes directories, and
 * takes the CRC and the size class of a stream. The static methods ask the file system afresh on
 * each call and keep no result. The free functions from checkFileExists to makedir only forward to
 * them, while filesFromDirectory and removeFolder walk a tree recursively and use lstat, so that a
 * link is told apart from the directory it points at. Both stream functions end by rewinding, so
 * one can follow the other on the same stream.
 */
#include "protocol/zipper/CDirEntry.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipper {

const std::string CDirEntry::Separator = "/";

namespace {

constexpr std::size_t kDefaultCrcBufferSize = 8192;

// Back to the start when the stream can seek; a stream that cannot (a pipe) is left readable.
void rewind(std::istream& stream)
{
    // seekg does nothing while the fail bit is set, so the state is cleared first; the second
    // clear drops the failure that a stream without seeking has just raised.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    stream.clear();
}

} // namespace

bool CDirEntry::isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CDirEntry::isDir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CDirEntry::exist(const std::string& path)
{
    // Sockets, devices, pipes and links whose target is gone match neither test and count as
    // absent.
    return isFile(path) || isDir(path);
}

bool CDirEntry::isReadable(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

bool CDirEntry::isWritable(const std::string& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

bool CDirEntry::remove(const std::string& path)
{
    if (isDir(path)) {
        return ::rmdir(path.c_str()) == 0;
    }
    return std::remove(path.c_str()) == 0;
}

std::string CDirEntry::fileName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return path;
    }
    return path.substr(slash + 1);
}

std::string CDirEntry::dirName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return "";
    }
    // For "/a" this gives "", the same as for a bare name, so a caller cannot tell the root from
    // "no directory part".
    return path.substr(0, slash);
}

std::string CDirEntry::normalize(const std::string& path)
{
    std::string result = path;
    while (result.compare(0, 2, "./") == 0) {
        result.erase(0, 2);
    }
    // From the second character on, so that a leading "//" (a network root on some systems) stays.
    for (auto pos = result.find("//", 1); pos != std::string::npos; pos = result.find("//", 1)) {
        // One slash goes per round and the search starts over, so runs of any length shrink:
        // "a///b", "a//b", "a/b".
        result.erase(pos, 1);
    }
    for (auto pos = result.find("/./"); pos != std::string::npos; pos = result.find("/./")) {
        // Two characters go and the second slash stays, which keeps the components apart: "a/./b"
        // becomes "a/b".
        result.erase(pos, 2);
    }
    std::string::size_type from = 0;
    for (auto pos = result.find("/../", from); pos != std::string::npos;
         pos = result.find("/../", from)) {
        // In "a/b/../c" the match is at 3 and the slash before it at 1, so the component is "b"
        // from 2 on; erasing 3 + 4 - 2 = 5 characters there leaves "a/c".
        const std::string::size_type slash = pos == 0 ? std::string::npos : result.rfind('/', pos - 1);
        const std::string::size_type start = slash == std::string::npos ? 0 : slash + 1;
        const std::string component = result.substr(start, pos - start);
        // Nothing can be cancelled here: the path starts with "/../", or the component is itself
        // "..". The search moves past this match, otherwise the loop would find it forever.
        if (component.empty() || component == "..") {
            from = pos + 1;
            continue;
        }
        result.erase(start, pos + 4 - start);
        // A removal can form a new match to the left of the old one: "a/b/../../c" turns into
        // "a/../c", whose match is at 1. A ".." at the very end has no slash after it and stays.
        from = 0;
    }
    return result;
}

bool CDirEntry::createDir(const std::string& directory, const std::string& parent)
{
    std::string full = parent.empty() ? directory : parent + Separator + directory;
    if (isDir(full) && isWritable(full)) {
        return true;
    }
    // A parent that is given must already be a writable directory; it is not created here, unlike
    // missing ancestors named within directory.
    if (!parent.empty() && !(isDir(parent) && isWritable(parent))) {
        return false;
    }
    full = normalize(full);
    // A trailing "/" would make the path its own parent below.
    while (full.size() > 1 && full.back() == '/') {
        full.pop_back();
    }
    if (full.empty()) {
        return false;
    }
    const std::string ancestor = dirName(full);
    if (!ancestor.empty() && !exist(ancestor)) {
        // The result is not needed: if an ancestor could not be made, the mkdir below fails and
        // reports it. The recursion ends at a path without a slash, or at "/a", whose ancestor is
        // "".
        createDir(ancestor, "");
    }
    return ::mkdir(full.c_str(), 0777) == 0;
}

bool checkFileExists(const std::string& path)
{
    return CDirEntry::exist(path);
}

bool isDirectory(const std::string& path)
{
    return CDirEntry::isDir(path);
}

std::string parentDirectory(const std::string& path)
{
    return CDirEntry::dirName(path);
}

std::string fileNameFromPath(const std::string& path)
{
    return CDirEntry::fileName(path);
}

bool makedir(const std::string& path)
{
    return CDirEntry::createDir(path, "");
}

namespace {

void collectFiles(const std::string& directory, std::vector<std::string>& files)
{
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = directory + CDirEntry::Separator + name;
        struct stat st {};
        // lstat describes the link itself, so a linked directory is not descended. isFile then
        // follows the link, so a link to a regular file is listed and one to a directory is
        // dropped.
        if (::lstat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            collectFiles(path, files);
        } else if (CDirEntry::isFile(path)) {
            files.push_back(path);
        }
    }
    ::closedir(dir);
}

} // namespace

std::vector<std::string> filesFromDirectory(const std::string& directory)
{
    std::vector<std::string> files;
    collectFiles(directory, files);
    return files;
}

bool removeFolder(const std::string& directory)
{
    // This settles an empty directory or a plain file at once; a directory with content makes
    // rmdir fail and goes on to the loop.
    if (CDirEntry::remove(directory)) {
        return true;
    }
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool removedAll = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = directory + CDirEntry::Separator + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            continue;
        }
        // A link is removed itself, never what it points at.
        const bool ok = S_ISDIR(st.st_mode) ? removeFolder(path) : std::remove(path.c_str()) == 0;
        // ok is computed before it is combined, so a failure does not stop the removal of the
        // remaining entries.
        removedAll = removedAll && ok;
    }
    ::closedir(dir);
    return ::rmdir(directory.c_str()) == 0 && removedAll;
}

std::string currentPath()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) {
        return "";
    }
    return buffer;
}

void getFileCrc(std::istream& stream, std::vector<char>& buffer, unsigned long& crc)
{
    if (buffer.empty()) {
        buffer.resize(kDefaultCrcBufferSize);
    }
    uLong value = ::crc32(0L, Z_NULL, 0);
    // The last read usually comes up short and sets the fail bit, but gcount still reports its
    // bytes, so they are added before the loop condition ends the loop.
    while (stream) {
        stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize count = stream.gcount();
        if (count <= 0) {
            break;
        }
        value = ::crc32(value, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(count));
    }
    crc = value;
    rewind(stream);
}

bool isLargeFile(std::istream& stream)
{
    // This is 4294967296; a stream of 4294967295 bytes is still below it. The suffix makes the sum
    // 64 bits wide.
    constexpr std::streamoff kZip64Threshold = 0xffffffffLL + 1;
    stream.clear();
    stream.seekg(0, std::ios::end);
    // The position must be taken before rewind moves it; -1 marks a failed seek or tellg and makes
    // the answer true.
    const std::streamoff size = stream.fail() ? -1 : static_cast<std::streamoff>(stream.tellg());
    rewind(stream);
    return size < 0 || size >= kZip64Threshold;
}

} // namespace zipper
