// Every language ships its own copy of the master data. Only the texts a screen shows may differ
// from the Japanese tables: ids, numbers, file names and the order of the records are the same,
// so a save reads the same in every language. A table or record a translation lacks is taken
// from the Japanese tables.
#include "GameDataFixture.h"

#include <engine/core/Variant.h>
#include <engine/io/FileUtils.h>
#include <engine/io/Plist.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using engine::Variant;
using engine::VariantList;
using engine::VariantMap;

namespace {

const char* const kTables[] = {"cats.plist", "friends.plist", "items.plist",
                               "kitties.plist", "spots.plist", "themes.plist"};

// The player-facing texts of each table: the only values a translation changes.
const std::map<std::string, std::set<std::string>> kTextFields = {
    {"cats.plist", {"name", "name2", "character"}},
    {"friends.plist", {"name", "character", "depth"}},
    {"items.plist", {"name", "detail"}},
    {"kitties.plist", {"name", "character"}},
    {"spots.plist", {"name", "detail"}},
    {"themes.plist", {"name"}},
};

const char* const kTranslations[] = {"data-zh-tw", "data-zh-cn", "data-en"};

VariantList readShipped(const std::string& directory, const char* table)
{
    return engine::FileUtils::getInstance().getValueListFromFile(std::string(NYAMORI_SOURCE_DIR) + "/assets/" +
                                                                 directory + "/" + table);
}

// Hiragana and katakana (the middle dot aside, which Chinese texts use too): a translated text
// holding them was left in Japanese.
bool holdsKana(const std::string& text)
{
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if (b0 != 0xE3)
            continue;
        const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        if (code >= 0x3041 && code <= 0x30FA)
            return true;
    }
    return false;
}

TEST(LanguageData, EveryTranslationKeepsTheRecordsAndChangesOnlyTexts)
{
    for (const char* directory : kTranslations) {
        for (const char* table : kTables) {
            SCOPED_TRACE(std::string(directory) + "/" + table);
            const VariantList japanese = readShipped("data-ja", table);
            const VariantList translated = readShipped(directory, table);
            ASSERT_FALSE(japanese.empty());
            ASSERT_EQ(translated.size(), japanese.size());
            const std::set<std::string>& texts = kTextFields.at(table);
            for (std::size_t i = 0; i < japanese.size(); ++i) {
                const VariantMap& ja = japanese[i].asMap();
                const VariantMap& own = translated[i].asMap();
                const int id = engine::lookup(ja, "id").asInt();
                SCOPED_TRACE("id " + std::to_string(id));
                ASSERT_EQ(own.size(), ja.size());
                for (const auto& [key, value] : ja) {
                    const Variant& mine = engine::lookup(own, key);
                    if (texts.count(key) == 0) {
                        EXPECT_EQ(mine, value) << key;
                        continue;
                    }
                    ASSERT_EQ(mine.getType(), Variant::Type::String) << key;
                    EXPECT_FALSE(mine.asString().empty()) << key;
                    EXPECT_FALSE(holdsKana(mine.asString())) << key << ": " << mine.asString();
                }
            }
        }
    }
}

TEST(LanguageData, LanguageCodesNameTheirDirectories)
{
    const struct {
        int code;
        const char* directory;
    } cases[] = {{1, "data-ja"}, {2, "data-zh-tw"}, {3, "data-zh-cn"}, {4, "data-en"}, {0, "data-ja"}, {-3, "data-ja"}, {99, "data-ja"}};
    for (const auto& c : cases)
        EXPECT_EQ(tama::GameData::getDataDirectory(c.code), c.directory) << c.code;
}

class LanguageDataLoading : public GameDataFixture {
protected:
    // Writes tables into <temporary>/<directory>/.
    void write(const std::string& directory, const char* table, const VariantList& records)
    {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        ASSERT_TRUE(files.createDirectory(m_directory + directory));
        ASSERT_TRUE(files.writeStringToFile(engine::toXmlPlist(Variant(records)), m_directory + directory + "/" + table));
    }

    static VariantMap cat(int id, const char* name, int rare)
    {
        return {{"id", id}, {"name", name}, {"rare", rare}};
    }
};

