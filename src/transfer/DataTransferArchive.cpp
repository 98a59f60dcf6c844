/*
 * Checks the entry names of a downloaded archive before extraction. holdsOnlySaveEntries lists the
 * archive and puts each name through isSaveEntryName; one name that fails refuses the whole
 * archive.
 */
#include "transfer/DataTransferArchive.h"

#include "transfer/zipper/Unzipper.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <cctype>

namespace {

bool endsWith(const std::string& text, const std::string& ending)
{
    // The text must be longer than the ending, so a bare ".png" does not match.
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

bool DataTransferArchive::isSaveEntryName(const std::string& name)
{
    if (name == kDocumentName)
        return true;
    // Either slash would let a name point into another directory, so "a/b.png" is refused; a
    // leading dot rules out hidden names and "..".
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos)
        return false;
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return false;
    // Endings are compared in lower case, so "A.PNG" passes, while the document name above must
    // match exactly.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return endsWith(lower, ".png") || endsWith(lower, ".jpg") || endsWith(lower, ".jpeg");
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
