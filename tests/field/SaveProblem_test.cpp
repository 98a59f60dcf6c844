// A data directory the game cannot write: the game keeps running with everything saved before,
// tells the player once, in the player's language, and leaves the directory as it was.
#include "ScreenFixture.h"

#include "WithoutFileOverride.h"

#include "app/AlertLayer.h"
#include "launch/SaveProblemNotice.h"
#include "data/UserData.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"

#include <engine/io/KeyValueStore.h>
#include <engine/io/StorageFailure.h>
#include <engine/scene/Scene.h>
#include <store/StoreInventory.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the game with the notice listening for storage failures, and can turn the data directory
// read-only in the middle of a test. The notice keeps its shown flag in static state, so both
// set-up and tear-down reset it; a notice shown in one test would otherwise silence the next.
class SaveProblemTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        SaveProblemNotice::reset();
        SaveProblemNotice::install();
    }
    void TearDown() override
    {
        // A test that stopped halfway may still hold the override object and leave the directory
        // read-only. Both are undone here, before the base class tears down. The error code form
        // of the call does not throw when the change fails.
        m_permissionsBind.reset();
        std::error_code ec;
        fs::permissions(m_directory, fs::perms::owner_all, ec);
        engine::StorageFailure::setListener({});
        SaveProblemNotice::reset();
        ScreenFixture::TearDown();
    }

    // Reopens both stores from the data directory as a new start would, now read-only.
    void restartReadOnly()
    {
        // Both stores close while the directory is still writable, so that the opening below is
        // the first access under the new permissions.
        engine::KeyValueStore::getInstance().close();
        store::StoreInventory::getInstance().close();
        // Read and search remain and write goes: files already in the directory can still be found
        // and opened, but none can be created, renamed or removed there.
        fs::permissions(m_directory, fs::perms::owner_read | fs::perms::owner_exec);
        m_permissionsBind = std::make_unique<WithoutFileOverride>();
        // The results of opening are not checked here; the test judges by the values it reads
        // back.
        engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite");
        store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite");
    }

    // Looks only at the direct children of the running scene, not deeper in the tree.
    std::vector<AlertLayer*> alerts() const
    {
        std::vector<AlertLayer*> found;
        for (const auto& child : director.getRunningScene()->getChildren())
            if (auto* layer = dynamic_cast<AlertLayer*>(child.get()))
                found.push_back(layer);
        return found;
    }

    // Null except while a test has the directory read-only.
    std::unique_ptr<WithoutFileOverride> m_permissionsBind;
};

TEST_F(SaveProblemTest, AReadOnlyDataDirectoryIsToldOnceAndTheGamePlaysOn)
{
    userData->addCatCropNumber(3, 2);
    const int silver = userData->getSilver();
    const int crops = userData->getCatCropNumber(3);
    restartReadOnly();
    EXPECT_EQ(userData->getSilver(), silver) << "what was saved is there";
    EXPECT_EQ(userData->getCatCropNumber(3), crops);

    enterMainScene();
    stepSeconds(1.0);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().front()->getMessage(), SaveProblemNotice::text(1));
    EXPECT_TRUE(SaveProblemNotice::hasShown());

    // Every later refusal of the run stays quiet.
    userData->addSilver(10);
    // Reported directly, so the check does not depend on the silver change above being refused.
    engine::StorageFailure::report("again");
    stepSeconds(1.0);
    ASSERT_EQ(alerts().size(), 1u);
    alerts().front()->removeFromParent();

    // The run goes on in memory: planting works and its changes read back.
    FieldSprite* field = mainScene->getFieldLayer()->getFieldByTag(1);
    const engine::Vec2 point = field->getParent()->convertToWorldSpace(field->getPosition());
    // The first tap opens the seed popup, the tap on Node1 picks a seed, and the second tap on the
    // same point plants it.
    tap(point);
    engine::Node* popup = mainScene->getChildByName("SeedPopayer");
    ASSERT_NE(popup, nullptr);
    tap(centreOf(popup->findChildRecursive("Node1")));
    tap(point);
    EXPECT_GE(userData->getSeedIdForField(1), 1);
    EXPECT_EQ(userData->getSilver(), silver + 10);

    // On disk nothing moved: the next start with a writable directory finds the old save.
    m_permissionsBind.reset();
    fs::permissions(m_directory, fs::perms::owner_all);
    // The stores close only after the directory is writable again. If closing wrote the run's
    // changes out, the checks below would find the extra 10 silver and the planted seed.
    engine::KeyValueStore::getInstance().close();
    store::StoreInventory::getInstance().close();
    ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite"));
    ASSERT_TRUE(store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite"));
    EXPECT_EQ(userData->getSilver(), silver);
    EXPECT_EQ(userData->getSeedIdForField(1), 0);
    EXPECT_EQ(userData->getCatCropNumber(3), crops);
    for (const auto& entry : fs::directory_iterator(m_directory))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

TEST_F(SaveProblemTest, TheNoticeSpeaksThePlayersLanguage)
{
    const std::string texts[] = {SaveProblemNotice::text(1), SaveProblemNotice::text(2), SaveProblemNotice::text(3)};
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_NE(texts[1], texts[2]);
    EXPECT_EQ(SaveProblemNotice::text(0), texts[0]) << "any other code is Japanese";
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE(language);
        // The notice appears once per run, so every language needs it reset and installed again.
        SaveProblemNotice::reset();
        SaveProblemNotice::install();
        userData->setLanguageCode(language);
        // A fresh scene each round leaves the previous language's alert behind with the old scene,
        // so the count below is one again.
        enterMainScene();
        engine::StorageFailure::report("test");
        stepSeconds(0.5);
        ASSERT_EQ(alerts().size(), 1u);
        // Language codes start at 1 and the array at 0: code 2 is compared with texts[1].
        EXPECT_EQ(alerts().front()->getMessage(), texts[language - 1]);
        // Kept as build/screens/save-problem-<language>.png to look at.
        shoot("save-problem-" + std::to_string(language) + ".png");
    }
}

