#include "data/SaveBackup.h"

#include "data/GameData.h"
#include "data/SaveDocument.h"
#include "data/UserData.h"

#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tama {

namespace {

SaveBackup::Pause& currentPause()
{
    static SaveBackup::Pause pause = &SaveBackup::sleep;
    return pause;
}

void settle()
{
    if (const SaveBackup::Pause& pause = currentPause())
        pause(SaveBackup::kSettleSeconds);
}

// Copies writableDirectory + name to backupDirectory + name; a source that is missing or cannot
// be read becomes an empty file. False when the copy cannot be written.
bool copyPhoto(const std::string& writableDirectory, const std::string& backupDirectory, const std::string& name)
{
    if (!UserData::isBareFileName(name)) {
        engine::log("save backup: leaving out photo \"%s\": not a bare file name", name.c_str());
        return true;
    }
    const std::filesystem::path source = writableDirectory + name;
    const std::filesystem::path target = backupDirectory + name;
    std::error_code error;
    if (std::filesystem::is_regular_file(source, error) &&
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error))
        return true;
    if (std::filesystem::exists(source, error))
        engine::log("save backup: photo %s could not be copied; it is written empty", name.c_str());
    std::ofstream empty(target, std::ios::binary | std::ios::trunc);
    if (!empty) {
        engine::log("save backup: cannot write %s", target.c_str());
        return false;
    }
    return true;
}

// Flushes a finished file (or a directory, after a rename in it) to the disk, so that what the
// rename publishes survives a power cut as well as a killed process. False when the file cannot
// be flushed.
bool flushToDisk(const std::string& path, bool isDirectory)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (isDirectory ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

} // namespace

void SaveBackup::setPause(Pause pause)
{
    currentPause() = std::move(pause);
}

void SaveBackup::sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string SaveBackup::write(UserData& userData, const std::string& writableDirectory)
{
    if (GameData::getInstance()->getDateString().empty()) {
        engine::log("save backup: no server date is known; nothing is exported");
        return {};
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string backupDirectory = writableDirectory + kDirectoryName;
    const std::string archive = writableDirectory + kArchiveName;
    const std::string partialArchive = writableDirectory + kPartialArchiveName;

    if (files.isDirectoryExist(backupDirectory)) {
        if (!files.removeDirectory(backupDirectory)) {
            engine::log("save backup: cannot remove the previous %s", backupDirectory.c_str());
            return {};
        }
        settle();
    }
    if (files.isFileExist(archive)) {
        // The zip writer adds to an archive that exists: the old one must go.
        if (!files.removeFile(archive)) {
            engine::log("save backup: cannot remove the previous %s", archive.c_str());
            return {};
        }
        settle();
    }
    // What an export that was cut short left; the zip writer would add to it.
    if (files.isFileExist(partialArchive) && !files.removeFile(partialArchive)) {
        engine::log("save backup: cannot remove the partial archive %s", partialArchive.c_str());
        return {};
    }
    if (!files.createDirectory(backupDirectory)) {
        engine::log("save backup: cannot create %s", backupDirectory.c_str());
        return {};
    }

    const std::string document = SaveDocument::build(userData, [&](const std::string& name) {
        return copyPhoto(writableDirectory, backupDirectory, name);
    });
    if (document.empty())
        return {};
    if (!files.writeStringToFile(document, backupDirectory + kDocumentName)) {
        engine::log("save backup: cannot write %s%s", backupDirectory.c_str(), kDocumentName);
        return {};
    }
    if (!UserData::zip(backupDirectory, partialArchive) || !flushToDisk(partialArchive, false)) {
        engine::log("save backup: cannot zip %s into %s", backupDirectory.c_str(), partialArchive.c_str());
        std::error_code ignored;
        std::filesystem::remove(partialArchive, ignored);
        return {};
    }
    if (!files.renameFile(partialArchive, archive)) {
        std::error_code ignored;
        std::filesystem::remove(partialArchive, ignored);
        return {};
    }
    // Failing this costs only the guarantee after a power cut; the archive is whole.
    (void)flushToDisk(writableDirectory, true);
    return archive;
}

} // namespace tama
