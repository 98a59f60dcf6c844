/*
 * Lays out six field sprites in three rows and drives them: a one-second step counts down and
 * decides on friends and hints, while a per-frame update keeps friends beside their icons. A
 * landing runs in order: updateLandingTagQueue collects the ready fields, landAllCats turns them
 * into saved landing entries and starts delayed flights, and onArrivedLand drops each tag as its
 * cat arrives and reports the first one. Lookups of cat and friend ids during the flight read the
 * landing queue, so it must be filled before the flights begin. Both queues are loaded from
 * UserData on entering and written back when the app goes to the background.
 */
#include "field/FieldLayer.h"

#include "app/Display.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "field/CatIcon.h"
#include "field/FieldSprite.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/io/KeyValueStore.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Sprite.h>
#include <engine/scene/Director.h>
#include <engine/scene/LayerColor.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr float kFirstRowTop = 240.0f;
constexpr float kRowGap = 50.0f;
constexpr float kCatComingDrop = 50.0f;
constexpr float kFriendComingDrop = 10.0f;
// Measured up from the bottom of the visible area; getLandingPoint takes 176 off on a 3.5 inch
// display, which leaves 174.
constexpr float kLandingHeight = 350.0f;
constexpr float kFlightSeconds = 5.0f;
constexpr float kArrivalSeconds = 2.5f;
constexpr float kStartDelaySeconds = 0.9f;
constexpr std::uint8_t kFilterOpacity = 178;
// Compared with "greater than", so the hint comes on the fifth idle step, not the fourth.
constexpr int kHintSteps = 4;

// The format must hold exactly one int conversion. A result longer than 63 characters is cut off
// by snprintf, and the sprite lookups by name depend on building the same text twice.
std::string numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, n);
    return name;
}

// The box narrowed by the hit inset on the left and right.
engine::Rect narrowed(engine::Rect box)
{
    // Moving the origin by one inset and cutting the width by two keeps the box centred: x 100 and
    // width 200 become 107.5 and 185. The height is left alone.
    box.origin.x += FieldLayer::kHitInset;
    box.size.width -= 2.0f * FieldLayer::kHitInset;
    return box;
}

} // namespace

FieldLayer* FieldLayer::create()
{
    return engine::createObject<FieldLayer>();
}

bool FieldLayer::init()
{
    if (!Layer::init())
        return false;
    m_hintCounter = 0;
    createFields();
    return true;
}

