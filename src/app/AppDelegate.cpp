#include "app/AppDelegate.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "app/IntroScene.h"
#include "app/LocalNotification.h"
#include "app/SaveProblemNotice.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/Settings.h"
#include "data/UserData.h"
#include "shop/MarketConfirmLayer.h"
#include "shop/PurchaseAssets.h"
#include "shop/PurchaseEventHandler.h"
#include "transfer/DataTransferLeftovers.h"

#include <host/DesktopHost.h>
#include <host/HostBridge.h>
#include <store/StoreInventory.h>
#include <store/StoreMarket.h>

#include <engine/app/GLView.h>
#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/net/HttpClient.h>
#include <engine/scene/Director.h>
#include <engine/util/Random.h>

#include <chrono>

AppDelegate::AppDelegate(bool opensWindow) : m_opensWindow(opensWindow) {}

AppDelegate::~AppDelegate()
{
    // The bridge owns the host, so the stored pointer serves only for comparison. A host that
    // someone else has installed since then is left in place.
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
    engine::Director& director = engine::Director::getInstance();
    const tama::Settings& settings = tama::Settings::getInstance();
    applyNetworkSettings();
    // What a data transfer cut short by the end of the game left (copies of a save among them).
    DataTransferLeftovers::removeAll(engine::FileUtils::getInstance().getWritablePath());
    // A save that cannot be written (full disk, read-only directory) is told to the player.
    SaveProblemNotice::install();

    if (!m_purchaseEvents)
        m_purchaseEvents = std::make_unique<PurchaseEventHandler>();
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    inventory.configure({settings.getStoreSecret(), settings.getStorePublicKey(), false});
    if (!inventory.initialize(PurchaseAssets::create()))
        engine::log("AppDelegate: the store refused the game's assets; balances stay unavailable");
    // The save may have been opened before the store knew its currencies; the first-run grant
    // waits for that and is made here.
    tama::UserData::getInstance()->init();

    tama::UserData::getInstance()->setShowHouseAd(engine::randomInt(0, 1) == 1);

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
        auto host = std::make_unique<platform::DesktopHost>();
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
    director.runWithScene(IntroScene::createScene());
    cancelLocalNotification();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance().stopAnimation();
    tama::Audio::getInstance()->pauseBgm();
    if (!tama::UserData::getInstance()->isNotificationDisable())
        registerLocalNotification();
}

void AppDelegate::applicationWillEnterForeground()
{
    // The reverse of entering the background. The music call does nothing while the player has
    // sound silenced, but the reminders are cancelled whatever the notification setting is.
    engine::Director::getInstance().startAnimation();
    tama::Audio::getInstance()->resumeBgm();
    cancelLocalNotification();
}

void AppDelegate::registerLocalNotification()
{
    // The seed state is read once, at scheduling time. With no seed growing, id 1 is skipped and
    // the first reminder is id 2, after 86400 seconds.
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
    // Goes through the whole table without asking about the seed, because its state may have
    // changed since id 1 was scheduled.
    for (const Notification& notification : kNotifications)
        tama::LocalNotification::cancel(notification.id);
}
