/*
 * Runs one field from planting to the moment its visitor has eaten. setup() builds the children
 * once and gives them names, and the other methods find them again by those names. The node tag
 * has to be set before onEnter(), since it selects the saved data, the row and the scale. The icon
 * counts down; at its end onTimeIsUp() shows the notice and draws a friend, who is kept both in
 * m_friendId and in the save store. While m_landing is set the field refuses seeds and starts no
 * new wander, and onFoodAte() does its work only after onFoodGot().
 */
#include "field/FieldSprite.h"

#include "data/GameData.h"
#include "data/UserData.h"
#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldRules.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionEase.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>
#include <engine/render/AnimationCache.h>
#include <engine/util/KillPoint.h>
#include <engine/util/Random.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kCatIconName = "CatIcon";
constexpr const char* kWaterDropName = "WaterDrop";
constexpr const char* kLureName = "LureSprite";
constexpr const char* kNoticeName = "NoticeSprite";
constexpr const char* kPlantMarkerName = "PlantMarker";
constexpr const char* kPhotoMarkerName = "PhotoMarker";

constexpr float kIconRaise = 30.0f;
// Widest sideways wander from the rest position, to either side, before the icon's scale is
// applied.
constexpr float kIconWanderX = 60.0f;
constexpr float kIconWanderY = 20.0f;
constexpr float kIconSpeed = 10.0f; // points per second
constexpr float kLureStep = 0.2f;

engine::Animation* findAnimation(const char* name)
{
    return engine::AnimationCache::getInstance().getAnimation(name);
}

// Runs the named animation for ever under the tag unless one with that tag runs already.
void runForever(engine::Node* node, const char* animationName, int tag)
{
    if (!node || node->getActionByTag(tag))
        return;
    engine::Animation* animation = findAnimation(animationName);
    // Without the animation the node simply stays still; nothing else depends on it running.
    if (!animation)
        return;
    engine::Action* action = engine::RepeatForever::create(engine::Animate::create(animation));
    // The tag is how setLureNoticeVisible() finds this endless action again to stop it.
    action->setTag(tag);
    node->runAction(action);
}

} // namespace

FieldSprite* FieldSprite::create(const std::string& imageFile)
{
    return engine::createObject<FieldSprite>(imageFile);
}

bool FieldSprite::init(const std::string& imageFile)
{
    if (!Sprite::init())
        return false;
    // The picture comes before setup(), which places every child by the content size.
    setTexture(imageFile);
    setup();
    return true;
}

float FieldSprite::getScaleWithRow(int row)
{
    // Each row further up takes 15 off the percentage: row 2 gives 100 - 15 * 1 = 85, so 0.85.
    return static_cast<float>(100 - 15 * (3 - row)) / 100.0f;
}

float FieldSprite::getScaleWithTag(int tag)
{
    // Both fields of a row share one scale: tags 3 and 4 both give row 2, so 0.85.
    return getScaleWithRow(getRowWithTag(tag));
}

CatIcon* FieldSprite::getCatIcon() const
{
    // Null when no child has the name or it is of another type. Several callers use the result
    // unchecked, so setup() must have run before them.
    return dynamic_cast<CatIcon*>(getChildByName(kCatIconName));
}

engine::Vec2 FieldSprite::getIconBasePosition() const
{
    const engine::Size& size = getContentSize();
    const CatIcon* icon = getCatIcon();
    const float iconWidth = icon ? icon->getContentSize().width : 0.0f;
    // Half the icon's width is taken off because the icon is placed by its left edge, as update()
    // also assumes. A field 200 wide with an icon 80 wide gives x = 100 - 40 = 60.
    return engine::Vec2(size.width / 2.0f - iconWidth / 2.0f, size.height / 2.0f + kIconRaise);
}

engine::Vec2 FieldSprite::getLurePosition(engine::Node* lure) const
{
    const engine::Size& size = getContentSize();
    const float lureHeight = lure ? lure->getContentSize().height : 0.0f;
    // The lure hangs from its top edge (see its anchor in setup()), so raising it by half its
    // height centres it on the field.
    return engine::Vec2(size.width / 2.0f, size.height / 2.0f + lureHeight / 2.0f);
}