// The fields must exist before the two later loops, which look each one up by tag to place its cat
// and friend sprites. Those sprites get names but no tags, so getFieldByTag cannot find them by
// mistake, and their z orders 1 and 0 put them behind the fields at 2.
void FieldLayer::createFields()
{
    engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const float centreX = origin.x + visible.width / 2.0f;
    float y = origin.y + visible.height - kFirstRowTop;
    if (Display::isiOS3p5Inch())
        y -= Display::kTallScreenOffset;

    for (int row = 1; row <= 3; ++row) {
        const int c = row - 1;
        for (int side = 0; side < 2; ++side) {
            FieldSprite* field = FieldSprite::create(numbered("main/field%d.png", row));
            const engine::Size size = field->getContentSize();
            // The row's height is spent in two halves: the left field lowers y to the row's
            // centre, the right field reuses that y, and then y drops to the row's lower edge
            // ready for the next gap.
            if (side == 0)
                y -= size.height / 2.0f + kRowGap;
            // The distance from the centre line grows by 4 with each row: half the width plus 10,
            // 14 and 18.
            const float offset = size.width / 2.0f + 4.0f * static_cast<float>(c) + 10.0f;
            field->setPosition(side == 0 ? centreX - offset : centreX + offset, y);
            // Odd tags are on the left and even ones on the right: row 3 has c = 2 and so gives 5
            // and 6.
            field->setTag(2 * c + 1 + side);
            // Named by tag, so a test can touch one field as a player's finger would.
            field->setName(numbered("Field%d", 2 * c + 1 + side));
            addChild(field, kFieldZOrder);
            if (side == 1)
                y -= size.height / 2.0f;
        }
    }

    const float extraDrop = Display::isiOS3p5Inch() ? 176.0f : 0.0f;
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        engine::Sprite* coming = engine::Sprite::createWithSpriteFrameName("neko_come1.png");
        coming->setName(numbered("cat_coming_in_field_%d", tag));
        coming->setPosition(field->getPositionX(), field->getPositionY() - kCatComingDrop - extraDrop);
        // Starts transparent as well as hidden, so the FadeIn that follows Show in showCatComing
        // has something to fade from.
        coming->setOpacity(0);
        coming->setVisible(false);
        coming->setScale(FieldSprite::getScaleWithTag(tag));
        engine::Sprite* shiny = engine::Sprite::createWithSpriteFrameName("kirakira1.png");
        shiny->setName("Shiny");
        shiny->setPosition(coming->getContentSize().width / 2.0f, coming->getContentSize().height / 2.0f);
        shiny->setVisible(false);
        coming->addChild(shiny);
        addChild(coming, 1);
    }
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        engine::Sprite* coming = engine::Sprite::createWithSpriteFrameName("kage1.png");
        coming->setName(numbered("friend_coming_in_field_%d", tag));
        coming->setPosition(field->getPositionX(), field->getPositionY() - kFriendComingDrop - extraDrop);
        coming->setOpacity(0);
        coming->setVisible(false);
        coming->setScale(FieldSprite::getScaleWithTag(tag));
        addChild(coming, 0);
    }
}

// The queues are loaded before the first step and the frame updates start last, so neither runs on
// fields that have not loaded. The step of 0 seconds refreshes the display without taking time off
// a countdown.
void FieldLayer::onEnter()
{
    Layer::onEnter();
    // The fields load their saved state as they enter, and the first step below must see it (a
    // visiting friend shows at once, planted fields are not counted idle).
    enterChildren();
    tama::UserData* userData = tama::UserData::getInstance();
    m_landingTagQueue = userData->getLandingTagQueue();
    m_landingQueue = userData->getLandingQueue();
    onStep(0.0f);
    scheduleUpdate();
}

void FieldLayer::onExit()
{
    unscheduleUpdate();
    Layer::onExit();
}

FieldSprite* FieldLayer::getFieldByTag(int tag) const
{
    return dynamic_cast<FieldSprite*>(getChildByTag(tag));
}

engine::Node* FieldLayer::getCatComingSprite(int tag) const
{
    return getChildByName(numbered("cat_coming_in_field_%d", tag));
}

engine::Node* FieldLayer::getFriendComingSprite(int tag) const
{
    return getChildByName(numbered("friend_coming_in_field_%d", tag));
}

// Planting marks just the fields without a seed, Photo marks all of them, and Food leaves the
// marks as they are. Normal and Landing share the default branch, which is the one place here
// where both kinds of mark are taken away, so leaving Planting or Photo should pass through one of
// them.
void FieldLayer::setMode(FieldMode mode)
{
    m_mode = mode;
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field)
            continue;
        switch (mode) {
        case FieldMode::Planting:
            if (field->getCatIcon()->getSeedId() < 1)
                field->setPlanting(true);
            break;
        case FieldMode::Photo:
            field->setPhotoMarkVisible(true);
            break;
        case FieldMode::Food:
            break;
        default:
            field->setPlanting(false);
            field->setPhotoMarkVisible(false);
            break;
        }
    }
    // Restarts the idle count, so the planting hint does not appear right after the player has
    // begun to plant.
    if (mode == FieldMode::Planting)
        m_hintCounter = 0;
}

