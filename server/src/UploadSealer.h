#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zipper {
class Unzipper;
struct ZipEntry;
} // namespace zipper

namespace server {

// Turns an uploaded save archive into the archive the game downloads: every entry repacked at the
// best compression under the traditional zip encryption with the transfer key as password, entry
// names unchanged. The game's restore extracts it with the key the player types. Entries are
// inflated and deflated piece by piece, walked once in archive order, so that memory stays small
// whatever they unpack to and time grows with the entry count. Any thread; no shared state.
class UploadSealer {
public:
    enum class Result {
        Sealed,
        NotAnArchive, // not a zip, no file entries, or a damaged entry
        UnsafeName,   // an entry the game would not restore (SaveEntryName), directories included
        DuplicateName, // two entries of the same name (the game never writes them)
        TooLarge,     // more entries or more unpacked bytes than allowed
        Busy,         // the admission below said no
        Failed,       // the new archive could not be written
    };

    UploadSealer(std::uint64_t maxUnpackedBytes, std::size_t maxEntries);

    // Asked once the archive's directory has passed every check, with the bytes its entries
    // unpack to, before anything is inflated; false ends the seal with Busy.
    using Admission = std::function<bool(std::uint64_t unpackedBytes)>;

    [[nodiscard]] Result seal(const std::string& upload, const std::string& password,
                              std::vector<unsigned char>& sealed, const Admission& admit = {}) const;

    static const char* describe(Result result);

private:
    static Result repack(zipper::Unzipper& reader, const std::string& password, std::vector<unsigned char>& out);

    std::uint64_t m_maxUnpackedBytes;
    std::size_t m_maxEntries;
};

} // namespace server
