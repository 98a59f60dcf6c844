// The shipped master data must hold together: every reference resolves, every rank list sums to
// 100.0 % with one decimal, and every key the game reads is there with its type. Content edits
// that break the game fail here.
#include "data/LandingDraw.h"

#include <engine/core/Variant.h>
#include <engine/io/FileUtils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

using engine::Variant;
using engine::VariantList;
using engine::VariantMap;

namespace {

using Type = Variant::Type;

// Reads the table from the source tree, so the test sees the data as it is edited and not a copy
// made by a build. NYAMORI_SOURCE_DIR has to be defined when this is compiled.
VariantList readTable(const char* name)
{
    return engine::FileUtils::getInstance().getValueListFromFile(std::string(NYAMORI_SOURCE_DIR) +
                                                                 "/assets/data-ja/" + name);
}

// Does not check that the id is there or is an integer; the test on unique ids does that for each
// table.
int idOf(const Variant& record)
{
    return engine::lookup(record.asMap(), "id").asInt();
}

// Indexes a table by id. A later record with the same id replaces the earlier one, so duplicates
// cannot be seen in the map and have to be looked for in the list itself.
std::map<int, VariantMap> byId(const VariantList& table)
{
    std::map<int, VariantMap> records;
    for (const Variant& record : table)
        records[idOf(record)] = record.asMap();
    return records;
}

bool isReal(const Variant& value)
{
    return value.getType() == Type::Double || value.getType() == Type::Float;
}

// Checks that every key is present with its type; reports the record and key otherwise.
void expectKeys(const char* table, const VariantMap& record, const std::map<std::string, Type>& keys)
{
    // A missing key looks up as null, whose type matches none of the expected ones, so one
    // comparison catches both a missing key and a wrong type. Keys that are not listed are
    // ignored, which leaves optional keys to the single tests.
    for (const auto& [key, type] : keys) {
        const Variant& value = engine::lookup(record, key);
        EXPECT_EQ(value.getType(), type) << table << " " << engine::lookup(record, "id").asInt() << " key " << key;
    }
}

// Loads the six tables before each test, since gtest builds a new fixture object every time. A
// test may therefore use the maps freely without affecting the next one.
class MasterData : public ::testing::Test {
protected:
    void SetUp() override
    {
        items = readTable("items.plist");
        cats = readTable("cats.plist");
        friends = readTable("friends.plist");
        themes = readTable("themes.plist");
        kitties = readTable("kitties.plist");
        spots = readTable("spots.plist");
        // Only items, cats and friends are indexed here, because they are the tables other records
        // refer to by id.
        itemById = byId(items);
        catById = byId(cats);
        friendById = byId(friends);
    }

    // An unknown id gives false instead of failing, so the caller reports which record held the
    // bad reference. The lookup uses find because operator[] would insert an empty record and is
    // not allowed in a const method.
    bool isFood(int itemId) const
    {
        const auto found = itemById.find(itemId);
        return found != itemById.end() && engine::lookup(found->second, "type").asInt() == 1;
    }

