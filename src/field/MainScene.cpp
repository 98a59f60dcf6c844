/*
 * Builds the main playing screen and turns touches, rod gestures and popup results into planting,
 * landing, feeding and photo steps. The field layer holds the current FieldMode, and most handlers
 * check it first, so that one touch means different things while planting, landing or taking a
 * photo. A pull saves its rewards before anything is animated; the field layer then reports the
 * end of its animation to onCatLandingFinish, which hands over to the card series until the queue
 * is empty. onEnter and onExit pair the timer and the date listener, and onIntroDone picks what
 * the player sees first.
 */
#include "field/MainScene.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "app/GoogleAnalyticsTracker.h"
#include "scene/SceneFlow.h"
#include "app/TamaLayer.h"
#include "daily/LoginBonusLayer.h"
#include "daily/NewsLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/TempData.h"
#include "data/UserData.h"
#include "field/BackgroundLayer.h"
#include "field/CatIcon.h"
#include "field/FieldDetailLayer.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/FoodPopLayer.h"
#include "field/LandingCardSeries.h"
#include "scene/HeaderLayer.h"
#include "map/SpotInfoLayer.h"
#include "field/SeedPopLayer.h"
#include "landing/FishShower.h"
#include "landing/FishSprite.h"
#include "landing/LandingRewards.h"
#include "house/NoticeNewCatLayer.h"
#include "transfer/DataTransferLockLayer.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/core/Log.h>
#include <engine/events/Touch.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/util/KillPoint.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Widget.h>
#include <engine/util/Random.h>

#include <memory>

namespace {

constexpr const char* kMainLayout = "main/MainScene.csb";
constexpr const char* kHeaderLayout = "main/HeaderLayer.csb";
constexpr const char* kFooterLayout = "main/FooterLayer.csb";
constexpr const char* kIntroLayout = "main/intro/IntroLayer.csb";
constexpr const char* kDetailLayout = "main/FieldDetailLayer.csb";
constexpr const char* kSeedLayout = "main/top_menu/SeedPopLayer.csb";

// The popups are found again by these names. The name given when a popup is added must be the one
// looked up later, or the checks against opening it twice and the closing code would miss it.
constexpr const char* kIntroName = "Intro";
constexpr const char* kSeedPopName = "SeedPopayer";
constexpr const char* kDetailPopName = "DetailPop";
constexpr const char* kLoginBonusPopName = "LoginBonusPop";
constexpr const char* kSpotInfoPopName = "SpotInfoPop";

// Among the scene's own children the jumping cat (6) and the fish (7) draw over the header (3) and
// footer (4), and the intro (8) over those. The field layer and button values order nodes inside
// the loaded layout instead.
constexpr int kHeaderZOrder = 3;
constexpr int kFooterZOrder = 4;
constexpr int kIntroZOrder = 8;
constexpr int kFieldLayerZOrder = 2;
constexpr int kButtonZOrder = 3;
constexpr int kFishZOrder = 7;
// The planted cat drops from this far above its field to this far below, at this speed (points
// and points a second).
constexpr float kJumpStartHeight = 100.0f;
constexpr float kJumpEndDepth = 20.0f;
// How fast the dimmer comes back under cards that resume.
constexpr float kResumedFilterSeconds = 0.2f;
constexpr float kJumpSpeed = 500.0f;
constexpr int kJumpingCatZOrder = 6;
// Landing this cat starts the event fan; see onLand.
constexpr int kEventFanCatId = 28;
constexpr float kHeaderReloadDelay = 0.2f;
// Points per second.
constexpr float kFishSpeed = 1000.0f;
constexpr const char* kNewcomerPopName = "NewcomerPop";

// Gives null for a missing node as well as for one that is not a widget, so callers need a single
// check.
engine::ui::Widget* asWidget(engine::Node* node)
{
    return dynamic_cast<engine::ui::Widget*>(node);
}

// Click or touch-ended wiring for a widget that may be missing.
void onClickOf(engine::Node* node, std::function<void(engine::Ref*)> action)
{
    if (engine::ui::Widget* widget = asWidget(node))
        widget->addClickEventListener(std::move(action));
}

// Passes on the end of a touch alone; the other touch phases are dropped. A missing widget is left
// unwired without complaint.
void onTouchEndedOf(engine::Node* node, std::function<void(engine::Ref*)> action)
{
    if (engine::ui::Widget* widget = asWidget(node)) {
        widget->addTouchEventListener([action = std::move(action)](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::Ended)
                action(sender);
        });
    }
}

// A popup of a screen this build may not have yet: its layout when the file is there, else
// nothing (one log line), so the field stays usable.
engine::Node* loadLayoutIfPresent(const std::string& name)
{
    const std::string path = engine::LayoutLoader::layoutPathFor(name);
    if (engine::FileUtils::getInstance().fullPathForFilename(path).empty()) {
        engine::log("MainScene: no layout %s in this build", name.c_str());
        return nullptr;
    }
    return engine::LayoutLoader::getInstance().createNode(name);
}

void playDecision()
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
}

} // namespace

engine::Scene* MainScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MainScene::create());
    return scene;
}

MainScene* MainScene::create()
{
    return engine::createObject<MainScene>();
}

MainScene::MainScene() = default;

// Out of line, where the card series is a complete type.
MainScene::~MainScene() = default;

// Returns null when the layout lacks the name, so callers check the result before using it.
engine::Node* MainScene::findInLayout(const std::string& name) const
{
    return m_mainLayout ? m_mainLayout->findChildRecursive(name) : nullptr;
}