// Steps every field first and then judges idleness from the result. A field with a seed, a
// landing, a hint showing or planting under way makes the whole step not idle. Such a step pauses
// the hint counter but does not clear it: three idle steps, a busy one and two more idle ones
// still bring the hint.
void FieldLayer::onStep(float dt)
{
    bool allIdle = true;
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field)
            continue;
        // Kept out of the idle test below, whose short circuit would otherwise skip the step of
        // the fields after the first busy one.
        field->onStep(dt);
        allIdle = allIdle && field->getCatIcon()->getSeedId() < 1 && !field->isLanding() && !field->isHintShowing() &&
                  !field->isPlanting();
        // Once the food has been taken or the landing has begun, the friend sprite is no longer
        // controlled from here, so this step does not fade it out in the middle of its flight.
        if (!field->isFoodGot() && !field->isLanding() && field->getFriendId() > 0)
            setFriendVisible(tag, field->isFriendStillThere());
    }
    if (allIdle) {
        ++m_hintCounter;
        if (m_hintCounter > kHintSteps) {
            setHintMarker(true);
            m_hintCounter = 0;
        }
    }
}

void FieldLayer::update(float dt)
{
    const float extraDrop = Display::isiOS3p5Inch() ? 176.0f : 0.0f;
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field)
            continue;
        CatIcon* icon = field->getCatIcon();
        // Landing fields are left out so that the position set below does not fight the MoveTo
        // that showFriendComing runs on the same sprite.
        if (icon->getSeedId() < 1 || field->isLanding())
            continue;
        field->update(dt);
        engine::Node* friendSprite = getFriendComingSprite(tag);
        if (friendSprite && friendSprite->isVisible()) {
            // The friend sprite is a child of this layer but its icon lives inside the field, so
            // the point is worked out in field space and carried over through world space. The
            // margin is signed: with an icon 100 wide and a margin of -110 the friend stands at
            // (50 - 110) times the scale, left of the icon's x.
            const engine::Vec2 local(
                icon->getPositionX() + (icon->getContentSize().width / 2.0f + icon->getFriendMargin()) * icon->getScaleX(),
                icon->getPositionY());
            const engine::Vec2 world = field->convertToWorldSpace(local);
            engine::Vec2 position = convertToNodeSpace(world);
            position.y -= kFriendComingDrop + extraDrop;
            friendSprite->setPosition(position);
        }
    }
}

// Acts only on a change, since onStep calls it again every second with the same answer. The sprite
// counts as visible until Hide has run, so a friend wanted back during the fade-out appears at a
// later step.
void FieldLayer::setFriendVisible(int tag, bool visible)
{
    engine::Node* sprite = getFriendComingSprite(tag);
    if (!sprite)
        return;
    if (!sprite->isVisible() && visible) {
        sprite->setVisible(true);
        sprite->runAction(engine::FadeIn::create(0.5f));
        // The walking loop is not stopped when the friend is hidden, so the tag is checked to
        // avoid stacking a second loop on the next appearance.
        if (!sprite->getActionByTag(kFriendActionTag)) {
            if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation("friend_coming")) {
                engine::Action* action = engine::RepeatForever::create(engine::Animate::create(animation));
                action->setTag(kFriendActionTag);
                sprite->runAction(action);
            }
        }
    } else if (sprite->isVisible() && !visible) {
        sprite->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::Hide::create()));
    }
}

FieldSprite* FieldLayer::getField(const engine::Vec2& worldPoint) const
{
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (field && field->isLanding())
            return nullptr;
    }
    // Field boxes are in this layer's coordinates, so the world point is converted once for all of
    // them. If two narrowed boxes overlap, the lower tag wins.
    const engine::Vec2 point = convertToNodeSpace(worldPoint);
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (field && narrowed(field->getBoundingBox()).containsPoint(point))
            return field;
    }
    return nullptr;
}

// Unlike getField, this still answers while fields are landing. The icon's box is in its field's
// space, so the point has to be converted anew for each field.
FieldSprite* FieldLayer::getFieldFromCatIcon(const engine::Vec2& worldPoint) const
{
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field)
            continue;
        CatIcon* icon = field->getCatIcon();
        if (icon && narrowed(icon->getBoundingBox()).containsPoint(field->convertToNodeSpace(worldPoint)))
            return field;
    }
    return nullptr;
}