// Must run once only, as a second run would add a second set of children under the same names. The
// lure and the splash lie at order 3, the icon and the notice above them at 6; the markers made
// later go to 2 and 7.
void FieldSprite::setup()
{
    const engine::Size size = getContentSize();

    CatIcon* icon = CatIcon::load();
    icon->setName(kCatIconName);
    // The same place as getIconBasePosition(), which can't be asked yet: it looks the icon up
    // among the children, and the icon is added only on the next line.
    icon->setPosition(size.width / 2.0f - icon->getContentSize().width / 2.0f, size.height / 2.0f + kIconRaise);
    addChild(icon, 6);
    icon->setTimeUpCallback([this](int argument) { onTimeIsUp(argument); });

    engine::Sprite* drop = engine::Sprite::createWithSpriteFrameName("water1.png");
    drop->setName(kWaterDropName);
    drop->setPosition(size.width / 2.0f, size.height / 2.0f + kIconRaise);
    // Both transparent and hidden, because showWaterDropping() first shows the node and then fades
    // it in. The lure and the notice start the same way for their own fades.
    drop->setOpacity(0);
    drop->setVisible(false);
    addChild(drop, 3);

    engine::Sprite* lure = engine::Sprite::createWithSpriteFrameName("lure1.png");
    lure->setName(kLureName);
    // With the anchor at the top middle, the lure's position is its top edge, on which update()
    // stands the notice.
    lure->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    lure->setPosition(getLurePosition(lure));
    lure->setOpacity(0);
    lure->setVisible(false);
    addChild(lure, 3);

    engine::Sprite* notice = engine::Sprite::createWithSpriteFrameName("signal1.png");
    notice->setName(kNoticeName);
    // A first place only; update() puts the notice on top of the lure as soon as the lure moves.
    notice->setPosition(lure->getPositionX(), notice->getContentSize().height / 2.0f);
    notice->setOpacity(0);
    notice->setVisible(false);
    addChild(notice, 6);
}

void FieldSprite::onEnter()
{
    Sprite::onEnter();
    CatIcon* icon = getCatIcon();
    engine::Node* lure = getChildByName(kLureName);
    engine::Node* notice = getChildByName(kNoticeName);

    icon->setLocationId(getTag());
    icon->loadData();
    icon->resumeCountdown();
    // A seed id above 0 means the field is planted, so its lure appears at once, without the fade
    // of a fresh planting.
    if (icon->getSeedId() > 0) {
        lure->setOpacity(255);
        lure->setVisible(true);
        // A planted seed with nothing left on the countdown means that the cat is already waiting.
        // The sign is shown here without a new draw; the friend drawn earlier is read back from
        // the save below.
        if (icon->getAtmosphere() == 0) {
            notice->setOpacity(255);
            notice->setVisible(true);
            setLureNoticeVisible(true);
        }
        // Starts the icon up to 60 points to the right of its place. randomMoveIcon() measures its
        // targets from the rest position, so this shift changes only where the first stretch
        // begins.
        icon->setPositionX(icon->getPositionX() + static_cast<float>(engine::randomReal(0.0, kIconWanderX)));
        randomMoveIcon();
    }

    // A saved friend whose stay is over counts as none here; the saved id itself is left alone.
    m_friendId = isFriendStillThere() ? tama::UserData::getInstance()->getFriendId(getTag()) : 0;

    const float scale = getScaleWithTag(getTag());
    icon->setScale(scale);
    lure->setScale(scale);
    // A step of no length lets the icon and the step callback catch up with the loaded state
    // before any time passes.
    onStep(0.0f);
}

void FieldSprite::onExitTransitionDidStart()
{
    Sprite::onExitTransitionDidStart();
    if (CatIcon* icon = getCatIcon())
        icon->saveData();
}

void FieldSprite::onStep(float dt)
{
    // The icon steps first, so the callback sees the state after this step.
    getCatIcon()->onStep(dt);
    if (m_stepCallback)
        m_stepCallback(dt);
}

// The time step is ignored: the lure moves a fixed distance per call. At 60 frames a second that
// is 0.2 * 60 = 12 points a second, a little more than the icon's average of 10, so the lure can
// keep up.
void FieldSprite::update(float /*dt*/)
{
    CatIcon* icon = getCatIcon();
    engine::Node* lure = getChildByName(kLureName);
    if (!icon || !lure)
        return;
    // The middle of the icon, from its left edge plus half its scaled width: x = 60, width 80 and
    // scale 0.85 give 60 + 34 = 94.
    const float target = icon->getPositionX() + icon->getContentSize().width * 0.5f * icon->getScaleX();
    const float gap = target - lure->getPositionX();
    if (std::fabs(gap) < kLureStep)
        return;
    lure->setPositionX(lure->getPositionX() + (gap > 0.0f ? kLureStep : -kLureStep));
    // Half the notice's height above the lure's top edge, so that the sign stands on the lure.
    if (engine::Node* notice = getChildByName(kNoticeName))
        notice->setPosition(lure->getPositionX(), lure->getPositionY() + notice->getContentSize().height / 2.0f);
}