// A store that had to be set aside (damaged) or cannot be opened at all is told in the game too,
// each in its own words; what the stores did about it is theirs (engine and store tests).
TEST_F(SaveProblemTest, AStoreSetAsideOrUnopenableIsTold)
{
    using Problem = SaveProblemNotice::Problem;
    struct Case {
        const char* what;
        const char* file;      // in the data directory
        bool directory;        // a folder in its place, else bytes that are no database
        Problem told;
    };
    const Case cases[] = {
        {"a damaged save", "UserDefault.sqlite", false, Problem::SaveSetAside},
        {"a damaged inventory", "StoreInventory.sqlite", false, Problem::InventorySetAside},
        {"a save that cannot be opened", "UserDefault.sqlite", true, Problem::CannotOpen},
        {"an inventory that cannot be opened", "StoreInventory.sqlite", true, Problem::CannotOpen},
    };
    int language = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        language = language % 3 + 1;
        userData->setLanguageCode(language);
        SaveProblemNotice::reset();
        SaveProblemNotice::install();
        engine::KeyValueStore::getInstance().close();
        store::StoreInventory::getInstance().close();
        const std::string path = m_directory + c.file;
        fs::remove_all(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        if (c.directory)
            fs::create_directory(path);
        else
            std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
        engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite");
        store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite");
        userData->setLanguageCode(language);

        enterMainScene();
        stepSeconds(1.0);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts().front()->getMessage(), SaveProblemNotice::text(c.told, language));
        shoot(std::string("save-problem-") + c.file + (c.directory ? "-unopenable" : "-set-aside") + ".png");

        engine::KeyValueStore::getInstance().close();
        store::StoreInventory::getInstance().close();
        fs::remove_all(path);
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite"));
        ASSERT_TRUE(store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite"));
    }
    for (Problem problem : {Problem::CannotWrite, Problem::CannotOpen, Problem::SaveSetAside, Problem::InventorySetAside})
        for (int language = 1; language <= 3; ++language)
            EXPECT_FALSE(SaveProblemNotice::text(problem, language).empty());
}

// Problems reported before the alert can come share one alert; a later one gets its own.
TEST_F(SaveProblemTest, ProblemsReportedTogetherShareOneAlert)
{
    using Problem = SaveProblemNotice::Problem;
    SaveProblemNotice::report(Problem::SaveSetAside);
    SaveProblemNotice::report(Problem::InventorySetAside);
    enterMainScene();
    stepSeconds(1.0);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().front()->getMessage(),
              SaveProblemNotice::text(Problem::SaveSetAside, 1) + "\n\n" + SaveProblemNotice::text(Problem::InventorySetAside, 1));
    alerts().front()->removeFromParent();
    SaveProblemNotice::report(Problem::InventorySetAside);
    stepSeconds(1.0);
    EXPECT_TRUE(alerts().empty()) << "told once";
    engine::StorageFailure::report("a refused write");
    stepSeconds(1.0);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().front()->getMessage(), SaveProblemNotice::text(1));
}

} // namespace
