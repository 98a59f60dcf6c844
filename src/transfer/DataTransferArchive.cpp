/*
 * Takes a downloaded archive to files in the writable directory in two steps, with the import of
 * the save between them. extractToStaging checks the entry names, then the declared sizes, and
 * only then writes, all inside the staging directory. moveIntoPlace later renames the photos out
 * of it. That call removes the staging directory whatever its result, so the document has to be
 * read before it.
 */
#include "transfer/DataTransferArchive.h"

#include "protocol/SaveEntryName.h"
#include "protocol/zipper/Unzipper.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

bool allSaveEntries(const std::vector<zipper::ZipEntry>& entries)
{
    if (entries.empty())
        return false;
    for (const zipper::ZipEntry& entry : entries) {
        if (!DataTransferArchive::isSaveEntryName(entry.name)) {
            engine::log("transfer: the downloaded archive holds an entry that is no part of a save; nothing is extracted");
            return false;
        }
    }
    return true;
}

// What the archive's directory declares, against the limits: an archive that says it is too
// large is refused before anything is written. No entry unpacks to more than it declares (the
// plain reader stops there, the encrypted one fails past it).
bool declaresWithin(const std::vector<zipper::ZipEntry>& entries, const DataTransferArchive::Limits& limits)
{
    std::uint64_t total = 0;
    for (const zipper::ZipEntry& entry : entries) {
        // The room left is compared instead of total + size, which could overflow. The subtraction
        // cannot wrap, since total grows only by sizes that still fitted. With the default limits,
        // eight entries of 32 MiB bring total to 256 MiB and leave 0, so a ninth entry of one byte
        // is refused while an empty one passes.
        if (entry.uncompressedSize > limits.maxEntryBytes || entry.uncompressedSize > limits.maxTotalBytes - total) {
            engine::log("transfer: the downloaded archive unpacks to more than a save may; nothing is extracted");
            return false;
        }
        total += entry.uncompressedSize;
    }
    return true;
}

} // namespace

bool DataTransferArchive::isSaveEntryName(const std::string& name)
{
    return SaveEntryName::isAllowed(name);
}

bool DataTransferArchive::holdsOnlySaveEntries(const std::string& archivePath)
{
    // Only names are looked at, so no password is passed; sizes and contents are not checked here.
    zipper::Unzipper archive(archivePath);
    return archive.isOpen() && allSaveEntries(archive.entries());
}

bool DataTransferArchive::extractToStaging(const std::string& archivePath, const std::string& stagingDirectory,
                                           const std::string& password, const Limits& limits)
{
    // Comes before the archive is even opened: files of an earlier restore cannot mix with the new
    // ones, and the early returns below have nothing to clean up.
    discard(stagingDirectory);
    zipper::Unzipper archive(archivePath, password);
    if (!archive.isOpen())
        return false;
    const std::vector<zipper::ZipEntry> entries = archive.entries();
    if (!allSaveEntries(entries) || !declaresWithin(entries, limits))
        return false;
    const bool extracted = archive.extract(stagingDirectory);
    archive.close();
    if (!extracted) {
        engine::log("transfer: the downloaded archive could not be extracted whole; nothing of it is kept");
        discard(stagingDirectory);
    }
    return extracted;
}

bool DataTransferArchive::extractToStaging(const std::string& archivePath, const std::string& stagingDirectory,
                                           const std::string& password)
{
    return extractToStaging(archivePath, stagingDirectory, password, Limits {});
}

bool DataTransferArchive::moveIntoPlace(const std::string& stagingDirectory, const std::string& targetDirectory)
{
    bool moved = true;
    std::error_code error;
    // Listed first, then moved: the directory is not changed while it is read.
    std::vector<std::filesystem::path> photos;
    // A directory that cannot be opened sets error and yields no photos. If reading fails midway,
    // the photos listed so far are still moved, but the result is false.
    for (std::filesystem::directory_iterator entry(stagingDirectory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code statusError;
        // symlink_status does not follow links, so a link is skipped even when it points to a
        // regular file. An entry whose status cannot be read is skipped too, without making the
        // result false.
        if (name != kDocumentName && isSaveEntryName(name) && entry->symlink_status(statusError).type() ==
                                                                   std::filesystem::file_type::regular)
            photos.push_back(entry->path());
    }
    if (error) {
        engine::log("transfer: the staging directory cannot be read (%s)", error.message().c_str());
        moved = false;
    }
    for (const std::filesystem::path& photo : photos) {
        std::error_code renameError;
        // The name is appended as it is, which is why targetDirectory must end with "/". A rename
        // works only within one file system; a staging directory inside the writable directory
        // meets that.
        std::filesystem::rename(photo, targetDirectory + photo.filename().string(), renameError);
        if (renameError) {
            engine::log("transfer: the photo %s could not be moved into place (%s)", photo.filename().c_str(),
                        renameError.message().c_str());
            moved = false;
        }
    }
    // Runs after a failed move too, so a false result cannot be answered by calling again.
    discard(stagingDirectory);
    return moved;
}

void DataTransferArchive::discard(const std::string& stagingDirectory)
{
    std::error_code error;
    // A missing directory counts as nothing removed, not as an error, so callers need not check
    // for it first.
    std::filesystem::remove_all(stagingDirectory, error);
    if (error)
        engine::log("transfer: %s cannot be removed (%s)", stagingDirectory.c_str(), error.message().c_str());
}