// Each stretch ends by calling this method again, so one call keeps the icon wandering.
// setLanding(true) breaks the chain: the running stretch finishes, and the next call returns at
// once.
void FieldSprite::randomMoveIcon()
{
    if (m_landing)
        return;
    CatIcon* icon = getCatIcon();
    const engine::Vec2 base = getIconBasePosition();
    const float sign = engine::randomInt(0, 1) == 0 ? -1.0f : 1.0f;
    const float u1 = static_cast<float>(engine::randomReal(0.0, 1.0));
    const float u2 = static_cast<float>(engine::randomReal(0.0, 1.0));
    // Sideways the target lies on either side of the rest position, upwards only above it. With
    // sign -1, u1 = 0.5 and scale 0.7 it is 0.5 * 60 * 0.7 = 21 points to the left.
    const engine::Vec2 target(base.x + sign * u1 * kIconWanderX * icon->getScaleX(),
                              base.y + u2 * kIconWanderY * icon->getScaleY());
    // The time follows from the distance, so long and short stretches have the same average speed:
    // 25 points take 2.5 seconds.
    const float duration = icon->getPosition().distance(target) / kIconSpeed;

    // plant() and onEnter() may call while a stretch is running. Without this stop two chains
    // would pull the icon at once, each renewing itself.
    icon->stopActionByTag(CatIcon::kMoveActionTag);
    engine::Action* wander =
        engine::Sequence::create(engine::EaseSineInOut::create(engine::MoveTo::create(duration, target)),
                                 engine::CallFunc::create([this] { randomMoveIcon(); }));
    wander->setTag(CatIcon::kMoveActionTag);
    icon->runAction(wander);
}

bool FieldSprite::plant(int seedId)
{
    if (m_landing)
        return false;
    setPlantMarkVisible(false);
    CatIcon* icon = getCatIcon();
    tama::UserData* userData = tama::UserData::getInstance();
    {
        // One save: a crash never leaves the new seed with the last catch's countdown (a field
        // ripe at once) or its cat and friend.
        engine::KeyValueStore::Transaction planting;
        icon->setSeedId(seedId);
        userData->forgetFieldCatch(getTag());
        engine::KillPoint::reach("planting");
        // The countdown's starting point goes into the save store with the planting time, so
        // that a crash before the next save still resumes it.
        if (icon->getFullAtmosphere() > 0)
            userData->setAtmosphereForField(getTag(), icon->getAtmosphere());
        planting.commit();
    }
    // Cleared in memory only after the save is committed; the last cat's friend must not be
    // reported for the new seed.
    m_friendId = 0;
    randomMoveIcon();
    onStep(0.0f);
    return true;
}

void FieldSprite::onTimeIsUp(long /*argument*/)
{
    engine::Node* notice = getChildByName(kNoticeName);
    // A visible notice has already been announced, so its fade and shaking are not started again.
    // The friend is drawn in either case.
    if (notice && !notice->isVisible()) {
        notice->setVisible(true);
        notice->runAction(engine::FadeIn::create(1.0f));
        setLureNoticeVisible(true);
    }
    findAFriend();
}

void FieldSprite::findAFriend()
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(getCatIcon()->getCatId());
    // Without a cat record nothing is drawn, and both the friend in memory and the saved one stay
    // as they were.
    if (record.empty())
        return;
    bool isEvent = false;
    m_friendId = getFriendId(record, &isEvent);
    tama::UserData* userData = tama::UserData::getInstance();
    const int tag = getTag();
    if (m_friendId > 0) {
        // The stay is counted from the saved end of growth, not from now, so a player who returns
        // late may find part or all of it used up.
        userData->setFriendComingTime(tag, userData->getGrowthFinishedTime(tag));
        userData->setFriendStayingSeconds(tag, FieldRules::drawStayingSeconds(engine::randomInt));
    }
    // Written for 0 as well, so that a draw without a friend replaces an older id.
    userData->setFriendId(tag, m_friendId);
}

