#include "launch/AppDelegate.h"

#include "app/Audio.h"
#include "app/DamagedFilesLayer.h"
#include "app/DesktopNotices.h"
#include "app/Display.h"
#include "launch/IntroScene.h"
#include "launch/Screens.h"
#include "app/KeyCommands.h"
#include "app/LocalNotification.h"
#include "launch/SaveProblemNotice.h"
#include "data/DesktopLanguage.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/SaveKeys.h"
#include "protocol/Settings.h"
#include "data/UserData.h"
#include "shop/MarketConfirmLayer.h"
#include "data/PurchaseAssets.h"
#include "shop/PurchaseEventHandler.h"
#include "transfer/DataTransferLeftovers.h"

#include <host/DesktopHost.h>
#include <host/HostBridge.h>
#include <store/StoreInventory.h>
#include <store/StoreMarket.h>

#include <engine/app/GLView.h>
#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/net/HttpClient.h>
#include <engine/scene/Director.h>
#include <engine/util/Random.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// This program, for the reminders' timers to run.
std::string programPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("nyamori") : self.string();
}

} // namespace

AppDelegate::AppDelegate(bool opensWindow) : m_opensWindow(opensWindow) {}

void AppDelegate::setStartLanguage(int forcedCode, bool followDesktop)
{
    m_forcedLanguage = forcedCode;
    m_followDesktopLanguage = followDesktop;
}

AppDelegate::~AppDelegate()
{
    platform::HostBridge& bridge = platform::HostBridge::getInstance();
    if (m_installedHost && bridge.getHost() == m_installedHost)
        bridge.setHost(nullptr);
}

void AppDelegate::applyNetworkSettings()
{
    const tama::Settings& settings = tama::Settings::getInstance();
    engine::HttpClient& client = engine::HttpClient::getInstance();
    client.setConnectTimeout(std::chrono::milliseconds(settings.getHttpConnectTimeoutMs()));
    client.setRequestTimeout(std::chrono::milliseconds(settings.getHttpRequestTimeoutMs()));
}

bool AppDelegate::applicationDidFinishLaunching()
{
    registerScreens();
    engine::Director& director = engine::Director::getInstance();
    const tama::Settings& settings = tama::Settings::getInstance();
    applyNetworkSettings();
    // Before anything reads the language or the master data in it; the first-run mark tells a
    // first start.
    tama::UserData::getInstance()->chooseStartLanguage(
        m_forcedLanguage, m_followDesktopLanguage ? tama::DesktopLanguage::fromEnvironment() : 0);
    // What a data transfer cut short by the end of the game left (copies of a save among them).
    DataTransferLeftovers::removeAll(engine::FileUtils::getInstance().getWritablePath());
    // A save that cannot be written (full disk, read-only directory) is told to the player.
    SaveProblemNotice::install();
    // Escape and Enter stand for the phone's back button and the dialogs' yes.
    KeyCommands::install();

    if (!m_purchaseEvents)
        m_purchaseEvents = std::make_unique<PurchaseEventHandler>();
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    inventory.configure({settings.getStoreSecret(), settings.getStorePublicKey(), false});
    // The store's goods come from the master data, which is read here.
    if (!inventory.initialize(PurchaseAssets::create()))
        engine::log("AppDelegate: the store refused the game's assets; balances stay unavailable");
    // Master data that did not load whole must not reach the save: nothing of the game starts
    // (not even the first-run grant), the player is asked to install the game again.
    const std::vector<std::string>& damaged = tama::GameData::getInstance()->getDamagedTables();
    m_damagedFiles = !damaged.empty();
    if (m_damagedFiles) {
        std::string names;
        for (const std::string& name : damaged)
            names += (names.empty() ? "" : ", ") + name;
        engine::log("AppDelegate: the game's files are damaged (%s); the game does not start", names.c_str());
    } else {
        // The save may have been opened before the store knew its currencies; the first-run grant
        // waits for that and is made here.
        tama::UserData::getInstance()->init();
        // The fish of a landing that a crash cut off from its payment are paid now.
        tama::UserData::getInstance()->settleLandingPayments();
        // The food of a feeding that a crash cut off before the friend's draw comes back.
        tama::UserData::getInstance()->settleFeeding();
        tama::UserData::getInstance()->setShowHouseAd(engine::randomInt(0, 1) == 1);
    }

    if (!director.getOpenGLView() && m_opensWindow) {
        engine::GLView* view = engine::GLView::create(kViewTitle);
        if (!view) {
            engine::log("AppDelegate: no window could be opened");
            return false;
        }
        director.setOpenGLView(view);
    }
    // The phone's services as the desktop offers them; a host installed before (a test's) stays.
    platform::HostBridge& bridge = platform::HostBridge::getInstance();
    if (m_opensWindow && !bridge.getHost()) {
        platform::DesktopHost::Config config;
        // Reminders shown at their time, also once the game is closed.
        config.reminders = platform::DesktopReminders::Config{};
        config.reminders->executable = programPath();
        auto host = std::make_unique<platform::DesktopHost>(std::move(config));
        host->setProblemPresenter(&DesktopNotices::showProblem);
        m_installedHost = host.get();
        bridge.setHost(std::move(host));
    }
    // There is no market on this platform: in the window the player confirms a simulated
    // purchase; headless runs follow their scripted outcomes.
    if (m_opensWindow)
        store::StoreMarket::getInstance().setPresenter(&MarketConfirmLayer::present);

    tama::GameData::getInstance();

    director.setDisplayStats(m_showFps);
    director.setAnimationInterval(kFrameSeconds);

    director.setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                     Display::isiOS3p5Inch() ? engine::ResolutionPolicy::NoBorder
                                                             : engine::ResolutionPolicy::ShowAll);
    if (m_damagedFiles) {
        // The language is read from the save as it is; the save's own accessors would make the
        // first-run grant.
        const int language = engine::KeyValueStore::getInstance().getIntegerForKey(tama::SaveKeys::kLanguageCode, 1);
        director.runWithScene(DamagedFilesLayer::createScene(language));
    } else {
        director.runWithScene(IntroScene::createScene());
    }
    cancelLocalNotification();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance().stopAnimation();
    tama::Audio::getInstance()->pauseBgm();
    // Nothing to remind of while the game cannot start, and the save stays untouched.
    if (!m_damagedFiles && !tama::UserData::getInstance()->isNotificationDisable())
        registerLocalNotification();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance().startAnimation();
    // No music plays while the game cannot start, and asking whether the player silenced it
    // would open the save.
    if (!m_damagedFiles)
        tama::Audio::getInstance()->resumeBgm();
    cancelLocalNotification();
}

void AppDelegate::registerLocalNotification()
{
    const bool seedGrowing = tama::UserData::getInstance()->isSeedWillGrow();
    for (const Notification& notification : kNotifications) {
        if (notification.id == 1 && !seedGrowing)
            continue;
        tama::LocalNotification::show(Localization::getText(notification.textId), notification.delaySeconds,
                                      notification.id);
    }
}

void AppDelegate::cancelLocalNotification()
{
    for (const Notification& notification : kNotifications)
        tama::LocalNotification::cancel(notification.id);
}
