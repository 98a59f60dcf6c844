#pragma once

#include "engine/core/Variant.h"

#include <string>

namespace assetgen {

// The game's content tables, read from the master-data property lists (data-ja/*.plist). The
// generator draws one set of pictures per record, so that a content edit needs no art edit.
struct MasterData {
    engine::VariantList cats;
    engine::VariantList friends;
    engine::VariantList items;
    engine::VariantList themes;
    engine::VariantList kitties;
    engine::VariantList spots;

    // Reads every table from `directory`; a missing or unreadable file leaves its table empty and
    // prints one line on stderr.
    static MasterData load(const std::string& directory);
    // Reads one property list whose root is an array of dictionaries.
    static engine::VariantList loadTable(const std::string& path);
};

// Small typed readers for one record.
int recordInt(const engine::VariantMap& record, const std::string& key, int fallback = 0);
std::string recordText(const engine::VariantMap& record, const std::string& key);

} // namespace assetgen