TEST_F(LanguageDataLoading, MissingTablesAndRecordsFallBackToJapanese)
{
    write("data-ja", "cats.plist", {cat(1, "ちゃとら", 1), cat(2, "しろねこ", 2), cat(3, "みけねこ", 3)});
    write("data-ja", "items.plist", {VariantMap{{"id", 1}, {"type", 1}, {"name", "にぼし"}}});
    // The translation lacks cat 2, holds the others out of order and has no items at all.
    write("data-xx", "cats.plist", {cat(3, "Calico", 3), cat(1, "Ginger Tabby", 1)});

    m_gameData->loadTables(m_directory + "data-xx");

    const VariantList cats = m_gameData->getCats();
    ASSERT_EQ(cats.size(), 3u);
    EXPECT_EQ(engine::lookup(cats[0].asMap(), "name").asString(), "Ginger Tabby");
    EXPECT_EQ(engine::lookup(cats[1].asMap(), "name").asString(), "しろねこ");
    EXPECT_EQ(engine::lookup(cats[2].asMap(), "name").asString(), "Calico");
    EXPECT_EQ(m_gameData->getCatOrder(3), 2);
    EXPECT_EQ(engine::lookup(m_gameData->getItemData(1), "name").asString(), "にぼし");
    EXPECT_EQ(m_gameData->getFoods().size(), 1u);
}

TEST_F(LanguageDataLoading, ADamagedTranslationGivesWayAndDamagedJapaneseTablesStopTheStart)
{
    for (const char* table : kTables)
        write("data-ja", table, {cat(1, "ちゃとら", 1)});
    for (const char* table : kTables)
        write("data-xx", table, {cat(1, "Ginger Tabby", 1)});
    // A translated table cut short: the Japanese one stands in, and the data is whole.
    engine::FileUtils::getInstance().writeStringToFile("<?xml version=\"1.0\"?><plist><array><dict>",
                                                       m_directory + "data-xx/cats.plist");
    m_gameData->loadTables(m_directory + "data-xx");
    EXPECT_EQ(engine::lookup(m_gameData->getCatData(1), "name").asString(), "ちゃとら");
    EXPECT_EQ(engine::lookup(m_gameData->getItemData(1), "name").asString(), "Ginger Tabby");
    EXPECT_TRUE(m_gameData->getDamagedTables().empty());
    // The Japanese table a translation stands on cut short: the start stops, whatever the
    // translation holds.
    write("data-xx", "cats.plist", {cat(1, "Ginger Tabby", 1)});
    engine::FileUtils::getInstance().writeStringToFile("", m_directory + "data-ja/spots.plist");
    m_gameData->loadTables(m_directory + "data-xx");
    EXPECT_EQ(m_gameData->getDamagedTables(), std::vector<std::string>{"spots.plist"});
}

TEST_F(LanguageDataLoading, InitLoadsThePlayersLanguage)
{
    // init() searches the resource tree: here a "res" that is the source tree's assets.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string savedRoot = files.getResourceRoot();
    const std::vector<std::string> savedPaths = files.getSearchPaths();
    ASSERT_TRUE(files.createDirectory(m_directory + "root"));
    std::filesystem::create_directory_symlink(std::string(NYAMORI_SOURCE_DIR) + "/assets", m_directory + "root/res");
    files.setResourceRoot(m_directory + "root");
    const struct {
        int code;
        const char* name;
        const char* spot;
    } cases[] = {{1, "ちゃとら", "ひだまり池"}, {2, "橘虎斑", "暖陽池"}, {3, "橘猫", "暖阳池"}, {4, "Ginger Tabby", "Sunny Pond"}, {7, "ちゃとら", "ひだまり池"}};
    for (const auto& c : cases) {
        m_userData->setLanguageCode(c.code);
        m_gameData->init();
        EXPECT_EQ(engine::lookup(m_gameData->getCatData(1), "name").asString(), c.name) << c.code;
        EXPECT_EQ(engine::lookup(m_gameData->getSpotData(1), "name").asString(), c.spot) << c.code;
        EXPECT_EQ(m_gameData->getCats().size(), 45u) << c.code;
    }
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedPaths);
}

} // namespace
