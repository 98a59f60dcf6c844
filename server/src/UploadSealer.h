#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zipper {
class Unzipper;
struct ZipEntry;
} // namespace zipper

namespace server {

// Turns an uploaded save archive into the archive the server keeps: every file entry repacked at
// the best compression under the traditional zip encryption with the transfer key as password,
// entry names unchanged. The game's restore extracts it with the key the player types, so neither
// the stored file nor the transfer id alone reveals the save. Any thread; no shared state.
class UploadSealer {
public:
    enum class Result {
        Sealed,
        NotAnArchive, // not a zip, no file entries, or a damaged entry
        UnsafeName,   // an entry name that is absolute or climbs out with ".."
        TooLarge,     // more entries or more unpacked bytes than allowed
        Failed,       // the new archive could not be written
    };

    UploadSealer(std::uint64_t maxUnpackedBytes, std::size_t maxEntries);

    [[nodiscard]] Result seal(const std::string& upload, const std::string& password,
                              std::vector<unsigned char>& sealed) const;

    // True for a relative name without "." or ".." components (either separator), without a NUL
    // byte and not ending in a separator.
    static bool isSafeEntryName(const std::string& name);

    static const char* describe(Result result);

private:
    static Result repack(zipper::Unzipper& reader, const std::vector<zipper::ZipEntry>& entries,
                         const std::string& password, std::vector<unsigned char>& out);

    std::uint64_t m_maxUnpackedBytes;
    std::size_t m_maxEntries;
};

} // namespace server
