/*
 * Checks an uploaded zip in memory and rebuilds it there under a password. seal() first judges the
 * entry list by names, file count and declared sizes, then has repack() inflate and rewrite one
 * entry at a time. The caller's buffer holds bytes only after Result::Sealed and is empty after
 * every other result. Both limits are fixed at construction.
 */
#include "UploadSealer.h"

#include "transfer/zipper/Unzipper.h"
#include "transfer/zipper/Zipper.h"

#include <engine/core/Log.h>

#include <sstream>

namespace server {

UploadSealer::UploadSealer(std::uint64_t maxUnpackedBytes, std::size_t maxEntries)
    : m_maxUnpackedBytes(maxUnpackedBytes)
    , m_maxEntries(maxEntries)
{
}

bool UploadSealer::isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.back() == '/' || name.back() == '\\')
        return false;
    if (name.find('\0') != std::string::npos)
        return false;
    // Walks the name component by component, with either slash as separator. "a/../b" gives "a",
    // then "..", and is refused there; "a//b" fails on the empty part between the slashes.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

UploadSealer::Result UploadSealer::seal(const std::string& upload, const std::string& password,
                                        std::vector<unsigned char>& sealed) const
{
    sealed.clear();
    if (upload.empty())
        return Result::NotAnArchive;
    zipper::Unzipper reader(std::vector<unsigned char>(upload.begin(), upload.end()));
    if (!reader.isOpen())
        return Result::NotAnArchive;
    const std::vector<zipper::ZipEntry> entries = reader.entries();

    // Everything is checked before anything is inflated.
    std::uint64_t unpacked = 0;
    std::size_t files = 0;
    for (const zipper::ZipEntry& entry : entries) {
        // Directory entries are neither counted nor checked, because repack() skips them by the
        // same test. An empty name doesn't count as a directory, so it fails the name check below;
        // repack() relies on that when it calls back() on each name.
        const bool isDirectory = !entry.name.empty() && entry.name.back() == '/';
        if (isDirectory)
            continue;
        if (!isSafeEntryName(entry.name))
            return Result::UnsafeName;
        ++files;
        unpacked += entry.uncompressedSize;
        // Reaching a limit exactly is allowed: with m_maxEntries at 2, the third file is the one
        // refused.
        if (files > m_maxEntries || unpacked > m_maxUnpackedBytes)
            return Result::TooLarge;
    }
    if (files == 0)
        return Result::NotAnArchive;

    // Repacking goes into a local buffer, so a half-written archive never reaches the caller.
    std::vector<unsigned char> out;
    const Result result = repack(reader, entries, password, out);
    if (result == Result::Sealed)
        sealed = std::move(out);
    return result;
}

UploadSealer::Result UploadSealer::repack(zipper::Unzipper& reader, const std::vector<zipper::ZipEntry>& entries,
                                          const std::string& password, std::vector<unsigned char>& out)
{
    // The writer puts the archive into out when it closes, so out is only looked at afterwards.
    Result result = Result::Sealed;
    {
        zipper::Zipper writer(out, password);
        if (!writer.isOpen())
            return Result::Failed;
        for (const zipper::ZipEntry& entry : entries) {
            if (entry.name.back() == '/')
                continue;
            std::vector<unsigned char> bytes;
            // The reader stops at the declared size, so the check in seal() bounds what this
            // inflates.
            if (!reader.extractEntryToMemory(entry.name, bytes)) {
                // An entry that can't be read is the upload's fault, one that can't be added is
                // the writer's, hence the two results. Both leave the loop by break, so the writer
                // is still closed.
                result = Result::NotAnArchive;
                break;
            }
            std::stringstream source(std::string(bytes.begin(), bytes.end()), std::ios::in | std::ios::binary);
            if (!writer.add(source, entry.name, zipper::Zipper::Better)) {
                result = Result::Failed;
                break;
            }
        }
        writer.close();
    }
    // At least one file was added by now, so an empty buffer means the archive was not written,
    // even if every add succeeded.
    if (result == Result::Sealed && out.empty())
        result = Result::Failed;
    return result;
}

const char* UploadSealer::describe(Result result)
{
    switch (result) {
    case Result::Sealed: return "sealed";
    case Result::NotAnArchive: return "not a usable zip archive";
    case Result::UnsafeName: return "an entry name leaves the archive's directory";
    case Result::TooLarge: return "too many entries or too many unpacked bytes";
    case Result::Failed: return "the archive could not be written";
    }
    return "unknown";
}

} // namespace server
