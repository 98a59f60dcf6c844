#pragma once

#include "transfer/SaveEntryName.h"

#include <string>

// What a downloaded save archive may hold before it is extracted into the writable directory
// (SaveEntryName: the save document and album photos). Anything else would let an archive from
// the network replace a file the game lives on. Stateless.
class DataTransferArchive {
public:
    static constexpr const char* kDocumentName = SaveEntryName::kDocument;

    // Whether one entry name may be extracted.
    static bool isSaveEntryName(const std::string& name);
    // Whether the archive opens and every entry name may be extracted (an empty archive holds
    // no save and does not pass).
    static bool holdsOnlySaveEntries(const std::string& archivePath);
};