int FieldSprite::getFriendId(const engine::VariantMap& catRecord, bool* isEvent)
{
    tama::GameData* gameData = tama::GameData::getInstance();
    FieldRules::EventFriend event;
    event.friendId = gameData->getEventFriendId();
    // Asked only as the draw has always asked: whether an event runs once it has a friend, its
    // chance once one runs.
    event.running = event.friendId > 0 && gameData->isInEvent();
    event.appearancePercentage = event.running ? gameData->getEventFriendAppearancePercentage() : 0;
    // The ordinary draw is handed over as a function, so that it need not run when the event
    // friend is chosen.
    const FieldRules::Friend chosen = FieldRules::chooseFriend(event, engine::randomInt, [&] {
        return gameData->getRandomFriendId(engine::lookup(catRecord, "id").asInt());
    });
    // The caller may pass null when it doesn't care where the friend came from.
    if (isEvent)
        *isEvent = chosen.isEvent;
    return chosen.friendId;
}

bool FieldSprite::isFriendStillThere() const
{
    const tama::UserData* userData = tama::UserData::getInstance();
    const int tag = getTag();
    // Works from the saved values and not from m_friendId, which is why onEnter() can use it to
    // restore that field.
    return FieldRules::isFriendStillThere(userData->getFriendId(tag), userData->getFriendComingTime(tag),
                                          userData->getFriendStayingSeconds(tag),
                                          static_cast<long>(engine::Clock::getInstance().now()));
}

void FieldSprite::setLanding(bool landing)
{
    // Set before the fades begin, so that no new wander starts under them. Clearing the flag
    // brings nothing back into view; showWaterDropping() does that for the icon and the lure.
    m_landing = landing;
    if (!landing)
        return;
    getCatIcon()->fadeOut();
    if (engine::Node* lure = getChildByName(kLureName)) {
        // The lure sinks 20 points while it fades. The move is relative, so the lure stays
        // displaced until showWaterDropping() puts it back.
        lure->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::EaseCubicOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, -20.0f))),
                                  engine::FadeOut::create(1.0f)),
            engine::Hide::create()));
    }
    if (engine::Node* notice = getChildByName(kNoticeName)) {
        // The shaking of both lure and notice stops only after the fade, so they don't freeze
        // while still in view.
        notice->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f), engine::Hide::create(),
                                                   engine::CallFunc::create([this] { setLureNoticeVisible(false); })));
    }
}

tama::LandingEntry FieldSprite::getLandingData()
{
    CatIcon* icon = getCatIcon();
    tama::LandingEntry entry;
    entry.fieldTag = getTag();
    entry.seedId = icon->getSeedId();
    entry.catId = icon->getCatId();
    // The friend may have left since onEnter() or the draw, so the stay is checked again here.
    // m_friendId is cleared too, and getFriendId() then agrees with the entry.
    if (m_friendId > 0 && !isFriendStillThere())
        m_friendId = 0;
    entry.friendId = m_friendId;
    entry.gotSilver = m_gotSilver;
    entry.gotGold = m_gotGold;
    entry.catShowed = false;
    return entry;
}

void FieldSprite::reset()
{
    m_gotSilver = 0;
    m_gotGold = 0;
    getCatIcon()->reset();
    // From here on plant() accepts a seed again. The friend id is not touched here; plant() clears
    // it.
    m_landing = false;
}

void FieldSprite::onFoodGot(int /*foodId*/)
{
    // Arms onFoodAte(), which does nothing for a field that has not been fed.
    m_foodGot = true;
}

void FieldSprite::onFoodAte(int /*foodId*/)
{
    // One feeding can be reported more than once, as FriendEatingLayer does. Only the first report
    // does the work; it clears the flag at the end and later ones stop here.
    if (!m_foodGot)
        return;
    // The friend gone from the field and from its landing entry, and its feeding done with, are
    // one save (inside the draw's, when there was one).
    engine::KeyValueStore::Transaction leaving;
    tama::UserData* userData = tama::UserData::getInstance();
    userData->setFriendId(getTag(), 0);
    // Under a parent of another type there is no landing entry to update, but the saved friend and
    // the feeding are still cleared.
    auto* layer = dynamic_cast<FieldLayer*>(getParent());
    if (layer)
        layer->setFrontFriendGone(getTag());
    userData->endFeeding();
    leaving.commit();
    if (layer && layer->getMode() == FieldMode::Food)
        setPlantMarkVisible(false);
    m_foodGot = false;
}

void FieldSprite::setPlanting(bool planting)
{
    m_planting = planting;
    if (planting) {
        // The hint goes first: its blinking would go on changing the opacity of the marker that is
        // shown next.
        setPlantHintVisible(false);
        setPlantMarkVisible(true);
    } else {
        setPlantMarkVisible(false);
    }
}

