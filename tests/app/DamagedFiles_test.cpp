// A game whose own files (the master data) are damaged does not start: the player reads, in the
// player's language, that the game should be installed again, and the save stays exactly as it
// was, whatever happens during the run (time passing, the background, the foreground).
#include "AppFixture.h"

#include "launch/AppDelegate.h"
#include "app/DamagedFilesLayer.h"
#include "launch/IntroScene.h"

#include <engine/io/KeyValueStore.h>
#include <engine/media/AudioEngine.h>
#include <engine/text/Label.h>
#include <host/HostBridge.h>
#include <host/RecordingHost.h>
#include <store/StoreInventory.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readWhole(const fs::path& path)
{
    // Binary mode keeps the bytes as they are, so half the size is really half the file. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWhole(const fs::path& path, const std::string& bytes)
{
    // Replaces the whole content; the temporary stream closes at the end of the statement, so the
    // file is complete before the tables are loaded from it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test loads a damaged copy of the master data, takes a snapshot of the save, launches the
// game and compares the snapshot with the save afterwards.
class DamagedFilesTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        platform::HostBridge::getInstance().setHost(std::make_unique<platform::RecordingHost>());
        engine::AudioEngine::getInstance().useRecordingBackend();
        // A save in the middle of a game: a cat fishing in field 1 and a friend beside it.
        engine::KeyValueStore& save = engine::KeyValueStore::getInstance();
        // Marks the save as one already begun; the fresh install test takes this key away again.
        save.setBoolForKey("init", true);
        save.setBoolForKey("tutorial", true);
        save.setIntegerForKey("field1_seed", 3);
        save.setIntegerForKey("field1_atmosphere", 60);
        // Ten seconds before the fixture's start time of 1798020000.
        save.setStringForKey("field1_update_time", "1798019990");
        save.setIntegerForKey("field2_seed", 3);
        save.setIntegerForKey("field2_cat", 1);
        save.setIntegerForKey("field2_friend_id", 3);
        save.setStringForKey("field2_friend_coming_time", "1798019000");
        // The friend came 1000 s before the start time and stays 9000 s, so 8000 s are left and
        // the visit is not over when the game launches.
        save.setIntegerForKey("field2_friend_staying_seconds", 9000);
        save.setIntegerForKey("crop3_number", 4);
        userData->addSilver(321);
        userData->addItemNumber(3, 2);
    }
    void TearDown() override
    {
        // Loads the shipped tables again, because the last ones loaded may come from a damaged
        // copy in the temporary directory.
        gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
        platform::HostBridge::getInstance().setHost(nullptr);
        AppFixture::TearDown();
    }

    // Everything saved: every key with its stored value, and the balances the game keeps.
    std::map<std::string, std::string> saveContent()
    {
        engine::KeyValueStore& save = engine::KeyValueStore::getInstance();
        std::map<std::string, std::string> content;
        for (const std::string& key : save.getAllKeys()) {
            const engine::Variant value = save.getValueForKey(key);
            // The type goes in front of the value, so a number 3 rewritten as the text "3" counts
            // as a change.
            content[key] = std::to_string(static_cast<int>(value.getType())) + ":" + value.asString();
        }
        // The inventory as stored (what the store declares depends on the master data).
        sqlite3* inventory = nullptr;
        // Opened for reading only, so that taking the snapshot cannot alter what it measures. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(sqlite3_open_v2((m_directory + "StoreInventory.sqlite").c_str(), &inventory, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        // Receipts count only by being there; the constant 0 gives both queries the same two
        // columns for the loop below.
        for (const char* sql : {"SELECT item_id, balance FROM balances", "SELECT id, 0 FROM receipts"}) {
            sqlite3_stmt* rows = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(inventory, sql, -1, &rows, nullptr), SQLITE_OK) << sql;
            while (sqlite3_step(rows) == SQLITE_ROW)
                content[std::string("inventory ") + reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
                    std::to_string(sqlite3_column_int64(rows, 1));
            // The statement has to be finalized before the database is closed, or sqlite3_close
            // refuses with SQLITE_BUSY.
            sqlite3_finalize(rows);
        }
        sqlite3_close(inventory);
        return content;
    }

    // A copy of the shipped master data with one file changed by `damage`.
    std::string damagedCopy(const std::string& file, const std::function<void(const fs::path&)>& damage)
    {
        const fs::path copy = fs::path(m_directory) / "data-ja";
        // The test calls this once per case, and fs::copy reports an error for files that already
        // exist. Removing the copy also undoes the damage of the case before.
        fs::remove_all(copy);
        fs::copy(fs::path(NYAMORI_SOURCE_DIR) / "assets" / "data-ja", copy, fs::copy_options::recursive);
        damage(copy / file);
        return copy.string();
    }
};

