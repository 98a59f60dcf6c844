/*
 * Drives the application object through launch, background and foreground and checks what reaches
 * the host, the audio engine, the store and the director. The first group runs without a window
 * and reads the calls kept by a recording host. The second opens a real window and checks which
 * host is installed and how long it stays. Tests that launch reset the director first, so the
 * scene they find is the one the launch put there.
 */
#include "AppFixture.h"

#include "launch/AppDelegate.h"
#include "app/BaseLayer.h"
#include "launch/IntroScene.h"
#include "protocol/Settings.h"
#include "data/Localization.h"

#include <engine/media/AudioEngine.h>
#include <engine/app/GLView.h>
#include <host/DesktopHost.h>
#include <host/HostBridge.h>
#include <host/HostMethods.h>
#include <host/RecordingHost.h>
#include <store/StoreInventory.h>
#include <store/StoreMarket.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::HostBridge;
using platform::RecordingHost;

class AppDelegateTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        auto owned = std::make_unique<RecordingHost>();
        // The plain pointer is taken before the move, since the bridge owns the host from the next
        // line on.
        host = owned.get();
        HostBridge::getInstance().setHost(std::move(owned));
        engine::AudioEngine::getInstance().useRecordingBackend();
    }
    void TearDown() override
    {
        // This gives up the recording host, so `host` must not be used afterwards.
        HostBridge::getInstance().setHost(nullptr);
        AppFixture::TearDown();
    }

    // (id, delay, text) of every notification shown, in order.
    std::vector<std::tuple<int, int, std::string>> shown() const
    {
        // The host call carries text, delay and id in that order; the tuples turn them round so
        // that the id comes first.
        std::vector<std::tuple<int, int, std::string>> result;
        for (const auto& call : host->getCallsTo("showLocalNotification"))
            result.emplace_back(std::get<int>(call.args[2]), std::get<int>(call.args[1]),
                                std::get<std::string>(call.args[0]));
        return result;
    }
    std::vector<int> cancelled() const
    {
        std::vector<int> ids;
        for (const auto& call : host->getCallsTo("cancelLocalNotification"))
            ids.push_back(std::get<int>(call.args[0]));
        return ids;
    }

    RecordingHost* host = nullptr; // owned by the bridge
    // As a member it is constructed before SetUp and destroyed after TearDown, so it exists before
    // the recording host is installed and after it has gone.
    AppDelegate app{false};
};

TEST_F(AppDelegateTest, BackgroundWithoutAGrowingSeedSchedulesTwoToSixWithTheirDelaysAndTexts)
{
    userData->setNotificationDisable(false);
    app.enterBackground();
    // The delays are in seconds: 1, 3, 5, 14 and 30 days. Id 1 is absent because no field has a
    // seed.
    const std::vector<std::tuple<int, int, std::string>> expected = {
        {2, 86400, Localization::getText(15)},   {3, 259200, Localization::getText(16)},
        {4, 432000, Localization::getText(17)},  {5, 1209600, Localization::getText(18)},
        {6, 2592000, Localization::getText(19)},
    };
    EXPECT_EQ(shown(), expected);
    EXPECT_FALSE(director.isAnimating());
    // Without this, texts that failed to load would be empty on both sides and the comparison
    // above would still pass.
    EXPECT_FALSE(Localization::getText(15).empty());
}

TEST_F(AppDelegateTest, AGrowingSeedAddsTheFiveHourReminder)
{
    // One planted field is enough, and it need not be the first.
    userData->setSeedIdForField(4, 3);
    app.enterBackground();
    const auto notifications = shown();
    // This has to stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(notifications.size(), 6u);
    // 18000 s is 5 hours, the shortest delay, and the reminder comes ahead of the five others.
    EXPECT_EQ(notifications.front(), std::make_tuple(1, 18000, Localization::getText(14)));
}

TEST_F(AppDelegateTest, NotificationsTurnedOffScheduleNothing)
{
    // The seed makes the five-hour reminder due as well, so the setting is shown to hold back all
    // six.
    userData->setSeedIdForField(1, 3);
    userData->setNotificationDisable(true);
    app.enterBackground();
    EXPECT_TRUE(shown().empty());
}