void FieldSprite::setPlantMarkVisible(bool visible)
{
    engine::Node* marker = getChildByName(kPlantMarkerName);
    if (!visible) {
        // Hidden rather than removed, so that the next showing reuses the same node.
        if (marker)
            marker->setVisible(false);
        return;
    }
    if (!marker) {
        char file[64];
        // One picture for each row: tags 3 and 4 both load "main/marker2.png".
        std::snprintf(file, sizeof(file), "main/marker%d.png", getRowWithTag(getTag()));
        engine::Sprite* sprite = engine::Sprite::create(file);
        sprite->setName(kPlantMarkerName);
        const engine::Size& size = getContentSize();
        sprite->setPosition(size.width / 2.0f + 8.0f, size.height / 2.0f);
        addChild(sprite, 2);
    } else {
        marker->setVisible(true);
        // A hint ends, or may be stopped, with the marker partly or fully transparent, so the
        // opacity is put back.
        marker->setOpacity(255);
    }
}

void FieldSprite::setPlantHintVisible(bool visible)
{
    setPlantMarkVisible(visible);
    // Looked up after the call above, which creates a missing marker when showing. That is why
    // only the hiding branch checks for null.
    engine::Node* marker = getChildByName(kPlantMarkerName);
    if (visible) {
        m_hintShowing = true;
        marker->setOpacity(0);
        // Three blinks of two seconds each, so the hint counts as showing for six seconds. The
        // marker ends transparent but not hidden.
        marker->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f)), 3),
            engine::CallFunc::create([this] { m_hintShowing = false; })));
    } else {
        if (marker)
            marker->stopAllActions();
        // Stopping the actions also drops the callback that would have cleared this flag.
        m_hintShowing = false;
    }
}

void FieldSprite::setPhotoMarkVisible(bool visible)
{
    // Without a cat the call changes nothing, not even when asked to hide the marker.
    if (getCatIcon()->getCatId() < 1)
        return;
    engine::Node* marker = getChildByName(kPhotoMarkerName);
    if (!visible) {
        if (marker)
            marker->setVisible(false);
        return;
    }
    if (!marker) {
        engine::Sprite* sprite = engine::Sprite::create("common/marker_shooting.png");
        sprite->setName(kPhotoMarkerName);
        const engine::Size& size = getContentSize();
        sprite->setPosition(size.width / 2.0f + 2.0f, size.height / 2.0f + 4.0f);
        // Order 7 puts the marker above the icon and the notice, which are at 6.
        addChild(sprite, 7);
    } else if (!marker->isVisible()) {
        marker->setVisible(true);
    }
}

void FieldSprite::setLureNoticeVisible(bool visible)
{
    if (auto* lure = dynamic_cast<engine::Sprite*>(getChildByName(kLureName))) {
        if (visible) {
            runForever(lure, "lure_shaking", kShakingActionTag);
        } else if (lure->getActionByTag(kShakingActionTag)) {
            lure->stopActionByTag(kShakingActionTag);
            // Stopping leaves whichever frame was on show, so the resting picture is set again.
            lure->setSpriteFrame("lure1.png");
        }
    }
    if (engine::Node* notice = getChildByName(kNoticeName)) {
        if (visible)
            runForever(notice, "lure_notice", kShakingActionTag);
        else if (notice->getActionByTag(kShakingActionTag))
            notice->stopActionByTag(kShakingActionTag);
    }
}

void FieldSprite::showWaterDropping()
{
    engine::Node* drop = getChildByName(kWaterDropName);
    if (!drop)
        return;
    // Built as a list so that a missing splash animation is simply left out while the icon and the
    // lure still appear.
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::Show::create());
    steps.push_back(engine::FadeIn::create(0.02f));
    if (engine::Animation* animation = findAnimation("water_drop"))
        steps.push_back(engine::Animate::create(animation));
    steps.push_back(engine::CallFunc::create([this] {
        getCatIcon()->fadeIn();
        if (engine::Node* lure = getChildByName(kLureName)) {
            // Back to the middle of the field, undoing both the sinking of setLanding() and the
            // drift behind the last icon.
            lure->setPosition(getLurePosition(lure));
            lure->setVisible(true);
            lure->runAction(engine::FadeIn::create(1.0f));
        }
    }));
    steps.push_back(engine::FadeOut::create(0.1f));
    steps.push_back(engine::Hide::create());
    drop->runAction(engine::Sequence::create(steps));
}

void FieldSprite::onEnterBackground()
{
    // The system may end a program in the background without further notice, so the icon's state
    // is saved on the way there.
    getCatIcon()->saveData();
}

void FieldSprite::onEnterForeground()
{
    CatIcon* icon = getCatIcon();
    // Loaded before the countdown resumes, in the same order as in onEnter().
    icon->loadData();
    icon->resumeCountdown();
}
