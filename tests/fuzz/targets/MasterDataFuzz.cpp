/*
 * Loads one property list, chosen by the input's first byte, as a game table and then calls the
 * look-ups and draws that use its records. The other tables are deleted first, so the chosen one
 * is the only file in the directory when the game data loads it. Results are thrown away: the run
 * looks for crashes and sanitizer reports, not for wrong values. The game data is a singleton that
 * is loaded again for every input.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "data/GameData.h"
#include "data/LandingDraw.h"

#include <engine/io/FileUtils.h>
#include <engine/io/Plist.h>

#include <array>
#include <fstream>

// The master-data loader: one of the property lists of "data-ja/" read into its table, then the
// look-ups, names and weighted draws the game builds on the records. Input: one byte that picks
// the table, then the file's bytes (XML or binary property list).

namespace fuzz {

namespace {

// The position is the selector byte used by the entry and the seeds, so a change of order gives
// saved inputs another meaning.
constexpr std::array<const char*, 6> kTables = {"items.plist", "cats.plist", "friends.plist",
                                                "themes.plist", "kitties.plist", "spots.plist"};

const std::string& tableDirectory()
{
    static const std::string directory = [] {
        prepareProcess();
        return freshDirectory("master-data");
    }();
    return directory;
}

int idOf(const engine::Variant& record)
{
    return engine::lookup(record.asMap(), "id").asInt();
}

// Takes each id from the records themselves, so the look-ups are asked for ids that the input made
// up, including repeated or odd ones.
void useRecords(const tama::GameData& data)
{
    for (const engine::Variant& record : data.getItems())
        (void)data.getItemData(idOf(record));
    for (const engine::Variant& record : data.getCats()) {
        const int id = idOf(record);
        const engine::VariantMap cat = data.getCatData(id);
        (void)data.getCatOrder(id);
        (void)tama::GameData::getCatImageName(cat);
        (void)tama::GameData::getCatIconImageName(cat, 50);
        (void)tama::GameData::getCatComingAnimationName(cat);
        // A low, a middle and a high roll walk different lengths of the cat's weighted friend
        // list.
        for (int r : {1, 50, 100})
            (void)tama::LandingDraw::friendIdFromCat(cat, r);
    }
    for (const engine::Variant& record : data.getFriends()) {
        const int id = idOf(record);
        const engine::VariantMap friendRecord = data.getFriendData(id);
        (void)data.getFriendOrder(id);
        (void)tama::GameData::getFriendImageName(friendRecord);
        (void)tama::GameData::getStarFilename(tama::GameData::getRareRankForFriend(friendRecord));
        (void)data.getThemeDataForFriend(id);
    }
    for (const engine::Variant& record : data.getThemes()) {
        (void)data.getThemeOrder(idOf(record));
        (void)data.getHouseThemeOrder(idOf(record));
    }
    for (const engine::Variant& record : data.getKitties())
        (void)data.getKittyData(idOf(record));
    (void)data.getFoods();
    // A spot's draws with the records read as seeds; the shipped cats stand in when the input is
    // the spot table.
    const engine::VariantList seeds = data.getCats().empty() ? engine::VariantList {engine::VariantMap {{"rare", 1}, {"close_cat_id", 1}}}
                                                             : data.getCats();
    // Each spot is drawn against every seed record with three rolls, so the work grows with spots
    // times cats. When no cats are loaded, the list holds a single record with "rare" 1 and
    // "close_cat_id" 1, which keeps the cat draw running.
    for (const engine::Variant& spot : data.getSpots()) {
        const engine::VariantMap spotRecord = spot.asMap();
        for (const engine::Variant& seed : seeds)
            for (int r : {1, 500, 1000})
                (void)tama::LandingDraw::catIdFor(spotRecord, seed.asMap(), r);
        // Seven rare values with three rolls make 21 friend draws for each spot, whatever the
        // seeds are.
        for (int rare = 0; rare <= 6; ++rare)
            for (int r : {1, 500, 1000})
                (void)tama::LandingDraw::friendIdFromSpot(spotRecord, rare, r);
    }
}

} // namespace

int masterData(const std::uint8_t* data, std::size_t size)
{
    const std::string& directory = tableDirectory();
    // The selector byte must exist before it is read and skipped. An input of one byte goes on,
    // with an empty file.
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    (void)engine::parsePlist(bytes);

    // The remainder maps every byte to a table: 7 % 6 = 1 picks cats.plist.
    const char* table = kTables[data[0] % kTables.size()];
    // Removes all six files, because the directory is shared by all inputs and an earlier table
    // would otherwise be loaded along with this one.
    for (const char* name : kTables)
        engine::FileUtils::getInstance().removeFile(directory + "/" + name);
    // The temporary stream closes the file at the end of the statement, so the loader below sees
    // all of it.
    std::ofstream(directory + "/" + table, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
    tama::GameData& gameData = *tama::GameData::getInstance();
    gameData.loadTables(directory);
    useRecords(gameData);
    return 0;
}

std::vector<std::string> masterDataSeeds()
{
    std::vector<std::string> seeds;
    // Each real table gets its own index in front, so the entry writes it back under the name it
    // came from.
    for (std::size_t i = 0; i < kTables.size(); ++i)
        seeds.push_back(std::string(1, static_cast<char>(i)) + readFile(sourcePath(std::string("assets/data-ja/") + kTables[i])));
    // Selector 5 is the spot table. The percentage of 1e30 is far beyond any integer range, which
    // tries the summing of weights in the draws.
    seeds.push_back(std::string(1, '\5') +
                    "<plist version=\"1.0\"><array><dict><key>cats_rank_1</key><array><dict><key>cat_id</key>"
                    "<integer>1</integer><key>percent</key><real>1e30</real></dict></array></dict></array></plist>");
    // Selector 1 is the cat table. The content is only the eight-byte signature of a binary
    // property list, with no objects or trailer after it.
    seeds.push_back(std::string(1, '\1') + "bplist00");
    return seeds;
}

} // namespace fuzz