TEST_F(AppDelegateTest, ForegroundCancelsAllSixWhetherScheduledOrNot)
{
    // With notifications off nothing has been scheduled, yet the foreground still cancels every id
    // from 1 to 6.
    userData->setNotificationDisable(true);
    app.enterBackground();
    // Drops the calls made on the way to the background, so the list below holds only those of the
    // foreground.
    host->clearCalls();
    app.enterForeground();
    EXPECT_EQ(cancelled(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(director.isAnimating());
}

TEST_F(AppDelegateTest, BackgroundPausesTheMusicAndForegroundResumesIt)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    userData->setSilence(false);
    audio.playBackgroundMusic(std::string(NYAMORI_TEST_DATA_DIR) + "/media/tone.mp3", true);
    // Forgets the call that started the music; only the pause and the resume may remain, in that
    // order.
    audio.clearRecordedCalls();
    app.enterBackground();
    app.enterForeground();
    std::vector<engine::AudioCall::Kind> kinds;
    for (const engine::AudioCall& call : audio.getRecordedCalls())
        kinds.push_back(call.kind);
    EXPECT_EQ(kinds, (std::vector<engine::AudioCall::Kind>{engine::AudioCall::Kind::PauseMusic,
                                                            engine::AudioCall::Kind::ResumeMusic}));
}

TEST_F(AppDelegateTest, TheBackgroundStopsTheFrameLoopUntilTheForeground)
{
    app.enterBackground();
    EXPECT_FALSE(director.isAnimating());
    app.enterForeground();
    EXPECT_TRUE(director.isAnimating());
}

TEST_F(AppDelegateTest, BaseLayersOnStageHearBothEvents)
{
    // Overrides both handlers to note their order; the base class is what connects them to the
    // events.
    struct Listening : tama::BaseLayer {
        static Listening* create() { return engine::createObject<Listening>(); }
        void onEnterBackground(engine::EventCustom*) override { heard.push_back("background"); }
        void onEnterForeground(engine::EventCustom*) override { heard.push_back("foreground"); }
        std::vector<std::string> heard;
    };
    Listening* layer = Listening::create();
    // The layer has to be in the running scene before the events are sent, and the scene then
    // keeps it alive for the check at the end.
    scene->addChild(layer);
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(layer->heard, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(AppDelegateTest, LaunchDeclaresTheStoreRunsTheIntroAndCancelsTheReminders)
{
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    // Starts the inventory from an empty argument, so that the items and settings checked below
    // are those the launch declares.
    ASSERT_TRUE(inventory.initialize({}));
    // Drops the fixture's blank scene; `scene` must not be used after this.
    director.reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    EXPECT_TRUE(inventory.isDeclared("currency_silver"));
    EXPECT_TRUE(inventory.isDeclared("item_3"));
    EXPECT_EQ(inventory.getAssets().version, 2);
    EXPECT_EQ(inventory.getSettings().customSecret, tama::Settings::getInstance().getStoreSecret());
    EXPECT_EQ(inventory.getSettings().androidPublicKey, tama::Settings::getInstance().getStorePublicKey());
    EXPECT_FALSE(inventory.getSettings().testPurchases);
    ASSERT_NE(director.getRunningScene(), nullptr);
    // Guards the front() in the next check.
    ASSERT_FALSE(director.getRunningScene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<IntroScene*>(director.getRunningScene()->getChildren().front().get()), nullptr);
    // A launch cancels the same six ids as a return to the foreground, since reminders may be left
    // from an earlier run.
    EXPECT_EQ(cancelled(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(director.getWinSize().width, 640.0f);
    EXPECT_EQ(director.getWinSize().height, 1136.0f);
    EXPECT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
}

TEST_F(AppDelegateTest, LaunchRemovesWhatATransferCutShortLeftAndNothingElse)
{
    namespace fs = std::filesystem;
    // Creates the parent folders too, so "backup/data.json" also makes "backup". The stream is a
    // temporary, so the file is closed when the statement ends.
    const auto write = [this](const std::string& name, const std::string& content) {
        fs::create_directories(fs::path(m_directory + name).parent_path());
        std::ofstream(m_directory + name, std::ios::binary) << content;
    };
    // What a game killed during an upload or a restore leaves: copies of a save.
    const std::vector<std::string> leftovers = {
        "backup/data.json", "backup/1700000000.png", "backup.zip", "backup.zip.part",
        "restore.zip", "restore.zip.Xy12Ab.part", "restore.staging/data.json", "restore.staging/1700000001.png",
        "data.json"};
    // What the game keeps beside them.
    const std::vector<std::string> kept = {"1700000000.png", "restore.zip.png", "photo.part"};
    // Every leftover, even those named as pictures or archives, holds a document with 99999
    // silver, a balance that would show up if the launch read one as a save.
    for (const std::string& name : leftovers)
        write(name, R"({"silver": 99999})");
    // These names are near misses: "restore.zip.png" begins like a leftover, "photo.part" ends
    // like one, and "1700000000.png" also exists inside "backup". Removing by prefix, suffix or
    // bare name alone would fail here.
    for (const std::string& name : kept)
        write(name, "keep");
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    ASSERT_TRUE(inventory.initialize({}));
    director.reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(m_directory + name)) << name;
    // The folders themselves have to go, not only the files in them.
    for (const char* folder : {"backup", "restore.staging"})
        EXPECT_FALSE(fs::exists(m_directory + folder)) << folder;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(m_directory + name)) << name;
    EXPECT_NE(userData->getSilver(), 99999) << "a leftover document was taken for a save";
}

} // namespace

namespace {

// The window build under SDL's dummy video driver: a real window, and no host until the
// application object installs the desktop's.
class WindowAppDelegateTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        HostBridge::getInstance().setHost(nullptr);
        engine::AudioEngine::getInstance().useRecordingBackend();
    }
    void TearDown() override
    {
        // The market and the bridge are singletons that outlive the test, so both are emptied for
        // the next one.
        store::StoreMarket::getInstance().setPresenter(nullptr);
        HostBridge::getInstance().setHost(nullptr);
        AppFixture::TearDown();
    }
};

TEST_F(WindowAppDelegateTest, TheWindowBringsTheDesktopHostWhoseRemindersStayInTheDataDirectory)
{
    {
        // The inner scope ends the application object's life before the last check, which looks at
        // the bridge after its destruction.
        AppDelegate app(true);
        director.reset();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_NE(director.getOpenGLView(), nullptr);
        EXPECT_FALSE(director.getOpenGLView()->isHeadless());
        auto* desktop = dynamic_cast<platform::DesktopHost*>(HostBridge::getInstance().getHost());
        ASSERT_NE(desktop, nullptr);
        EXPECT_EQ(desktop->getNotificationFilePath(), m_directory + "notifications.plist");

        userData->setNotificationDisable(false);
        app.enterBackground();
        std::vector<int> ids;
        for (const platform::ScheduledNotification& notification : desktop->getScheduledNotifications())
            ids.push_back(notification.id);
        // No seed is planted, so id 1 is missing here as well.
        EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 5, 6}));
        EXPECT_TRUE(std::filesystem::exists(m_directory + "notifications.plist"));
        app.enterForeground();
        // The foreground has to empty the host's own list, not merely send the cancel calls.
        EXPECT_TRUE(desktop->getScheduledNotifications().empty());
        app.shutdown();
    }
    // The host goes with the application object that installed it.
    EXPECT_EQ(HostBridge::getInstance().getHost(), nullptr);
}

TEST_F(WindowAppDelegateTest, AHostInstalledBeforeLaunchingStays)
{
    auto owned = std::make_unique<RecordingHost>();
    // Kept only to compare addresses after the bridge has taken ownership.
    RecordingHost* recording = owned.get();
    HostBridge::getInstance().setHost(std::move(owned));
    {
        AppDelegate app(true);
        director.reset();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // A launch with a window installs the desktop host only where the bridge has none.
        EXPECT_EQ(HostBridge::getInstance().getHost(), recording);
        app.shutdown();
    }
    // The application object did not install this host, so its end must not remove it either.
    EXPECT_EQ(HostBridge::getInstance().getHost(), recording);
}

} // namespace