TEST_F(DamagedFilesTest, TheShippedMasterDataIsWhole)
{
    // The counterpart of the damage cases: if whole files were reported too, finding a damaged one
    // would prove nothing.
    gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
    EXPECT_TRUE(gameData->getDamagedTables().empty());
}

TEST_F(DamagedFilesTest, AnyDamagedTableStopsTheStartAndLeavesTheSaveAsItWas)
{
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    // The six kinds cover a file that breaks off, one without content, three well-formed lists or
    // dictionaries of the wrong shape, and one that is gone. With six files this makes 36
    // launches.
    const Damage damages[] = {
        {"cut in half", [](const fs::path& file) {
             const std::string bytes = readWhole(file);
             writeWhole(file, bytes.substr(0, bytes.size() / 2));
         }},
        {"empty", [](const fs::path& file) { writeWhole(file, ""); }},
        {"a dictionary instead of a list",
         [](const fs::path& file) {
             writeWhole(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>id</key>"
                              "<integer>1</integer></dict></plist>\n");
         }},
        {"a list of texts",
         [](const fs::path& file) {
             writeWhole(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                              "<string>1</string><string>2</string></array></plist>\n");
         }},
        {"an empty list",
         [](const fs::path& file) {
             writeWhole(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array/></plist>\n");
         }},
        {"missing", [](const fs::path& file) { fs::remove(file); }},
    };
    const char* const files[] = {"items.plist", "cats.plist",    "friends.plist",
                                 "themes.plist", "kitties.plist", "spots.plist"};
    int language = 0;
    for (const char* file : files) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(file) + " " + damage.name);
            // Runs 1, 2, 3, 1 and so on, so each file meets each of the three languages twice.
            language = language % 3 + 1;
            engine::KeyValueStore::getInstance().setIntegerForKey("language_code", language);
            gameData->loadTables(damagedCopy(file, damage.apply));
            // Exactly the changed file may be named; the five whole ones beside it must not be.
            ASSERT_EQ(gameData->getDamagedTables(), std::vector<std::string>{file});
            // Taken after the language is written and before the launch, so any difference comes
            // from the run itself.
            const std::map<std::string, std::string> before = saveContent();

            AppDelegate app(false);
            // Clears away the scene of the case before, so the screen found below belongs to this
            // launch.
            director.reset();
            ASSERT_TRUE(app.applicationDidFinishLaunching());
            EXPECT_TRUE(app.hasDamagedFiles());
            // Gives anything that works by time the chance to write to the save, both before and
            // after the trip to the background.
            stepSeconds(5.0);
            app.enterBackground();
            app.enterForeground();
            stepSeconds(2.0);

            engine::Scene* running = director.getRunningScene();
            ASSERT_NE(running, nullptr);
            ASSERT_FALSE(running->getChildren().empty());
            // The cast gives null for any other layer, the intro included.
            auto* screen = dynamic_cast<DamagedFilesLayer*>(running->getChildren().front().get());
            ASSERT_NE(screen, nullptr) << "the intro must not run";
            auto* message = dynamic_cast<engine::Label*>(screen->getChildByName(DamagedFilesLayer::kMessageName));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->getString(), DamagedFilesLayer::text(language));
            // Compared while the application is still up, after every step of the run.
            EXPECT_EQ(saveContent(), before);
            app.shutdown();
        }
    }
    // The good files back: the cat is still fishing in field 1, the friend still beside field 2.
    gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
    // Read through userData this time, to show that the save is not only unchanged but still
    // usable once the tables are whole.
    EXPECT_EQ(userData->getSeedIdForField(1), 3);
    EXPECT_EQ(userData->getFriendId(2), 3);
    EXPECT_EQ(userData->getSilver(), 321);
}

TEST_F(DamagedFilesTest, AFreshInstallWithDamagedFilesGetsNoFirstRunGrant)
{
    // Without this key the save looks like a first run. It has to go before the snapshot, or its
    // absence would itself count as a change.
    engine::KeyValueStore::getInstance().deleteValueForKey("init");
    gameData->loadTables(damagedCopy("cats.plist", [](const fs::path& file) { fs::remove(file); }));
    const std::map<std::string, std::string> before = saveContent();
    AppDelegate app(false);
    director.reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    stepSeconds(3.0);
    EXPECT_EQ(saveContent(), before);
    // The snapshot would show the key as well; this names the one that matters, since the start
    // must not be recorded as a completed first run.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey("init"));
    app.shutdown();
}

TEST_F(DamagedFilesTest, TheMessageSpeaksEachLanguage)
{
    // The texts are asked for by code directly, so neither a launch nor the saved language plays a
    // part.
    EXPECT_NE(DamagedFilesLayer::text(1), DamagedFilesLayer::text(2));
    EXPECT_NE(DamagedFilesLayer::text(2), DamagedFilesLayer::text(3));
    EXPECT_EQ(DamagedFilesLayer::text(7), DamagedFilesLayer::text(1)) << "any other code is Japanese";
}

} // namespace
