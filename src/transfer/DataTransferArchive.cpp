#include "transfer/DataTransferArchive.h"

#include "transfer/SaveEntryName.h"
#include "transfer/zipper/Unzipper.h"

#include <engine/core/Log.h>

bool DataTransferArchive::isSaveEntryName(const std::string& name)
{
    return SaveEntryName::isAllowed(name);
}

bool DataTransferArchive::holdsOnlySaveEntries(const std::string& archivePath)
{
    zipper::Unzipper archive(archivePath);
    if (!archive.isOpen())
        return false;
    const std::vector<zipper::ZipEntry> entries = archive.entries();
    archive.close();
    if (entries.empty())
        return false;
    for (const zipper::ZipEntry& entry : entries) {
        if (!isSaveEntryName(entry.name)) {
            engine::log("transfer: the downloaded archive holds an entry that is no part of a save; nothing is extracted");
            return false;
        }
    }
    return true;
}
