#pragma once

#include "engine/core/Variant.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The game's view of the file system: resource look-up through an ordered list of search paths,
// property-list loading, and the per-user writable directory with small file helpers.
//
// Reading calls (isFileExist, getDataFromFile, getStringFromFile, the plist readers, listFiles,
// getFileSize) take either an absolute path or a name that is resolved through the search paths.
// Writing calls (create/remove/rename/write) take paths as they are (absolute, or relative to the
// current directory); the game builds them from getWritablePath().
//
// Nothing here throws: failures give false, "", -1, std::nullopt or an empty container, with one
// log line where the failure is not an ordinary answer (a missing file is an answer).
// Search paths and the writable path are guarded, so any thread may resolve and read; change them
// from the main thread (getSearchPaths() hands out a reference to the live list).
class FileUtils {
public:
    static FileUtils& getInstance();

    FileUtils() = default;
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Search paths are directories tried in order. A relative one is taken relative to the
    // resource root (the current directory unless setResourceRoot was called). With no search
    // paths at all, relative names are resolved against the resource root itself.
    void setSearchPaths(std::vector<std::string> paths);
    // Appends (or, with front, prepends) one search path; a path already listed is not repeated.
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;

    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;

    // An absolute path is returned as it is when it exists. A relative name gives the absolute
    // path of the first search path that holds it (file or directory). "" when not found.
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(const std::string& path) const;      // a regular file
    bool isDirectoryExist(const std::string& path) const; // a directory

    // Whole file contents; std::nullopt when missing or unreadable (the latter is logged).
    std::optional<std::vector<std::uint8_t>> getDataFromFile(const std::string& nameOrPath) const;
    // "" when missing or unreadable.
    std::string getStringFromFile(const std::string& nameOrPath) const;

    // A property list file (XML or binary) whose root is an array / a dictionary. Empty on a
    // missing file, a parse failure or another root type, with one log line naming the file.
    VariantList getValueListFromFile(const std::string& nameOrPath) const;
    VariantMap getValueMapFromFile(const std::string& nameOrPath) const;

    // The directory for saves, photos and downloads, ending with '/'. Defaults to
    // $XDG_DATA_HOME/nyamori/ (or ~/.local/share/nyamori/ when XDG_DATA_HOME is unset or not
    // absolute). Created when asked for; a failure to create it is logged and the path still
    // returned, so that later writes fail with their own log lines.
    std::string getWritablePath() const;
    // Overrides the default (--data-dir, tests); a relative dir is taken from the current
    // directory and kept absolute. "" restores the default.
    void setWritablePath(const std::string& dir);

    // Creates the directory and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes a directory with everything inside; false when it is missing or not a directory.
    bool removeDirectory(const std::string& path);
    // Removes one file (not a directory); false when nothing was removed.
    bool removeFile(const std::string& path);
    // Renames within one file system; an existing file at `to` is replaced.
    bool renameFile(const std::string& from, const std::string& to);

    // Replace the file atomically: the bytes go to a temporary file in the same directory,
    // which is flushed to disk and then renamed over the target. A failure at any step leaves
    // the old file (or no file) in place and no temporary behind. The directory must exist.
    bool writeStringToFile(const std::string& text, const std::string& path);
    bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path);

    // Entries of a directory as full paths, directories with a trailing '/', sorted by name.
    // Empty when the directory is missing.
    std::vector<std::string> listFiles(const std::string& dir) const;
    // Size in bytes of a regular file; -1 when missing.
    std::int64_t getFileSize(const std::string& nameOrPath) const;

private:
    std::string resolve(const std::string& nameOrPath) const;
    bool writeAtomically(const void* data, std::size_t size, const std::string& path);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_searchPaths;
    std::string m_resourceRoot;
    std::string m_writablePath; // "" = the default location
};

} // namespace engine
