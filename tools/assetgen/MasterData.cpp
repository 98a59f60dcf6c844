/*
 * Turns the master-data property lists into tables of records and reads single fields from them.
 * MasterData::load calls loadTable once per file, and a file that fails gives an empty table
 * without stopping the others. Painters then read fields through recordInt and recordText, which
 * tolerate missing keys.
 */
#include "MasterData.h"

#include "engine/io/Plist.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace assetgen {

engine::VariantList MasterData::loadTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "assetgen: no master data at %s; its pictures are skipped\n", path.c_str());
        return {};
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<engine::Variant> root = engine::parsePlist(bytes);
    // The empty optional is tested first, since the type can only be asked of a parsed root.
    if (!root || root->getType() != engine::Variant::Type::List) {
        std::fprintf(stderr, "assetgen: %s is not a property list of records; its pictures are skipped\n", path.c_str());
        return {};
    }
    engine::VariantList records;
    for (const engine::Variant& value : root->asList())
        if (value.getType() == engine::Variant::Type::Map)
            records.push_back(value);
    return records;
}

MasterData MasterData::load(const std::string& directory)
{
    MasterData data;
    data.cats = loadTable(directory + "/cats.plist");
    data.friends = loadTable(directory + "/friends.plist");
    data.items = loadTable(directory + "/items.plist");
    data.themes = loadTable(directory + "/themes.plist");
    data.kitties = loadTable(directory + "/kitties.plist");
    data.spots = loadTable(directory + "/spots.plist");
    return data;
}

int recordInt(const engine::VariantMap& record, const std::string& key, int fallback)
{
    auto it = record.find(key);
    // The fallback covers a missing key only; a value that is present goes through asInt.
    return it == record.end() ? fallback : it->second.asInt();
}

std::string recordText(const engine::VariantMap& record, const std::string& key)
{
    auto it = record.find(key);
    return it == record.end() ? std::string() : it->second.asString();
}

} // namespace assetgen