    VariantList items, cats, friends, themes, kitties, spots;
    std::map<int, VariantMap> itemById, catById, friendById;
};

TEST_F(MasterData, EveryTableHasUniquePositiveIds)
{
    // Pointers keep the tables from being copied and let the loop recognise the themes table by
    // its address.
    const std::pair<const char*, const VariantList*> tables[] = {
        {"items", &items}, {"cats", &cats}, {"friends", &friends}, {"themes", &themes},
        {"kitties", &kitties}, {"spots", &spots}};
    for (const auto& [name, table] : tables) {
        // A table that could not be read and came back empty is caught here; otherwise the loops
        // over it in other tests would pass without checking anything.
        EXPECT_FALSE(table->empty()) << name;
        std::set<int> ids;
        for (const Variant& record : *table) {
            // These two checks stop the test at once, because the lines after them read the record
            // as a map and its id as an integer.
            ASSERT_EQ(record.getType(), Type::Map) << name;
            ASSERT_EQ(engine::lookup(record.asMap(), "id").getType(), Type::Integer) << name;
            const int id = idOf(record);
            // Theme 0 is the initial theme; every other id is positive.
            EXPECT_TRUE(id > 0 || (id == 0 && table == &themes)) << name << " id " << id;
            // The insert reports false when the id is already in the set, which is how a duplicate
            // shows up.
            EXPECT_TRUE(ids.insert(id).second) << name << " id " << id << " twice";
        }
    }
}

TEST_F(MasterData, ItemsHoldFoodsTheSilverBagHouseItemsAndOrdinaryItems)
{
    int houseItems = 0;
    int ordinaryItems = 0;
    for (const Variant& record : items) {
        const VariantMap& item = record.asMap();
        // Every item needs all these keys, including a chance of making a partner, even when it is
        // not a food.
        expectKeys("item", item,
                   {{"type", Type::Integer}, {"name", Type::String}, {"detail", Type::String},
                    {"filename", Type::String}, {"price", Type::Integer}, {"need_purchase", Type::Boolean},
                    {"be_friend_percentage", Type::Integer}});
        const int type = engine::lookup(item, "type").asInt();
        EXPECT_GT(engine::lookup(item, "price").asInt(), 0) << "item " << idOf(record);
        const int beFriend = engine::lookup(item, "be_friend_percentage").asInt();
        EXPECT_TRUE(beFriend >= 0 && beFriend <= 100) << "item " << idOf(record);
        // For a food the range narrows to 1 to 100, while other items may hold 0.
        if (type == 1) {
            EXPECT_GT(beFriend, 0) << "food " << idOf(record) << " never makes a partner";
        }
        // Item 11 is left out of the ordinary items, so it cannot by itself satisfy the check
        // below that at least one exists.
        if (type == 2)
            ++houseItems;
        else if (type != 1 && idOf(record) != 11)
            ++ordinaryItems;
    }
    EXPECT_TRUE(isFood(3)) << "item 3 is the food of the first-run grant";
    // The presence check has to come first and stop the test, because itemById[11] would otherwise
    // create an empty record and the checks would run on that.
    ASSERT_TRUE(itemById.count(11));
    EXPECT_TRUE(engine::lookup(itemById[11], "need_purchase").asBool()) << "item 11 turns gold into silver";
    EXPECT_NE(engine::lookup(itemById[11], "type").asInt(), 1);
    EXPECT_NE(engine::lookup(itemById[11], "type").asInt(), 2);
    EXPECT_GT(houseItems, 0);
    EXPECT_GT(ordinaryItems, 0);
}

TEST_F(MasterData, CatsAreCompleteAndReferToRealRecords)
{
    EXPECT_GE(cats.size(), 45u);
    std::map<int, int> perRarity;
    std::set<int> patterns;
    for (const Variant& record : cats) {
        const VariantMap& cat = record.asMap();
        const int id = idOf(record);
        // The depth of a cat is an integer, while the optional depth of a friend is a text, so the
        // two tables cannot share a key list.
        expectKeys("cat", cat,
                   {{"name", Type::String}, {"name2", Type::String}, {"character", Type::String},
                    {"rare", Type::Integer}, {"filename", Type::String}, {"atmosphere", Type::Integer},
                    {"close_cat_id", Type::Integer}, {"need_intimacy", Type::Integer},
                    {"need_exp", Type::Integer}, {"crop_min", Type::Integer}, {"crop_max", Type::Integer},
                    {"depth", Type::Integer}, {"friends", Type::List}, {"animation_pattern", Type::Integer},
                    {"frame_number", Type::Integer}});
        const int rare = engine::lookup(cat, "rare").asInt();
        EXPECT_TRUE(rare >= 1 && rare <= 5) << "cat " << id;
        ++perRarity[rare];
        // The close cat must be a cat of this same table; a value such as 0 for "none" would fail,
        // since no cat has that id.
        EXPECT_TRUE(catById.count(engine::lookup(cat, "close_cat_id").asInt())) << "cat " << id << " close cat";
        const int intimacy = engine::lookup(cat, "need_intimacy").asInt();
        EXPECT_TRUE(intimacy >= 1 && intimacy <= 30) << "cat " << id;
        EXPECT_GT(engine::lookup(cat, "atmosphere").asInt(), 0) << "cat " << id;
        EXPECT_GT(engine::lookup(cat, "need_exp").asInt(), 0) << "cat " << id;
        // Equal limits are allowed and mean a fixed crop.
        EXPECT_LE(engine::lookup(cat, "crop_min").asInt(), engine::lookup(cat, "crop_max").asInt()) << "cat " << id;
        EXPECT_GT(engine::lookup(cat, "depth").asInt(), 0) << "cat " << id;

        const VariantList& catFriends = engine::lookup(cat, "friends").asList();
        EXPECT_FALSE(catFriends.empty()) << "cat " << id << " brings no friend (the spot card shows the first)";
        // The percentages of a cat's own friends must stay below 100 in total. For example 60 + 39
        // = 99 passes and leaves 1, while 60 + 40 = 100 fails.
        int sum = 0;
        for (const Variant& entry : catFriends) {
            EXPECT_EQ(engine::lookup(entry.asMap(), "friend_id").getType(), Type::Integer) << "cat " << id;
            EXPECT_TRUE(friendById.count(engine::lookup(entry.asMap(), "friend_id").asInt())) << "cat " << id;
            EXPECT_EQ(engine::lookup(entry.asMap(), "percent").getType(), Type::Integer) << "cat " << id;
            sum += engine::lookup(entry.asMap(), "percent").asInt();
        }
        EXPECT_LT(sum, 100) << "cat " << id << " leaves no room for the spot's friends";

        // Pattern 1 plays frames up to 5, pattern 2 frames 1 to 7 around its loop, pattern 4
        // its loop and then frames 8 to 15; frame_number is the loop.
        const int pattern = engine::lookup(cat, "animation_pattern").asInt();
        const int frames = engine::lookup(cat, "frame_number").asInt();
        // Collects the patterns in use, so that the end of the test can require each of the five
        // to occur on some cat.
        patterns.insert(pattern);
        EXPECT_TRUE(pattern >= 0 && pattern <= 4) << "cat " << id;
        EXPECT_GE(frames, 2) << "cat " << id;
        if (pattern == 1 || pattern == 2) {
            EXPECT_EQ(frames, 5) << "cat " << id;
        }
        if (pattern == 4) {
            EXPECT_EQ(frames, 7) << "cat " << id;
        }
    }
    // Compares neighbouring rarities only, which is enough to show that the counts never rise from
    // 1 to 5. Equal counts pass, and a rarity without cats counts as 0.
    for (int rare = 1; rare < 5; ++rare)
        EXPECT_GE(perRarity[rare], perRarity[rare + 1]) << "rarity " << rare << " should be more common";
    EXPECT_EQ(patterns, (std::set<int>{0, 1, 2, 3, 4}));

    // Stops the test if the starter is missing, because catById[3] below would insert an empty
    // record.
    ASSERT_TRUE(catById.count(3)) << "cat 3 is the starter";
    EXPECT_EQ(engine::lookup(catById[3], "need_intimacy").asInt(), 1) << "the starter is friendly after its first catch";
    EXPECT_EQ(engine::lookup(catById[3], "rare").asInt(), 1);
}

TEST_F(MasterData, FriendsNameRealFoods)
{
    EXPECT_GE(friends.size(), 30u);
    // Ids need not run without gaps in general, but this range must be complete.
    for (int id = 25; id <= 30; ++id)
        EXPECT_TRUE(friendById.count(id)) << "friend " << id << " (the newest) is missing";
    int withDepth = 0;
    for (const Variant& record : friends) {
        const VariantMap& friendRecord = record.asMap();
        const int id = idOf(record);
        expectKeys("friend", friendRecord,
                   {{"name", Type::String}, {"rare", Type::Integer}, {"filename", Type::String},
                    {"character", Type::String}, {"favorite_foods", Type::List},
                    {"catch_percentage", Type::Integer}});
        // Friends use the same rarity range as cats, 1 to 5, and the spot lists are split by it.
        const int rare = engine::lookup(friendRecord, "rare").asInt();
        EXPECT_TRUE(rare >= 1 && rare <= 5) << "friend " << id;
        const int catchPercentage = engine::lookup(friendRecord, "catch_percentage").asInt();
        EXPECT_TRUE(catchPercentage >= 0 && catchPercentage <= 100) << "friend " << id;
        const VariantList& foods = engine::lookup(friendRecord, "favorite_foods").asList();
        EXPECT_FALSE(foods.empty()) << "friend " << id;
        // Each favourite must be an item of type 1. Only the type of its percentage is checked, so
        // these percentages need not add up to 100.
        for (const Variant& entry : foods) {
            EXPECT_EQ(engine::lookup(entry.asMap(), "item_id").getType(), Type::Integer) << "friend " << id;
            EXPECT_TRUE(isFood(engine::lookup(entry.asMap(), "item_id").asInt())) << "friend " << id;
            EXPECT_EQ(engine::lookup(entry.asMap(), "percent").getType(), Type::Integer) << "friend " << id;
        }
        // This key is optional: a friend without it passes, but one that has it must store a text.
        // The count makes sure that at least one friend does.
        const Variant& depth = engine::lookup(friendRecord, "depth");
        if (!depth.isNull()) {
            EXPECT_EQ(depth.getType(), Type::String) << "friend " << id;
            ++withDepth;
        }
    }
    EXPECT_GT(withDepth, 0);
}

TEST_F(MasterData, ThemesUnlockByFriendPresentOrItem)
{
    std::set<int> unlockingItems;
    bool initial = false;
    bool present = false;
    for (const Variant& record : themes) {
        const VariantMap& theme = record.asMap();
        const int id = idOf(record);
        expectKeys("theme", theme, {{"name", Type::String}, {"filename", Type::String}});
        // The house shows "house/HouseLayer<N>.csb" with N read from the third character on;
        // both theme lists hold every record, so every record needs a number there.
        const std::string filename = engine::lookup(theme, "filename").asString();
        // Stops here when the name is too short, because the search below starts at the third
        // character. A name of two characters would have no number to read.
        ASSERT_GT(filename.size(), 2u) << "theme " << id;
        // From the third character to the end only digits are allowed. With a name like "xx12" the
        // rest is "12" and passes, while "xx12b" fails on its last letter.
        EXPECT_EQ(filename.find_first_not_of("0123456789", 2), std::string::npos) << "theme " << id;

        // Both keys are needed for this kind, so a friend_id without a need_number does not count
        // and the theme then fails for having no way to unlock.
        const bool friendTyped = theme.count("friend_id") && theme.count("need_number");
        const bool itemTyped = theme.count("item_id") != 0;
        // Two booleans that differ mean exactly one is true, so a theme with both ways and a theme
        // with neither fail alike.
        EXPECT_NE(friendTyped, itemTyped) << "theme " << id << " must unlock one way";
        if (friendTyped)
            expectKeys("theme", theme, {{"friend_id", Type::Integer}, {"need_number", Type::Integer}});
        if (itemTyped)
            expectKeys("theme", theme, {{"item_id", Type::Integer}});
        if (friendTyped) {
            const int friendId = engine::lookup(theme, "friend_id").asInt();
            // A negative id stands for no friend, so there is nothing to look up and the needed
            // number is not checked.
            if (friendId >= 0) {
                EXPECT_TRUE(friendById.count(friendId)) << "theme " << id;
                EXPECT_GT(engine::lookup(theme, "need_number").asInt(), 0) << "theme " << id;
            }
            // Once found, the flag stays set through the remaining records. Only theme 37 can set
            // it, even if other themes have a negative friend_id.
            present = present || (id == 37 && friendId < 0);
        }
        if (itemTyped) {
            const int itemId = engine::lookup(theme, "item_id").asInt();
            // An item_id of 0 means that no item has to be bought, so it must not be looked up
            // among the items.
            if (itemId == 0) {
                initial = initial || id == 0;
            } else {
                // Stops before itemById[itemId], which would insert an empty record for an unknown
                // item. That record would then turn up in the loop over all items below.
                ASSERT_TRUE(itemById.count(itemId)) << "theme " << id;
                EXPECT_EQ(engine::lookup(itemById[itemId], "type").asInt(), 2) << "theme " << id;
                unlockingItems.insert(itemId);
            }
        }
    }
    EXPECT_TRUE(initial) << "theme 0 is the initial theme (item_id 0), the default of both settings";
    EXPECT_TRUE(present) << "theme 37 is the present theme (a negative friend_id)";
    // The reverse direction: each item of type 2 must be named by a theme, or buying it would
    // unlock nothing.
    for (const auto& [itemId, item] : itemById) {
        if (engine::lookup(item, "type").asInt() == 2) {
            EXPECT_TRUE(unlockingItems.count(itemId)) << "house item " << itemId << " unlocks no theme";
        }
    }
}

TEST_F(MasterData, EveryCatHasAKitty)
{
    const std::map<int, VariantMap> kittyById = byId(kitties);
    for (const auto& [id, cat] : catById) {
        // Has to stop the test, because at() throws when the id is missing.
        ASSERT_TRUE(kittyById.count(id)) << "cat " << id << " has no kitty";
        expectKeys("kitty", kittyById.at(id), {{"name", Type::String}, {"character", Type::String}});
    }
    // Every cat was found among the kitties above, so equal sizes mean that there is also no kitty
    // without a cat.
    EXPECT_EQ(kittyById.size(), catById.size());
}

TEST_F(MasterData, SpotRankListsSumToOneHundredPercent)
{
    EXPECT_EQ(spots.size(), 6u);
    std::set<int> catchable;
    for (const Variant& record : spots) {
        const VariantMap& spot = record.asMap();
        const int id = idOf(record);
        // Six records with ids from 1 to 6, together with the uniqueness checked in the first
        // test, mean that each of these ids is used exactly once.
        EXPECT_TRUE(id >= 1 && id <= 6) << "spot " << id;
        expectKeys("spot", spot, {{"name", Type::String}, {"detail", Type::String}});
        for (int rare = 1; rare <= 5; ++rare) {
            for (const char* kind : {"cats", "friends"}) {
                // Builds keys from cats_rank_1 to friends_rank_5, so every spot needs ten lists.
                const std::string key = std::string(kind) + "_rank_" + std::to_string(rare);
                const bool isCats = kind[0] == 'c';
                const char* idKey = isCats ? "cat_id" : "friend_id";
                const Variant& list = engine::lookup(spot, key);
                ASSERT_EQ(list.getType(), Type::List) << "spot " << id << " " << key;
                // An empty list must stop the test, because the last entry is needed for the draw
                // below.
                ASSERT_FALSE(list.asList().empty()) << "spot " << id << " " << key;
                // The sum is kept in whole tenths of a percent, so rounding errors of real numbers
                // cannot build up: 33.3 + 33.3 + 33.4 becomes 333 + 333 + 334 = 1000.
                long long tenths = 0;
                int last = 0;
                for (const Variant& entry : list.asList()) {
                    const VariantMap& map = entry.asMap();
                    EXPECT_EQ(engine::lookup(map, idKey).getType(), Type::Integer) << "spot " << id << " " << key;
                    const int ref = engine::lookup(map, idKey).asInt();
                    EXPECT_TRUE(isCats ? catById.count(ref) : friendById.count(ref)) << "spot " << id << " " << key;
                    const Variant& percent = engine::lookup(map, "percent");
                    EXPECT_TRUE(isReal(percent)) << "spot " << id << " " << key;
                    const double scaled = percent.asDouble() * 10.0;
                    // The small tolerance absorbs the inexact storage of decimals. 12.5 scales to
                    // 125 and passes, while 12.34 scales to 123.4 and is 0.4 away from a whole
                    // number.
                    EXPECT_NEAR(scaled, std::round(scaled), 1e-6) << "spot " << id << " " << key << ": one decimal";
                    // An entry of 0.0 would take up a place in the list without any share of the
                    // draw.
                    EXPECT_GT(std::round(scaled), 0.0) << "spot " << id << " " << key;
                    tenths += std::llround(scaled);
                    // After the loop this holds the id of the final entry, which the draw at the
                    // top of the range has to return.
                    last = ref;
                    if (isCats)
                        catchable.insert(ref);
                }
                EXPECT_EQ(tenths, 1000) << "spot " << id << " " << key;
                // The walk the game does (single precision) reaches the last entry at r = 1000.
                const int drawn = isCats
                                      ? tama::LandingDraw::catIdFor(spot, {{"rare", rare}, {"close_cat_id", 0}}, 1000)
                                      : tama::LandingDraw::friendIdFromSpot(spot, rare, 1000);
                // A sum of exactly 1000 tenths is not enough by itself, because adding the shares
                // in single precision could end just short of the drawn number. Running the game's
                // own draw shows that it still lands on the final entry.
                EXPECT_EQ(drawn, last) << "spot " << id << " " << key;
            }
        }
    }
    // Checked after all spots, since a cat needs a place in just one list of one spot.
    for (const auto& [catId, cat] : catById)
        EXPECT_TRUE(catchable.count(catId)) << "cat " << catId << " lands at no spot";
}

} // namespace
