/*
 * Gives each test a private temporary directory and points the long-lived singletons at new
 * databases inside it. SetUp fixes the writable path first, lets the singletons be created over
 * throw-away databases, then opens the test's own databases and loads the shipped tables. Because
 * GameData and UserData outlive a test, their state is reloaded or reset here instead of being
 * rebuilt. TearDown closes both databases before it deletes the directory that holds them.
 */
#include "GameDataFixture.h"

#include "data/SaveBackup.h"

#include <store/StoreInventory.h>

#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/io/Plist.h>
#include <engine/scene/Director.h>

#include <cstdlib>
#include <filesystem>

void declareTestStoreAssets()
{
    store::StoreAssets assets;
    assets.currencies.push_back({"銀の魚", "", "currency_silver"});
    assets.currencies.push_back({"金の魚", "", "currency_gold"});
    for (int id = 1; id <= 20; ++id)
        assets.goods.push_back({"item", "", "item_" + std::to_string(id)});
    ASSERT_TRUE(store::StoreInventory::getInstance().initialize(assets));
}

std::string GameDataFixture::shippedDataDirectory()
{
    return std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja";
}

void GameDataFixture::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-data-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern holds the real path afterwards.
    // If it fails, m_directory stays empty and TearDown, which googletest still runs, removes
    // nothing.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_directory = pattern + "/";

    engine::FileUtils::getInstance().setWritablePath(m_directory);
    // Exports run without waiting for the file system to settle: tests never sleep.
    tama::SaveBackup::setPause({});

    // The singletons give the first-run grant when they are created: let that happen once, into
    // a throw-away save, so every test starts from the same point whatever ran before it.
    static const bool created = [this] {
        // Runs in the first SetUp of the process only, so these two files sit in that test's
        // directory and go away with it.
        engine::KeyValueStore::getInstance().open(m_directory + "bootstrap.sqlite");
        store::StoreInventory::getInstance().open(m_directory + "bootstrap-store.sqlite");
        tama::GameData::getInstance();
        tama::UserData::getInstance();
        return true;
    }();
    (void)created;

    ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite"));
    ASSERT_TRUE(store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite"));
    declareTestStoreAssets();

    m_gameData = tama::GameData::getInstance();
    // Loaded again for every test, since an earlier one may have replaced the tables in the shared
    // GameData.
    m_gameData->loadTables(shippedDataDirectory());
    m_userData = tama::UserData::getInstance();
    m_userData->resetRunState();
}

void GameDataFixture::TearDown()
{
    engine::Director::getInstance().reset();
    engine::KeyValueStore::getInstance().close();
    store::StoreInventory::getInstance().close();
    engine::FileUtils::getInstance().setWritablePath("");
    if (!m_directory.empty())
        std::filesystem::remove_all(m_directory);
}

void GameDataFixture::loadTables(const engine::VariantList& cats, const engine::VariantList& spots,
                                 const engine::VariantList& items, const engine::VariantList& friends,
                                 const engine::VariantList& themes)
{
    const std::string directory = m_directory + "tables";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files.createDirectory(directory));
    auto write = [&](const char* name, const engine::VariantList& table) {
        ASSERT_TRUE(files.writeStringToFile(engine::toXmlPlist(engine::Variant(table)), directory + "/" + name));
    };
    write("cats.plist", cats);
    write("spots.plist", spots);
    write("items.plist", items);
    write("friends.plist", friends);
    write("themes.plist", themes);
    // No parameter feeds this table, so it is empty whenever a test supplies its own data.
    write("kitties.plist", {});
    m_gameData->loadTables(directory);
}

void GameDataFixture::stepFrame()
{
    engine::Director::getInstance().step(1.0f / 60.0f);
}