bool FieldLayer::isThereAnyCatCanLand() const
{
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field)
            continue;
        const CatIcon* icon = field->getCatIcon();
        if (icon->getSeedId() >= 1 && icon->getCatId() >= 1 && icon->getAtmosphere() == 0 && !field->isLanding())
            return true;
    }
    return false;
}

// Appends from tag 6 down to 1, and landAllCats works through the tags in that order. The queue is
// not cleared first: calling this twice before landAllCats has marked the fields as landing would
// enter the same tags again.
void FieldLayer::updateLandingTagQueue()
{
    for (int tag = kFieldCount; tag >= 1; --tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field || field->isLanding())
            continue;
        const CatIcon* icon = field->getCatIcon();
        if (icon->getCatId() > 0 && icon->getAtmosphere() == 0)
            m_landingTagQueue.push_back(tag);
    }
}

// Expects the tag queue to be filled already, by updateLandingTagQueue or from the save. The
// landing entries are pushed at once while the flights wait 0.9 seconds, so findCatId and
// findFriendId have their answers when the flights start. The tags stay in memory until
// onArrivedLand removes them; only the saved copy is reset here.
void FieldLayer::landAllCats()
{
    for (int tag : m_landingTagQueue) {
        FieldSprite* field = getFieldByTag(tag);
        if (!field)
            continue;
        if (field->getCatIcon()->getSeedId() > 0)
            m_landingQueue.push(field->getLandingData());
        // From here on getField returns nothing for any point, and update and the friend handling
        // in onStep pass this field by.
        field->setLanding(true);
        runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelaySeconds),
                                           engine::CallFunc::create([this, tag] { showCatComing(tag); })));
        runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelaySeconds),
                                           engine::CallFunc::create([this, tag] { showFriendComing(tag); })));
    }
    // Allows the landing callback one more call, for the first arrival of this pull.
    m_callbackFired = false;
    // The pull is under way: a start after this plays its cards, it does not pull again.
    tama::UserData::getInstance()->resetLandingTagQueue();
    saveLandingQueue();
}

void FieldLayer::saveLandingQueue() const
{
    tama::UserData::getInstance()->setLandingQueue(m_landingQueue);
}

// Gives 0 when the field has no entry, as happens for a queued field whose icon held no seed in
// landAllCats.
int FieldLayer::findCatId(int tag) const
{
    const tama::LandingEntry* entry = m_landingQueue.findByFieldTag(tag);
    return entry ? entry->catId : 0;
}

int FieldLayer::findFriendId(int tag) const
{
    const tama::LandingEntry* entry = m_landingQueue.findByFieldTag(tag);
    return entry ? entry->friendId : 0;
}

std::optional<tama::LandingEntry> FieldLayer::getFrontFromLandingQueue() const
{
    return m_landingQueue.getFront();
}

// Saves right after the removal, so a card already dealt with does not return at the next start.
// An empty queue gives false and writes nothing.
bool FieldLayer::removeFrontFromLandingQueue()
{
    if (!m_landingQueue.removeFront())
        return false;
    saveLandingQueue();
    return true;
}

void FieldLayer::setFrontCatLanded()
{
    if (m_landingQueue.empty())
        return;
    m_landingQueue.setFrontCatShowed();
    saveLandingQueue();
}

void FieldLayer::setFrontFriendGone(int fieldTag)
{
    if (m_landingQueue.setFrontFriendGone(fieldTag))
        saveLandingQueue();
}

// The result is in world coordinates; callers convert it to this layer's space before moving a
// sprite to it.
engine::Vec2 FieldLayer::getLandingPoint()
{
    engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const float extraDrop = Display::isiOS3p5Inch() ? 176.0f : 0.0f;
    return engine::Vec2(origin.x + visible.width / 2.0f, origin.y + kLandingHeight - extraDrop);
}