// Builds the node tree and wires the buttons once. The header and the footer may stay null when
// their layouts cannot be loaded, which is why later code tests them before use.
bool MainScene::init()
{
    if (!MenuBaseLayer::init())
        return false;
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();

    // The reader has to be known to the loader before a layout with a HeaderLayer in it is loaded.
    HeaderLayer::registerReader();
    m_mainLayout = loader.createNode(kMainLayout);
    // An empty node stands in for a layout that failed to load, so the lookups below find nothing
    // instead of working on a null pointer.
    if (!m_mainLayout)
        m_mainLayout = engine::Node::create();
    addChild(m_mainLayout, 0);
    Display::adjustPosition(m_mainLayout, false, 0.0f);

    engine::Node* backgroundNode = findInLayout("BackgroundNode");
    if (!backgroundNode)
        backgroundNode = m_mainLayout;
    m_backgroundLayer = BackgroundLayer::create();
    backgroundNode->addChild(m_backgroundLayer);

    m_header = loader.createNode<HeaderLayer>(kHeaderLayout);
    if (m_header) {
        addChild(m_header, kHeaderZOrder);
        Display::adjustPosition(m_header, true, 0.0f);
    }
    m_footer = loader.createNode(kFooterLayout);
    if (m_footer) {
        addChild(m_footer, kFooterZOrder);
        Display::adjustPosition(m_footer, false, 0.0f);
    }

    engine::Node* houseButton = m_footer ? m_footer->findChildRecursive("HouseButton") : nullptr;
    if (houseButton && !tama::UserData::getInstance()->hasHouseTutorialDone()) {
        engine::Sprite* badge = engine::Sprite::create("common/new.png");
        const engine::Size size = houseButton->getContentSize();
        // Centred across the button and 8 points above its top edge: a button of 100 by 60 puts
        // the badge at (50, 68).
        badge->setPosition(size.width * 0.5f, size.height + 8.0f);
        houseButton->addChild(badge);
    }

    m_fieldLayer = FieldLayer::create();
    // This is the way from the landing animation to the cards: when the field layer reports the
    // end, onCatLandingFinish asks the series for its first card.
    m_fieldLayer->setLandingCallback([this] { onCatLandingFinish(); });
    // The series keeps the plain pointer it is given, so the field layer has to exist first.
    m_cardSeries = std::make_unique<LandingCardSeries>(this, m_fieldLayer);
    backgroundNode->addChild(m_fieldLayer, kFieldLayerZOrder);
    Display::adjustPosition(m_fieldLayer, false, 180.0f);

    if (m_header)
        onTouchEndedOf(m_header->findChildRecursive("GoldChargeButton"), [this](engine::Ref*) { chargeGold(); });
    if (m_footer) {
        onTouchEndedOf(m_footer->findChildRecursive("MenuButton"), [this](engine::Ref*) {
            playDecision();
            closeSeedPop();
            closeFoodPop();
            showMenu();
        });
        onTouchEndedOf(m_footer->findChildRecursive("HouseButton"), [this](engine::Ref*) { showHouse(); });
        onClickOf(m_footer->findChildRecursive("SpotButton"), [this](engine::Ref*) { showMap(); });
    }
    onClickOf(findInLayout("SpotInfoButton"), [this](engine::Ref*) { showSpotInfo(); });
    onClickOf(findInLayout("NewsButton"), [this](engine::Ref*) { showNews(); });
    onClickOf(findInLayout("GachaButton"), [this](engine::Ref*) { goVarezor(); });
    if (engine::Node* news = findInLayout("NewsButton"))
        Display::adjustPosition(news, true, 180.0f);
    return true;
}

// Prepares what depends on the saved state each time the scene enters, while init did the one-time
// building. The timer and the date listener started here are taken down in onExit.
void MainScene::onEnter()
{
    MenuBaseLayer::onEnter();
    // The fields and the header enter first: the rod below must see a cat already waiting (it
    // shakes at once), and the header's own entry must not undo the totals set here.
    enterChildren();
    tama::UserData* userData = tama::UserData::getInstance();
    if (m_header)
        m_header->reloadData(false);

    // The button stays hidden until updateNews, 0.1 s later, finds out whether there is news.
    if (engine::Node* news = findInLayout("NewsButton")) {
        news->setVisible(false);
        news->setLocalZOrder(kButtonZOrder);
    }
    if (engine::Node* notice = findInLayout("NoticeNode"))
        notice->setLocalZOrder(kButtonZOrder);

    if (engine::Node* rodPanel = findInLayout("RodPanel")) {
        onClickOf(rodPanel, [this](engine::Ref* sender) {
            // A swipe can end as a click on the panel too. Such a click is used up here, or one
            // drag would count both as a pull and as a click.
            if (GestureLayer::consumeSwipedClick(findInLayout("RodPanel")))
                return;
            onRodClick(sender);
        });
        // The scene may enter more than once; the name check keeps a second gesture layer from
        // reporting each swipe twice.
        if (!rodPanel->getChildByName(GestureLayer::kName)) {
            // The panel covers the rod, its tip and the pull arrow; the swipe runs on down over
            // the pond, so its area is the panel widened and lengthened downward, with the start
            // kept to the panel (a drag that starts on a field stays the field's).
            const engine::Size panel = rodPanel->getContentSize();
            GestureLayer* gestures = GestureLayer::create();
            gestures->setName(GestureLayer::kName);
            // With a panel of 200 by 300 and reaches of 50 aside and 100 below, the layer sits at
            // (-50, -100) and measures 300 by 400. The start area at (50, 100), 200 by 300 in the
            // layer's own coordinates, is then exactly the panel.
            gestures->setPosition(-kPullReachAside, -kPullReachBelow);
            gestures->setContentSize(
                engine::Size(panel.width + 2.0f * kPullReachAside, panel.height + kPullReachBelow));
            gestures->setStartArea(engine::Rect(kPullReachAside, kPullReachBelow, panel.width, panel.height));
            gestures->setSwipeCallback([this](int direction) {
                if (direction == GestureLayer::kSwipeDown)
                    onRodPull();
            });
            rodPanel->addChild(gestures);
        }
    }
    if (engine::Node* fan = findInLayout("EventItemSprite")) {
        fan->setLocalZOrder(kButtonZOrder);
        turnEventFan(false);
    }

    m_backgroundLayer->updateBackground();
    delayUpdateNews();

    // The listener is kept in a member because onExit must remove it: its callback captures this
    // scene.
    m_dateListener = static_cast<engine::EventListenerCustom*>(
        engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
            tama::DateLayer::kEventDateGot, [this](engine::EventCustom*) { checkLoginBonus(); }));

    // One of these cases at most is handled per entry, and a pending transfer comes before the
    // result of a restore.
    if (!userData->getDataTransferId().empty() && !userData->getDataTransferCode().empty()) {
        showDataTranferring();
    } else if (userData->getDataRestoreState() == 1) {
        // The state is put back to 0 before the message shows, so the same result is not announced
        // at the next entry.
        userData->setDataRestoreState(0);
        showAlert(Localization::getText(57), {});
        if (userData->isSilence())
            tama::Audio::getInstance()->stopBgm();
        else
            tama::Audio::getInstance()->playBgm(tama::Audio::kBackgroundMusic);
    } else if (userData->getDataRestoreState() == 2) {
        userData->setDataRestoreState(0);
        showAlert(Localization::getText(58), {});
    }

    // Called once by hand, as the timer's first step comes a second later and a waiting cat should
    // shake the rod right away.
    updateRod();
    schedule([this](float dt) { onStep(dt); }, 1.0f, kStepKey);

    // The intro is only put in place here, to cover the scene during the transition. It starts to
    // play in onEnterTransitionDidFinish, which also sets the flag tested here.
    if (!userData->getIsFromSecond() && !getChildByName(kIntroName)) {
        engine::Node* intro = engine::LayoutLoader::getInstance().createNode(kIntroLayout);
        if (intro) {
            intro->setName(kIntroName);
            addChild(intro, kIntroZOrder);
        }
    }
}

