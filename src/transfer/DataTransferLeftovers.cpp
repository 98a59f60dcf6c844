/*
 * Deletes the working files of uploads and restores from the writable directory. Most have fixed
 * names and go straight to removePath, which takes files and whole directories alike; partial
 * downloads have a varying middle part and are found by listing the directory. A path that cannot
 * be removed does not stop the removal of the others.
 */
#include "transfer/DataTransferLeftovers.h"

#include "data/SaveBackup.h"
#include "transfer/DataTransferArchive.h"
#include "transfer/DataTransferRestoreFormLayer.h"

#include <engine/core/Log.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

void removePath(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::remove_all(path, error) > 0)
        engine::log("transfer: removed %s, which has served", path.filename().c_str());
    else if (error)
        engine::log("transfer: %s cannot be removed (%s)", path.c_str(), error.message().c_str());
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check must come first: for a text shorter than the ending the subtraction would
    // wrap, and compare throws for a start past the end of the text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void DataTransferLeftovers::removeUploadFiles(const std::string& writableDirectory)
{
    removePath(writableDirectory + tama::SaveBackup::kDirectoryName);
    removePath(writableDirectory + tama::SaveBackup::kArchiveName);
    removePath(writableDirectory + tama::SaveBackup::kPartialArchiveName);
}

void DataTransferLeftovers::removeRestoreFiles(const std::string& writableDirectory)
{
    const std::string archive = DataTransferRestoreFormLayer::kArchiveName;
    removePath(writableDirectory + archive);
    removePath(writableDirectory + DataTransferArchive::kStagingDirectoryName);
    removePath(writableDirectory + DataTransferRestoreFormLayer::kDocumentName);
    // The downloader's temporary files beside the archive: "restore.zip.XXXXXX.part".
    std::vector<std::filesystem::path> partial;
    std::error_code error;
    // Matches are collected first and removed after the loop, so the directory does not change
    // while it is read. If the listing fails, it ends early and what was found is still removed.
    for (std::filesystem::directory_iterator entry(writableDirectory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // The added "." keeps the archive's own name from matching; "restore.zip.a1B2c3.part"
        // passes both tests, "restore.zip.txt" only the first.
        if (startsWith(name, archive + ".") && endsWith(name, ".part"))
            partial.push_back(entry->path());
    }
    for (const std::filesystem::path& path : partial)
        removePath(path);
}

void DataTransferLeftovers::removeAll(const std::string& writableDirectory)
{
    removeUploadFiles(writableDirectory);
    removeRestoreFiles(writableDirectory);
}