// Starts the sprite at the centre of the icon's current place, replacing the position given in
// createFields, and flies it to the landing point while it grows or stays at scale 1. With its two
// short fades the sequence lasts about 5.2 seconds. It needs the landing entry for the animation
// name but reads the rarity from the icon's own cat id.
void FieldLayer::showCatComing(int tag)
{
    FieldSprite* field = getFieldByTag(tag);
    auto* sprite = dynamic_cast<engine::Sprite*>(getCatComingSprite(tag));
    if (!field || !sprite)
        return;
    CatIcon* icon = field->getCatIcon();
    const float extraDrop = Display::isiOS3p5Inch() ? 176.0f : 0.0f;
    const engine::Vec2 iconCentre(icon->getPositionX() + icon->getContentSize().width / 2.0f, icon->getPositionY());
    engine::Vec2 start = convertToNodeSpace(field->convertToWorldSpace(iconCentre));
    start.y -= extraDrop;
    sprite->setPosition(start);
    sprite->setScale(FieldSprite::getScaleWithTag(tag));
    // Removes the loop left from an earlier landing, since the sprites are reused and the loops
    // would otherwise pile up.
    sprite->stopActionByTag(kComingActionTag);

    const std::string animationName = tama::GameData::getInstance()->getCatComingAnimationName(findCatId(tag));
    if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation(animationName)) {
        engine::Action* action = engine::RepeatForever::create(engine::Animate::create(animation));
        action->setTag(kComingActionTag);
        sprite->runAction(action);
    }

    const engine::Vec2 landing = convertToNodeSpace(getLandingPoint());
    sprite->runAction(engine::Sequence::create(
        engine::Show::create(), engine::FadeIn::create(0.1f),
        engine::Spawn::create(engine::MoveTo::create(kFlightSeconds, landing), engine::ScaleTo::create(kFlightSeconds, 1.0f)),
        engine::FadeOut::create(0.1f), engine::Hide::create()));
    // The timer runs on the layer, apart from the sprite's sequence, so the arrival does not wait
    // for the flight to end.
    runAction(engine::Sequence::create(engine::DelayTime::create(kArrivalSeconds),
                                       engine::CallFunc::create([this, tag] { onArrivedLand(tag); })));

    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(icon->getCatId());
    if (!record.empty() && engine::lookup(record, "rare").asInt() > 3) {
        if (auto* shiny = dynamic_cast<engine::Sprite*>(sprite->getChildByName("Shiny"))) {
            shiny->setVisible(true);
            if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation("landing_shiny"))
                shiny->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        }
    }
    // Called for each cat that flies, but showFilter returns when the filter is already visible,
    // so the first call alone starts the fade.
    showFilter(5.0f);
}

// Leaves the sprite where update last put it and aims 60 above the cats' landing point. The id
// comes from the landing queue, so a field without a friend in its entry is skipped.
void FieldLayer::showFriendComing(int tag)
{
    FieldSprite* field = getFieldByTag(tag);
    engine::Node* sprite = getFriendComingSprite(tag);
    if (!field || !sprite || findFriendId(tag) == 0)
        return;
    const engine::Vec2 target = convertToNodeSpace(getLandingPoint() + engine::Vec2(0.0f, 60.0f));
    sprite->runAction(engine::Sequence::create(engine::MoveTo::create(kFlightSeconds, target),
                                               engine::FadeOut::create(0.1f), engine::Hide::create()));
}