void MainScene::showDataTranferring()
{
    DataTransferLockLayer::registerReader();
    engine::Node* lock = loadLayoutIfPresent(DataTransferLockLayer::kLayoutName);
    if (!lock)
        return;
    addChild(lock, tama::TamaLayer::kPopupZOrder);
    Display::adjustPosition(lock, false, 0.0f);
}

// Starts the intro on the first visit and otherwise goes straight on. Each path leads to
// onIntroDone: directly, for want of a panel to animate, or at the timeline's last frame.
void MainScene::onEnterTransitionDidFinish()
{
    MenuBaseLayer::onEnterTransitionDidFinish();
    tama::GameData::getInstance()->setLastSceneID(tama::SceneID::Main);
    tama::GoogleAnalyticsTracker::sendScreen("MAIN");

    tama::UserData* userData = tama::UserData::getInstance();
    if (userData->getIsFromSecond()) {
        onIntroDone();
        return;
    }
    // Set before the intro plays and not after it, so leaving in the middle does not bring it
    // back.
    userData->setIsFromSecond(true);
    engine::Node* intro = getChildByName(kIntroName);
    engine::Node* panel = intro ? intro->findChildRecursive("WhitePanel") : nullptr;
    if (!panel) {
        onIntroDone();
        return;
    }
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(kIntroLayout);
    timeline->setLastFrameCallback([this] { onIntroDone(); });
    panel->runAction(timeline);
    timeline->play(0, false);
}

// Picks one way to begin, and the first match wins: the field help, a pull still waiting, cards
// still waiting, or the login bonus and newcomers. The version check follows in each case.
void MainScene::onIntroDone()
{
    if (engine::Node* intro = getChildByName(kIntroName))
        intro->removeFromParent();
    tama::UserData* userData = tama::UserData::getInstance();
    if (!userData->hasTutorialDone()) {
        showFieldHelp();
    } else if (!m_fieldLayer->getLandingTagQueue().empty()) {
        // The saved landing queue is left to the field layer, which keeps it in step with the
        // series until its last card (a killed run shows the rest again).
        onRodPull();
        // The pull works from the tag queue, so the stored one is cleared after it and not before.
        userData->resetLandingTagQueue();
    } else if (!m_fieldLayer->getLandingQueue().empty()) {
        // The cards not yet shown (after a restart, or back from the shop that a friend's food
        // choice opened) come over the dimmed field, as they did before.
        m_fieldLayer->showFilter(kResumedFilterSeconds);
        setMode(FieldMode::Landing);
        tama::TempData::getInstance()->loadLandingNumberOfCats(m_fieldLayer->getLandingQueue());
        // Enters the series as if a landing animation had just ended, which shows the front card
        // or goes on past one already shown.
        onCatLandingFinish();
    } else {
        checkLoginBonus();
        showIfNewCatCanFish();
    }
    checkVersion();
}

// Does nothing when the stored version is the current one. Coming from kBonusVersion pays the
// bonus; coming from another version, or from an empty string, just notes the new one.
void MainScene::checkVersion()
{
    tama::UserData* userData = tama::UserData::getInstance();
    const std::string stored = userData->getAppVersion();
    if (stored == kAppVersion)
        return;
    if (stored != kBonusVersion) {
        userData->setAppVersion(kAppVersion);
        return;
    }
    // The new version and its bonus are one save; the gold is paid from there once, by the
    // version's receipt, so a kill on the way neither loses the bonus nor pays it twice.
    {
        engine::KeyValueStore::Transaction updating;
        userData->setAppVersion(kAppVersion);
        userData->owePayment(std::string("version-bonus:") + kAppVersion, 0, kVersionBonusGold);
        engine::KillPoint::reach("version-bonus");
        updating.commit();
    }
    engine::KillPoint::reach("version-bonus-paying");
    userData->settleLandingPayments();
    // The counter climbs to the new balance as the bonus flies in from the middle of the screen.
    showAlert(Localization::getText(63), [this] {
        if (m_header)
            m_header->reloadData(true);
        showGoldFishes(kVersionBonusGold, convertToNodeSpace(Display::getCenter()));
    });
}

// Shows the bonus popup at most once for a date. It is called from several places, among them the
// intro's end, the date event and the end of a landing; the login flag turns repeated calls away
// at the first test.
void MainScene::checkLoginBonus()
{
    tama::UserData* userData = tama::UserData::getInstance();
    if (userData->getLogin())
        return;
    userData->setLogin(true);
    const std::string date = tama::GameData::getInstance()->getDateString();
    if (date.empty())
        return;
    if (userData->hasLoginBonusGot(date))
        return;
    LoginBonusLayer* bonus = LoginBonusLayer::createFromLayout();
    if (!bonus)
        return;
    bonus->setGotCallback([this](int type) { onLoginBonusGot(type); });
    bonus->setName(kLoginBonusPopName);
    addChild(bonus, tama::TamaLayer::kPopupZOrder);
}

void MainScene::onLoginBonusGot(int /*day*/)
{
    if (!m_header)
        return;
    m_header->reloadData(true);
    m_header->updateSilver();
    m_header->updateGold();
}

// Stopping the earlier action by its tag merges calls that come close together: two within 0.1 s
// lead to one update, 0.1 s after the second.
void MainScene::delayUpdateNews()
{
    stopActionByTag(kNewsActionTag);
    engine::Action* action =
        engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { updateNews(); }));
    action->setTag(kNewsActionTag);
    runAction(action);
}

