#pragma once

#include "protocol/SaveEntryName.h"

#include <cstdint>
#include <string>

// What a downloaded save archive may hold before it is extracted, and how it is extracted. The
// writable directory is where the game also keeps its own databases and files, so only the save
// document and album photos (SaveEntryName, the check the server applies to uploads too) may come
// from the network: anything else would let an archive replace a file the game lives on.
//
// A restore extracts into a staging directory of its own inside the writable directory, within a
// cap per entry and in total (an archive from a hostile server may unpack a megabyte into a
// gigabyte), and moves the photos into place only once the save has been imported; a restore
// that fails removes the staging directory, so nothing of it stays on the disk. Stateless.
class DataTransferArchive {
public:
    static constexpr const char* kDocumentName = SaveEntryName::kDocument;
    // Inside the writable directory, without the final "/".
    static constexpr const char* kStagingDirectoryName = "restore.staging";
    // An album photo is a screenshot of the game: a few MiB at most, as PNG.
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t {32} << 20;
    // What the transfer server lets an upload unpack to.
    static constexpr std::uint64_t kMaxTotalBytes = std::uint64_t {256} << 20;

    struct Limits {
        std::uint64_t maxEntryBytes = kMaxEntryBytes;
        std::uint64_t maxTotalBytes = kMaxTotalBytes;
    };

    // Whether one entry name may be extracted.
    static bool isSaveEntryName(const std::string& name);
    // Whether the archive opens and every entry name may be extracted (an empty archive holds
    // no save and does not pass).
    static bool holdsOnlySaveEntries(const std::string& archivePath);

    // Extracts the archive into stagingDirectory, which is emptied first, opening encrypted
    // entries with the password. False, with the staging directory removed, when the archive
    // holds anything but save entries, does not open, is damaged, the password is wrong, or an
    // entry or the whole would unpack to more than the limits allow.
    static bool extractToStaging(const std::string& archivePath, const std::string& stagingDirectory,
                                 const std::string& password, const Limits& limits);
    // The same within the default limits.
    static bool extractToStaging(const std::string& archivePath, const std::string& stagingDirectory,
                                 const std::string& password);
    // Moves every photo of the staging directory into targetDirectory (which ends with "/"),
    // replacing a file of the same name, and removes the staging directory with what is left
    // (the document). False when a photo could not be moved; the others are.
    static bool moveIntoPlace(const std::string& stagingDirectory, const std::string& targetDirectory);
    // Removes the staging directory and everything in it; nothing when there is none.
    static void discard(const std::string& stagingDirectory);
};
