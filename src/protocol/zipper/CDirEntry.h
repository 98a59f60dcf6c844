#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace zipper {

// Path helpers for the archive layer. Paths use "/" as separator and are plain strings: nothing
// here resolves links or makes a path absolute unless it says so. Any thread; no shared state.
class CDirEntry {
public:
    static const std::string Separator;

    // True for an existing regular file (links are followed).
    static bool isFile(const std::string& path);
    // True for an existing directory (links are followed).
    static bool isDir(const std::string& path);
    // A regular file or a directory.
    static bool exist(const std::string& path);
    static bool isReadable(const std::string& path);
    static bool isWritable(const std::string& path);
    // Removes a directory with rmdir (so only an empty one) or a file with remove.
    static bool remove(const std::string& path);

    // The part after the last "/"; the whole path when there is none; "" for a path ending in "/".
    static std::string fileName(const std::string& path);
    // The part before the last "/"; "" when there is none.
    static std::string dirName(const std::string& path);

    // Drops leading "./", folds "//" (from the second character on) and "/./" into "/", and removes
    // each "/../" with the component before it, unless that component is itself "..".
    static std::string normalize(const std::string& path);

    // Creates parent + "/" + directory (directory alone when parent is ""), with any missing
    // ancestors, mode 0777 before the umask. An existing writable directory counts as created.
    static bool createDir(const std::string& directory, const std::string& parent);
};

bool checkFileExists(const std::string& path);
bool isDirectory(const std::string& path);
std::string parentDirectory(const std::string& path);
std::string fileNameFromPath(const std::string& path);
bool makedir(const std::string& path);

// Every regular file below directory, each path formed as directory + "/" + entry name, each
// directory's entries in the order the system lists them. Links to directories are not descended,
// so a link cycle cannot make this run away.
std::vector<std::string> filesFromDirectory(const std::string& directory);

// Removes directory and everything below it. False when something could not be removed.
bool removeFolder(const std::string& directory);

// The process's working directory, "" when it cannot be read.
std::string currentPath();

// CRC-32 of the whole stream, read in pieces of buffer's size (8192 bytes when it is empty). The
// stream is put back at its start afterwards.
void getFileCrc(std::istream& stream, std::vector<char>& buffer, unsigned long& crc);

// True when the stream holds 4 GiB or more, or when its size cannot be determined (such entries are
// written as zip64). The stream is put back at its start.
bool isLargeFile(std::istream& stream);

} // namespace zipper