// Shows the button only when there is news and then chooses its badge. A running event takes
// precedence over unread news, and without either the badge is hidden.
void MainScene::updateNews()
{
    engine::Node* button = findInLayout("NewsButton");
    if (!button)
        return;
    tama::GameData* gameData = tama::GameData::getInstance();
    button->setVisible(gameData->getHasNews());
    if (!button->isVisible())
        return;
    auto* badge = dynamic_cast<engine::Sprite*>(button->findChildRecursive("NewSprite"));
    if (!badge)
        return;
    if (gameData->isInEvent() || gameData->getForceEventLabel()) {
        badge->setTexture("main/label_in_event.png");
        badge->setVisible(true);
        // updateNews may run again while the badge is pulsing, so the old pulse is stopped before
        // a new one starts.
        badge->stopAllActions();
        badge->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(2.0f, 1.05f), engine::ScaleTo::create(2.0f, 0.95f))));
    } else if (tama::UserData::getInstance()->getNewsVersion() < gameData->getNewsVersion()) {
        badge->setTexture("main/new_oshirase.png");
        badge->stopAllActions();
        // A pulse that was cut off can leave the badge anywhere between 0.95 and 1.05, so its size
        // is put back.
        badge->setScale(1.0f);
        badge->setVisible(true);
    } else {
        badge->setVisible(false);
    }
}

void MainScene::showNews()
{
    playDecision();
    NewsLayer* news = NewsLayer::createFromLayout();
    if (!news)
        return;
    news->setCallback([this] { onNewsClose(); });
    addChild(news, tama::TamaLayer::kPopupZOrder);
    Display::adjustPosition(news, false, 0.0f);
}

// The badge compares the news version in the user data with the current one, and the first may
// have changed while the news was open, so it is worked out again.
void MainScene::onNewsClose()
{
    updateNews();
}

// Shows the fan item during the event and hides it otherwise. With on set it also starts the fan's
// movement, and the timeline's last frame calls back with false to bring it to rest.
void MainScene::turnEventFan(bool on)
{
    engine::Node* item = findInLayout("EventItemSprite");
    if (!item)
        return;
    const bool inEvent = tama::GameData::isIn2017FanEvent();
    item->setVisible(inEvent);
    engine::Node* fan = item->getChildByName("FanSprite");
    if (!fan)
        return;
    // This has to be read before the actions are stopped, or the fan would always seem to have
    // been at rest.
    const bool wasRunning = fan->getNumberOfRunningActions() > 0;
    fan->stopAllActions();
    if (!inEvent || !on)
        return;
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(kMainLayout);
    timeline->setLastFrameCallback([this] { turnEventFan(false); });
    fan->runAction(timeline);
    // A fan at rest starts at frame 70; one already moving starts again at frame 100, leaving out
    // the first 30 frames. Both run to frame 490 without looping.
    timeline->play(wasRunning ? 100 : 70, 490, false);
}

// The field layer goes first, so a cat that becomes ready in this step is seen by updateRod in the
// same second.
void MainScene::onStep(float dt)
{
    m_fieldLayer->onStep(dt);
    updateRod();
}

// The field layer holds the mode and the scene keeps no copy, so the two cannot disagree. Changes
// made here go through setMode as well.
FieldMode MainScene::getMode() const
{
    return m_fieldLayer->getMode();
}

void MainScene::setMode(FieldMode mode)
{
    m_fieldLayer->setMode(mode);
}

// The touch is claimed in every mode, since the moves and the end that follow are needed for
// sowing by dragging and for the camera frame.
bool MainScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    if (getMode() == FieldMode::Photo)
        onCameraTouchBegan(touch->getLocation());
    else
        onFieldTouchBegan(m_fieldLayer->getField(touch->getLocation()));
    return true;
}

void MainScene::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/)
{
    if (getMode() == FieldMode::Photo)
        onCameraTouchMoved(touch->getLocation());
    else
        onFieldTouchMoved(m_fieldLayer->getField(touch->getLocation()));
}

// The cat icons are tried first outside photo mode, and an icon that opens its detail popup uses
// up the touch. In photo mode a frame on screen gets the touch; without one the touch goes to the
// field below, which may become the focus.
void MainScene::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/)
{
    const engine::Vec2 location = touch->getLocation();
    if (getMode() != FieldMode::Photo) {
        if (onCatIconTouchEnded(m_fieldLayer->getFieldFromCatIcon(location)))
            return;
    }
    if (getMode() == FieldMode::Photo && isFrameShown()) {
        onCameraTouchEnded(location);
        return;
    }
    onFieldTouchEnded(m_fieldLayer->getField(location));
}

// Nothing needs undoing here: a seed is planted as soon as the touch reaches a field, not when it
// ends.
void MainScene::onTouchCancelled(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void MainScene::onFieldTouchBegan(FieldSprite* field)
{
    if (field && m_selectedSeedId > 0 && getMode() == FieldMode::Planting)
        onSeedPlanted(field);
}

// Lets one drag sow several fields. Moves within a field already sown are harmless, because
// onSeedPlanted turns away a field that has a seed.
void MainScene::onFieldTouchMoved(FieldSprite* field)
{
    if (field && m_selectedSeedId > 0 && getMode() == FieldMode::Planting)
        onSeedPlanted(field);
}

// Returns true when the detail popup was opened, which ends the handling of the touch. In other
// cases, a layout that fails to load included, the touch goes on to the field itself.
bool MainScene::onCatIconTouchEnded(FieldSprite* field)
{
    if (!field || field->getCatIcon()->getSeedId() <= 0 || getMode() != FieldMode::Normal)
        return false;
    playDecision();
    FieldDetailLayer::registerReader();
    auto* detail = engine::LayoutLoader::getInstance().createNode<FieldDetailLayer>(kDetailLayout);
    if (!detail)
        return false;
    detail->setName(kDetailPopName);
    detail->setField(field);
    addChild(detail, tama::TamaLayer::kPopupZOrder);
    return true;
}

// A tap on an empty field in normal mode works like the planting button, and in photo mode a tap
// picks the cat to focus on. A touch that ends off the fields does nothing.
void MainScene::onFieldTouchEnded(FieldSprite* field)
{
    if (!field)
        return;
    const FieldMode mode = getMode();
    if (mode == FieldMode::Landing) {
        setMode(FieldMode::Normal);
        return;
    }
    if (field->getCatIcon()->getSeedId() < 1 && mode == FieldMode::Normal) {
        onPlant(nullptr);
        return;
    }
    if (mode == FieldMode::Photo)
        onCameraFocus(field);
}

// A field without a cat cannot be focused. Both the camera layer and the field layer are told, the
// first with the cat's place in world coordinates.
void MainScene::onCameraFocus(FieldSprite* field)
{
    const int catId = field->getCatIcon()->getCatId();
    if (catId < 1)
        return;
    // The field's position is relative to its parent, so the parent does the conversion.
    const engine::Vec2 world = field->getParent()->convertToWorldSpace(field->getPosition());
    CameraLayer::onCameraFocus(catId, world);
    m_fieldLayer->onCameraFocus(field);
}

void MainScene::chargeGold()
{
    playDecision();
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Purchase));
}