// With tags 6, 5 and 3 in the queue, the first arrival runs the callback and the other two are
// just erased. The tag is erased and the flag set before the call, so a callback that reads the
// queue or comes back here finds them up to date.
void FieldLayer::onArrivedLand(int tag)
{
    auto found = std::find(m_landingTagQueue.begin(), m_landingTagQueue.end(), tag);
    if (found != m_landingTagQueue.end()) {
        m_landingTagQueue.erase(found);
        if (m_landingCallback && !m_callbackFired) {
            m_callbackFired = true;
            m_landingCallback();
        }
    }
    if (getFieldByTag(tag)) {
        if (engine::Node* sprite = getCatComingSprite(tag)) {
            // Runs even for a tag that is not in the queue, so the sparkle does not carry over
            // into the sprite's next flight, perhaps with a common cat.
            if (engine::Node* shiny = sprite->getChildByName("Shiny")) {
                shiny->stopAllActions();
                shiny->setVisible(false);
            }
        }
    }
}

engine::Node* FieldLayer::getScene() const
{
    // The main scene's layer: three parents up (background holder, main layout, scene layer).
    engine::Node* node = const_cast<FieldLayer*>(this);
    // Stops early at the topmost node if there are fewer than three parents. showFilter and
    // hideFilter must reach the same node, or the filter would not be found again by name.
    for (int i = 0; i < 3 && node->getParent(); ++i)
        node = node->getParent();
    return node;
}

// The filter is made once and then reused. FadeTo starts from the present opacity, which is 0 for
// a new filter and after the fade-out in hideFilter, and ends at 178 of 255, about 70 per cent.
void FieldLayer::showFilter(float seconds)
{
    engine::Node* scene = getScene();
    engine::Node* filter = scene->getChildByName(kFilterName);
    if (filter && filter->isVisible())
        return;
    if (filter) {
        filter->setVisible(true);
    } else {
        filter = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
        filter->setName(kFilterName);
        filter->setOpacity(0);
        scene->addChild(filter, kFilterZOrder);
    }
    filter->runAction(engine::FadeTo::create(seconds, kFilterOpacity));
}

void FieldLayer::hideFilter()
{
    engine::Node* filter = getScene()->getChildByName(kFilterName);
    if (filter && filter->isVisible())
        filter->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::Hide::create()));
}

void FieldLayer::setPhotoMarkersVisible(bool visible)
{
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        if (FieldSprite* field = getFieldByTag(tag))
            field->setPhotoMarkVisible(visible);
    }
}

// Leaves the focused field's own mark untouched; a null argument takes the marks off all fields.
void FieldLayer::onCameraFocus(FieldSprite* focused)
{
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        FieldSprite* field = getFieldByTag(tag);
        if (field && field != focused)
            field->setPhotoMarkVisible(false);
    }
}

void FieldLayer::setHintMarker(bool visible)
{
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        if (FieldSprite* field = getFieldByTag(tag))
            field->setPlantHintVisible(visible);
    }
}

// Empty queues are skipped, so they do not overwrite what the store holds. A tag queue saved here
// belongs to cats that have not arrived yet, and a new start picks it up in onEnter.
void FieldLayer::onEnterBackground()
{
    // The fields' clocks and both queues are one save: the system may end the app at any
    // moment from here on.
    engine::KeyValueStore::Transaction saving;
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        if (FieldSprite* field = getFieldByTag(tag))
            field->onEnterBackground();
    }
    tama::UserData* userData = tama::UserData::getInstance();
    if (!m_landingTagQueue.empty())
        userData->setLandingTagQueue(m_landingTagQueue);
    if (!m_landingQueue.empty())
        userData->setLandingQueue(m_landingQueue);
    saving.commit();
}

void FieldLayer::onEnterForeground()
{
    engine::KeyValueStore::Transaction resuming;
    for (int tag = 1; tag <= kFieldCount; ++tag) {
        if (FieldSprite* field = getFieldByTag(tag))
            field->onEnterForeground();
    }
    // The process has survived, so the tag queue in memory carries on and the copy saved for a
    // restart is dropped.
    tama::UserData::getInstance()->resetLandingTagQueue();
    // The saved landing queue stays what the series still has to show.
    saveLandingQueue();
    resuming.commit();
}
