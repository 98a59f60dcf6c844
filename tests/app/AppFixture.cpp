/*
 * Builds and takes down the world that each app test runs in. The order in SetUp() matters: the
 * writable path and the databases come before the singletons that use them, and the scene starts
 * last, once data, clock and time zone are in place. The singletons outlive a single test, so
 * their state is reset by hand. TearDown() closes both databases before it deletes the directory
 * that holds them.
 */
#include "AppFixture.h"

#include "data/SaveBackup.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

// ASSERT_TRUE leaves only this function when it fails, so SetUp() carries on afterwards.
void declareStoreAssets()
{
    store::StoreAssets assets;
    assets.currencies.push_back({"銀の魚", "", "currency_silver"});
    assets.currencies.push_back({"金の魚", "", "currency_gold"});
    for (int id = 1; id <= 20; ++id)
        assets.goods.push_back({"item", "", "item_" + std::to_string(id)});
    ASSERT_TRUE(store::StoreInventory::getInstance().initialize(assets));
}

} // namespace

void AppFixture::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-app-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters, so it needs the string's own
    // writable buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_directory = pattern + "/";
    engine::FileUtils::getInstance().setWritablePath(m_directory);
    // Exports run without waiting for the file system to settle: tests never sleep.
    tama::SaveBackup::setPause({});

    // The singletons give the first-run grant when they are created: let that happen once, into
    // a throw-away save, so that every test starts from the same point.
    static const bool created = [this] {
        // Runs for the first test of the process only; the opens further down then switch both
        // stores to that test's real files.
        engine::KeyValueStore::getInstance().open(m_directory + "bootstrap.sqlite");
        store::StoreInventory::getInstance().open(m_directory + "bootstrap-store.sqlite");
        tama::GameData::getInstance();
        tama::UserData::getInstance();
        return true;
    }();
    (void)created;

    ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite"));
    ASSERT_TRUE(store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite"));
    declareStoreAssets();

    gameData = tama::GameData::getInstance();
    gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
    gameData->setDateString("");
    gameData->setTimeDiff(0);
    userData = tama::UserData::getInstance();
    userData->resetRunState();

    // The value is copied because setenv may invalidate the pointer. The flag tells an unset
    // variable from an empty one.
    if (const char* zone = std::getenv("TZ")) {
        m_hadTimeZone = true;
        m_previousTimeZone = zone;
    }
    // POSIX counts the offset westwards, so -9 means nine hours ahead of UTC.
    setTimeZone("JST-9");

    engine::Clock::getInstance().setFixedTime(kStartTime);
    director.reset();
    scene = engine::Scene::create();
    director.runWithScene(scene);
}

void AppFixture::TearDown()
{
    director.reset();
    engine::Clock::getInstance().useRealTime();
    if (m_hadTimeZone)
        ::setenv("TZ", m_previousTimeZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    engine::KeyValueStore::getInstance().close();
    store::StoreInventory::getInstance().close();
    engine::FileUtils::getInstance().setWritablePath("");
    // TearDown() also runs after a failed SetUp(), and the path is still empty if no directory was
    // made.
    if (!m_directory.empty())
        std::filesystem::remove_all(m_directory);
}

void AppFixture::stepSeconds(double seconds)
{
    constexpr float kFrame = 1.0f / 60.0f;
    // Rounds to whole frames: 0.1 s gives 6, and less than half a frame gives none.
    const long frames = std::lround(seconds * 60.0);
    for (long i = 0; i < frames; ++i)
        director.step(kFrame);
}

void AppFixture::setTimeZone(const char* zone)
{
    ::setenv("TZ", zone, 1);
    ::tzset();
}