void MainScene::showMenu()
{
    MenuBaseLayer::showMenu();
}

void MainScene::showHouse()
{
    playDecision();
    closeSeedPop();
    closeFoodPop();
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::House));
}

void MainScene::showMap()
{
    playDecision();
    closeSeedPop();
    closeFoodPop();
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Map));
}

void MainScene::goVarezor()
{
    playDecision();
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Gacha));
}

void MainScene::showSpotInfo()
{
    playDecision();
    closeSeedPop();
    closeFoodPop();
    SpotInfoLayer::open(this);
}

// The rod.

void MainScene::swingRod(FieldSprite* field)
{
    auto* rod = dynamic_cast<engine::Sprite*>(findInLayout("RodSprite"));
    engine::Animation* swing = engine::AnimationCache::getInstance().getAnimation("rod_swing");
    // Without the rod or its animation the planted cat still has to go in and the popup's count
    // still has to follow, so that step runs at once.
    if (!rod || !swing) {
        updateSeedPop(field);
        return;
    }
    // The shaking is stopped first so that two frame animations do not compete for the rod's
    // picture.
    const bool wasShaking = rod->getActionByTag(kShakingActionTag) != nullptr;
    if (wasShaking)
        rod->stopAllActions();
    tama::Audio::getInstance()->playEffect("rod_swing.mp3");
    // The cat starts its jump 0.2 s before the swing ends: a swing of 0.5 s gives a wait of 0.3 s,
    // and one shorter than 0.2 s gives no wait.
    const float wait = std::max(swing->getDuration() - 0.2f, 0.0f);
    // Holds the field until the delayed step has used it.
    engine::RefPtr<FieldSprite> target = field;
    engine::Action* action = engine::Spawn::create(
        engine::Animate::create(swing),
        engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this, target, wasShaking] {
                                     updateSeedPop(target.get());
                                     if (wasShaking)
                                         updateRod();
                                 })));
    // updateRod looks for this tag and leaves the rod alone while it is swinging.
    action->setTag(kSwingActionTag);
    rod->runAction(action);
}

// Runs every second, so it must be harmless to repeat: the tag check keeps a second shaking from
// starting. It only turns the shaking and the notice on; onRodPull hides the notice and
// onCatLandingFinish stops the rod.
void MainScene::updateRod()
{
    engine::Node* rod = findInLayout("RodSprite");
    if (rod && rod->getActionByTag(kSwingActionTag))
        return;
    if (!m_fieldLayer->isThereAnyCatCanLand())
        return;
    if (rod && !rod->getActionByTag(kShakingActionTag)) {
        if (engine::Animation* shaking = engine::AnimationCache::getInstance().getAnimation("rod_shaking")) {
            engine::Action* action = engine::RepeatForever::create(engine::Animate::create(shaking));
            action->setTag(kShakingActionTag);
            rod->runAction(action);
        }
    }
    // The notice asks for a pull, so it does not appear while planting, feeding, landing or taking
    // a photo.
    if (getMode() == FieldMode::Normal)
        setPullNoticeVisible(true);
}

void MainScene::setPullNoticeVisible(bool visible)
{
    engine::Node* notice = findInLayout("NoticeNode");
    // updateRod asks for the notice every second. Without this test the arrow's timeline would
    // start over each time.
    if (!notice || notice->isVisible() == visible)
        return;
    notice->setVisible(visible);
    engine::Node* arrow = notice->findChildRecursive("ArrowSprite");
    if (!arrow)
        return;
    arrow->stopAllActions();
    if (visible) {
        engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(kMainLayout);
        arrow->runAction(timeline);
        timeline->play(0, true);
    }
}

// A click does not land anything; that takes a pull. It gathers the cats that are ready, and if
// there are none it acts as the planting button. With cats already gathered it closes the popups,
// leaving the way free for a pull.
void MainScene::onRodClick(engine::Ref* sender)
{
    if (getMode() == FieldMode::Landing)
        return;
    if (m_fieldLayer->getLandingTagQueue().empty()) {
        closeFoodPop();
        m_fieldLayer->updateLandingTagQueue();
        if (m_fieldLayer->getLandingTagQueue().empty())
            onPlant(sender);
    } else {
        closeSeedPop();
        closeFoodPop();
    }
}

void MainScene::onRodPull()
{
    if (getMode() == FieldMode::Landing)
        return;
    // With a popup open the swipe is spent on closing it, and landing the cats takes another
    // swipe.
    if (getChildByName(kSeedPopName)) {
        closeSeedPop();
        return;
    }
    if (getChildByName(kFoodPopName)) {
        closeFoodPop();
        return;
    }
    if (m_fieldLayer->getLandingTagQueue().empty())
        m_fieldLayer->updateLandingTagQueue();
    // An empty queue after the update means that no cat is ready, so the mode stays as it was.
    if (m_fieldLayer->getLandingTagQueue().empty())
        return;
    // Set before the work starts, so that a further pull or rod click is turned away at its first
    // test.
    setMode(FieldMode::Landing);
    setPullNoticeVisible(false);
    tama::Audio::getInstance()->playEffect("rod_land.mp3");
    // Every reward is drawn and saved here, before any animation: a run that stops mid-landing
    // neither loses nor repeats a payment. The pull is one save: the catches counted with their
    // fish owed, the series of cards and the emptied fields reach the save together or not at
    // all, so that after any crash each catch is either landed or still waiting.
    tama::UserData* userData = tama::UserData::getInstance();
    // A copy, so the loop does not depend on the field layer's queue staying unchanged while the
    // cats land.
    const std::vector<int> tags = m_fieldLayer->getLandingTagQueue();
    {
        engine::KeyValueStore::Transaction pull;
        std::vector<int> landed;
        for (int tag : tags) {
            FieldSprite* field = m_fieldLayer->getFieldByTag(tag);
            // A field that onLand refuses is not listed, so its saved data is not cleared below.
            if (field && onLand(field))
                landed.push_back(tag);
        }
        // The entries read the fields' friends from the save: the fields are emptied after.
        m_fieldLayer->landAllCats();
        for (int tag : landed)
            userData->clearFieldData(tag);
        engine::KillPoint::reach("pull");
        pull.commit();
    }
    engine::KillPoint::reach("pull-paying");
    // Pays what the committed save says is owed. Doing so before the commit could pay for a pull
    // that never reached the save.
    userData->settleLandingPayments();
    tama::TempData::getInstance()->loadLandingNumberOfCats(m_fieldLayer->getLandingQueue());
    engine::KillPoint::reach("pulled");
}

// Records the reward for one field's cat and returns false, with nothing shown, when payLanding
// refuses it. It runs inside the transaction of onRodPull, so the payment belongs to the same save
// as the rest of the pull.
bool MainScene::onLand(FieldSprite* field)
{
    const int catId = field->getCatIcon()->getCatId();
    LandingRewards::Reward reward;
    if (!LandingRewards::payLanding(field->getTag(), catId, &reward))
        return false;
    // The amounts are on the field before onRodPull goes on to landAllCats.
    field->setGotSilver(reward.silver);
    field->setGotGold(reward.gold);
    // The delayed step runs in a later frame, when onRodPull has committed the pull and settled
    // the payments, so the header does not read balances from the middle of it.
    runAction(engine::Sequence::create(engine::DelayTime::create(kHeaderReloadDelay), engine::CallFunc::create([this, catId] {
                                           if (m_header)
                                               m_header->reloadData(false);
                                           if (catId == kEventFanCatId)
                                               turnEventFan(true);
                                       })));
    tama::GoogleAnalyticsTracker::sendEvent("Event2", ("CROPPED_CAT_" + std::to_string(catId)).c_str(), "Android");
    return true;
}

void MainScene::checkIfNewCatBeforeIncrement(const engine::VariantMap& catRecord)
{
    LandingRewards::checkIfNewCatBeforeIncrement(catRecord);
}

// Plants the selected seed if the popup is open, an item is left and the field is empty. Since a
// drag calls this for each move, these tests also keep one field from using up several items.
void MainScene::onSeedPlanted(FieldSprite* field)
{
    auto* popup = dynamic_cast<SeedPopLayer*>(getChildByName(kSeedPopName));
    if (!popup || popup->getItemNumber(m_selectedSeedId) <= 0)
        return;
    if (field->getCatIcon()->getSeedId() >= 1)
        return;
    // Planting comes before the count is reduced, so a field that refuses the seed costs no item.
    if (!field->plant(m_selectedSeedId))
        return;
    // From here until updateSeedPop the seed counts as jumping, and closeSeedPop leaves the popup
    // open meanwhile. Each entry therefore needs its matching removal.
    popup->addToJumpingQueue(m_selectedSeedId);
    popup->reduceItem(m_selectedSeedId);
    swingRod(field);
}

// The second half of a planting, called when the rod's swing is nearly over. It refreshes the
// popup's count and releases the jumping entry; if the popup is gone, the cat still jumps.
void MainScene::updateSeedPop(FieldSprite* field)
{
    auto* popup = dynamic_cast<SeedPopLayer*>(getChildByName(kSeedPopName));
    const int seedId = field->getCatIcon()->getSeedId();
    if (popup) {
        popup->updateItem(seedId);
        popup->removeFromJumpingQueue(seedId);
    }
    showCatJumpingIntoField(seedId, field);
}

void MainScene::showCatJumpingIntoField(int seedId, FieldSprite* field)
{
    // Without a parent the field's place on the screen cannot be worked out.
    if (!field || !field->getParent())
        return;
    const engine::Vec2 at = convertToNodeSpace(field->getParent()->convertToWorldSpace(field->getPosition()));
    const engine::Vec2 from = at + engine::Vec2(0.0f, kJumpStartHeight);
    const engine::Vec2 to = at - engine::Vec2(0.0f, kJumpEndDepth);
    // The way is 100 points above the field plus 20 below it, so 120 points at 500 a second take
    // 0.24 s.
    const float seconds = from.distance(to) / kJumpSpeed;
    const std::string frame = tama::GameData::getInstance()->getCatImageName(seedId);
    // If the cat's picture is not loaded, just the splash is shown.
    if (engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame)) {
        engine::Sprite* cat = engine::Sprite::createWithSpriteFrameName(frame);
        // Anchored at the middle of the bottom edge, so the start and end points are where the
        // cat's lower edge will be.
        cat->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        cat->setPosition(from);
        addChild(cat, kJumpingCatZOrder);
        cat->runAction(engine::Spawn::create(
            engine::MoveTo::create(seconds, to),
            engine::Sequence::create(engine::DelayTime::create(seconds), engine::FadeOut::create(0.1f),
                                     engine::RemoveSelf::create(true))));
    }
    // The water splashes as the cat goes in.
    engine::RefPtr<FieldSprite> target = field;
    // With a jump of 0.24 s the splash comes after 0.14 s, about 0.1 s before the end. The lower
    // limit keeps it from coming sooner than 0.1 s if the jump is made shorter.
    runAction(engine::Sequence::create(engine::DelayTime::create(std::max(seconds - 0.1f, 0.1f)),
                                       engine::CallFunc::create([target] { target->showWaterDropping(); })));
}

// Called after the landing animation and again after each finished entry, so it serves as the loop
// over the queue. Once showFront finds nothing left, it removes the dimmer, returns to normal mode
// and gives the newcomers and the login bonus their turn.
void MainScene::onCatLandingFinish()
{
    if (auto* rod = dynamic_cast<engine::Sprite*>(findInLayout("RodSprite"))) {
        // Stops the shaking and puts the rod back to its still picture; updateRod can start it
        // again when another cat is ready.
        rod->stopAllActions();
        rod->setSpriteFrame("sao1.png");
    }
    if (m_cardSeries->showFront())
        return;
    m_fieldLayer->hideFilter();
    showIfNewCatCanFish();
    setMode(FieldMode::Normal);
    checkLoginBonus();
}

// Splits the amount over several fish as FishShower decides. Each carries its own share, which it
// adds to the header's counter when it arrives, so the counter climbs in steps.
void MainScene::showSilverFishes(int amount, const engine::Vec2& from)
{
    const FishShower shower = FishShower::forSilver(amount);
    for (int i = 0; i < shower.count; ++i) {
        FishSprite* fish = FishSprite::createWithSpriteFrameName("fish_s1.png");
        fish->setIsGold(false);
        fish->setAmount(shower.amountEach);
        fish->setPosition(from);
        // The fish start out invisible, because showFishAnimation fades them in after a random
        // delay.
        fish->setOpacity(0);
        addChild(fish, kFishZOrder);
        showFishAnimation(fish);
    }
}

// Unlike silver, gold comes as a single fish that carries the whole amount: 5 gold is one fish
// with 5. Nothing is shown below 1.
void MainScene::showGoldFishes(int amount, const engine::Vec2& from)
{
    if (amount < 1)
        return;
    FishSprite* fish = FishSprite::createWithSpriteFrameName("fish_g1.png");
    fish->setIsGold(true);
    fish->setAmount(amount);
    fish->setPosition(from);
    fish->setOpacity(0);
    addChild(fish, kFishZOrder);
    showFishAnimation(fish);
}

// Runs two sequences side by side on the fish: one fades it in and moves its body, the other
// carries it to the header and removes it.
void MainScene::showFishAnimation(FishSprite* fish)
{
    const bool gold = fish->getIsGold();
    const float delay = static_cast<float>(engine::randomReal(0.1, 0.3));
    engine::FiniteTimeAction* appear = engine::FadeIn::create(0.2f);
    // The sequence needs an action that ends, so the swimming repeats 100 times instead of
    // forever. It stops sooner when the fish removes itself.
    if (engine::Animation* swim = engine::AnimationCache::getInstance().getAnimation(gold ? "CROP_GOLD" : "CROP_SILVER"))
        appear = engine::Spawn::create(appear, engine::Repeat::create(engine::Animate::create(swim), 100));
    fish->runAction(engine::Sequence::create(engine::DelayTime::create(delay), appear));

    const float sign = engine::randomInt(0, 1) == 0 ? -1.0f : 1.0f;
    const engine::Vec2 start = fish->getPosition();
    // Each fish first drifts up to 150 points to either side and up to 100 upward, so that fish
    // from the same spot spread out.
    const engine::Vec2 scatter = start + engine::Vec2(sign * static_cast<float>(engine::randomReal(0.0, 150.0)),
                                                      static_cast<float>(engine::randomReal(0.0, 100.0)));
    engine::Vec2 target = scatter;
    // Without a header the target stays at the scatter point, and the second leg then takes no
    // time.
    if (m_header)
        target = convertToNodeSpace((gold ? m_header->getGoldPosition() : m_header->getSilverPosition()) + engine::Vec2(0.0f, 20.0f));
    // The durations come from the distances so that the speed is the same for all fish: a leg of
    // 600 points at 1000 a second takes 0.6 s.
    const float firstLeg = (scatter - start).length() / kFishSpeed;
    const float secondLeg = (target - scatter).length() / kFishSpeed;
    const int amount = fish->getAmount();
    // The counter is raised on arrival and before the fish removes itself. The amount was copied
    // beforehand, so the callback does not need the fish.
    fish->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay + 0.5f), engine::MoveTo::create(firstLeg, scatter),
        engine::MoveTo::create(secondLeg, target), engine::FadeOut::create(0.2f), engine::CallFunc::create([this, gold, amount] {
            if (!m_header)
                return;
            if (gold)
                m_header->climbGold(amount);
            else
                m_header->climbSilver(amount);
        }),
        engine::RemoveSelf::create(true)));
}

// Announces one newcomer per call. The notice's callback calls this again, so several cats are
// shown one after another until the list has none left to show.
void MainScene::showIfNewCatCanFish()
{
    tama::UserData* userData = tama::UserData::getInstance();
    for (int catId : userData->getNewFriendlyCats()) {
        const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
        // A cat without a record cannot be announced. It is taken off the list so that it does not
        // come up again, and the next one is tried.
        if (record.empty()) {
            userData->removeNewFriendlyCat(catId);
            continue;
        }
        auto* notice = dynamic_cast<NoticeNewCatLayer*>(getChildByName(kNewcomerPopName));
        if (!notice) {
            engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
            loader.registerReader(NoticeNewCatLayer::kReaderName, &NoticeNewCatLayer::createForReader);
            notice = loader.createNode<NoticeNewCatLayer>(NoticeNewCatLayer::kLayoutName);
            if (!notice)
                return;
            notice->setCallback([this] { showIfNewCatCanFish(); });
            notice->setName(kNewcomerPopName);
            addChild(notice, tama::TamaLayer::kPopupZOrder);
        }
        notice->showCat(record, Localization::getNewFieldCat(engine::lookup(record, "name").asString()));
        notice->setVisible(true);
        // Taken off as soon as it is shown, so the call from the notice's callback finds the next
        // cat and not this one.
        userData->removeNewFriendlyCat(catId);
        return;
    }
}

// Seed and food popups.

void MainScene::onPlant(engine::Ref* /*sender*/)
{
    playDecision();
    closeFoodPop();
    // The same button opens and closes the seed popup.
    if (getChildByName(kSeedPopName))
        closeSeedPop();
    else
        openSeedPop();
}

// Opens the popup at most once and switches to planting mode when it is really there. A layout
// that fails to load leaves the mode alone, so touches do not start to sow.
void MainScene::openSeedPop()
{
    if (getChildByName(kSeedPopName))
        return;
    SeedPopLayer::registerReader();
    auto* popup = engine::LayoutLoader::getInstance().createNode<SeedPopLayer>(kSeedLayout);
    if (!popup)
        return;
    popup->setName(kSeedPopName);
    popup->setItemSelectedCallback([this](int id) { onSeedSelected(id); });
    popup->setClosedCallback([this] { onSeedLayerClosed(); });
    popup->setRewardVideoCallback([this](const engine::Vec2& position) { onRewardVideoFinished(position); });
    addChild(popup, tama::TamaLayer::kPopupZOrder);
    Display::adjustPosition(popup, true, 88.0f);
    setMode(FieldMode::Planting);
}

// Does nothing while a planted cat is still on its way, since updateSeedPop has yet to update the
// popup. Callers must therefore not assume that the popup is gone afterwards.
void MainScene::closeSeedPop()
{
    auto* popup = dynamic_cast<SeedPopLayer*>(getChildByName(kSeedPopName));
    if (!popup || !popup->isJumpingQueueEmpty())
        return;
    popup->removeFromParent();
    // The handler given to the popup as its closed callback is called directly here, so the
    // selected seed and the mode are reset on this way out too.
    onSeedLayerClosed();
}

// Opens the food choice for the friend on the card. What is chosen goes to the card series, which
// does the feeding.
void MainScene::openFoodPop()
{
    if (getChildByName(kFoodPopName))
        return;
    FoodPopLayer* popup = FoodPopLayer::createFromLayout();
    if (!popup)
        return;
    popup->setName(kFoodPopName);
    popup->setItemSelectedCallback([this](int id) { m_cardSeries->onFoodSelected(id); });
    popup->setClosedCallback([this] { onFoodLayerClosed(); });
    addChild(popup, tama::TamaLayer::kPopupZOrder);
    Display::adjustPosition(popup, true, 0.0f);
    setMode(FieldMode::Food);
}

void MainScene::closeFoodPop()
{
    if (engine::Node* popup = getChildByName(kFoodPopName)) {
        popup->removeFromParent();
        onFoodLayerClosed();
    }
}

void MainScene::showFoods()
{
    // The seed popup must go first: closing it sets the mode to normal, which would overwrite the
    // food mode set by openFoodPop.
    closeSeedPop();
    openFoodPop();
}

void MainScene::onSeedSelected(int seedId)
{
    m_selectedSeedId = seedId;
}

// Forgetting the seed along with the mode keeps touches from planting until a seed is chosen
// again.
void MainScene::onSeedLayerClosed()
{
    m_selectedSeedId = 0;
    setMode(FieldMode::Normal);
}

void MainScene::onFoodLayerClosed()
{
    setMode(FieldMode::Normal);
}

// Reloads the header, then lets a fish worth 2 gold fly from the given place, which is converted
// from world to scene coordinates.
void MainScene::onRewardVideoFinished(const engine::Vec2& position)
{
    if (m_header)
        m_header->reloadData(true);
    showGoldFishes(2, convertToNodeSpace(position));
}

// Camera and menu hooks.

void MainScene::readyToTakePhoto()
{
    if (getMode() == FieldMode::Photo)
        return;
    // The header and footer are hidden for the photo; cancelTakingPhoto shows them again when
    // photo mode is left.
    CameraLayer::readyToTakePhoto();
    if (m_header)
        m_header->setVisible(false);
    if (m_footer)
        m_footer->setVisible(false);
    setMode(FieldMode::Photo);
}

void MainScene::takePhoto()
{
    if (isBusy())
        return;
    // The markers are hidden before the screen is drawn so that they are not in the picture.
    // afterCaptured brings them back, whether or not the capture succeeded.
    m_fieldLayer->setPhotoMarkersVisible(false);
    CameraLayer::takePhoto();

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    // The strong reference keeps the scene alive until the drawing reports back, even if the
    // player has moved on by then.
    engine::RefPtr<MainScene> self = this;
    if (drawToFile(director.getRunningScene(), static_cast<int>(visible.width), static_cast<int>(visible.height),
                   kScreenFileName, [self](const std::string& path) {
                       self->setPath(path);
                       self->waitingPhoto();
                   }))
        return;
    // Nothing could be drawn: the checks find no file and report the failure.
    waitingPhoto();
}

void MainScene::afterCaptured(bool succeeded, const std::string& path)
{
    CameraLayer::afterCaptured(succeeded, path);
    m_fieldLayer->setPhotoMarkersVisible(true);
}

// Works in two stages. With a cat in focus the first cancel brings back the markers and stays in
// photo mode; a cancel without a focus shows the header and footer and returns to normal mode.
void MainScene::cancelTakingPhoto(engine::Ref* sender)
{
    // Read before the base class cancels, because that may clear the focused cat.
    const bool focused = getPhotoCatId() > 0;
    CameraLayer::cancelTakingPhoto(sender);
    if (focused) {
        m_fieldLayer->setPhotoMarkersVisible(true);
        return;
    }
    if (m_header)
        m_header->setVisible(true);
    if (m_footer)
        m_footer->setVisible(true);
    setMode(FieldMode::Normal);
}

void MainScene::onReviewGot()
{
    if (!m_header)
        return;
    m_header->reloadData(true);
    m_header->updateGold();
}

// The help took the place of the login bonus in onIntroDone, so the check is made up for here.
void MainScene::onFirstFieldHelpDone()
{
    checkLoginBonus();
}

// Background and leaving.

void MainScene::onEnterBackground(engine::EventCustom* event)
{
    // Also called with a null event when the scene is left, so the event must not be relied on.
    // The detail and login bonus popups are removed and not restored on return.
    MenuBaseLayer::onEnterBackground(event);
    if (engine::Node* detail = getChildByName(kDetailPopName))
        detail->removeFromParent();
    if (engine::Node* bonus = getChildByName(kLoginBonusPopName))
        bonus->removeFromParent();
    m_fieldLayer->onEnterBackground();
}

// Time may have passed in the background, so the news are checked again. Turning the fan off also
// works out anew whether the event is on.
void MainScene::onEnterForeground(engine::EventCustom* event)
{
    MenuBaseLayer::onEnterForeground(event);
    m_fieldLayer->onEnterForeground();
    delayUpdateNews();
    turnEventFan(false);
}

// Leaving the scene takes the same steps as going to the background, so the field layer gets the
// same notice in both cases.
void MainScene::onExitTransitionDidStart()
{
    MenuBaseLayer::onExitTransitionDidStart();
    onEnterBackground(nullptr);
}

// Undoes what onEnter started. Both the timer and the date listener call back into this scene, and
// a listener left behind could do so after the scene is gone.
void MainScene::onExit()
{
    unschedule(kStepKey);
    if (m_dateListener) {
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_dateListener.get());
        m_dateListener.reset();
    }
    MenuBaseLayer::onExit();
}
