/*
 * Keeps one field's countdown in memory and carries it to and from the save store. A step runs
 * from onStep to updateAtmosphere, which lowers the counter, moves the water and, at 0, hands over
 * to onTimeIsUp to settle the catch; updateCatFace then follows the new value. Restoring takes two
 * calls in order: loadData works out the present state and changes only the icon, then
 * resumeCountdown writes that state back and takes a step of 0. A seed id of 0 stands for an empty
 * icon, on which the countdown does not run.
 */
#include "field/CatIcon.h"

#include "data/GameData.h"
#include "data/UserData.h"
#include "field/FieldRules.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/ClippingNode.h>
#include <engine/render/Sprite.h>
#include <engine/util/KillPoint.h>
#include <engine/util/Random.h>

namespace {

constexpr const char* kCatSpriteName = "CatSprite";
constexpr const char* kMaskSpriteName = "MaskSprite";
constexpr const char* kWaterNodeName = "WaterNode";
constexpr const char* kClipperName = "ClipperNode";
constexpr const char* kWaterSpriteName = "WaterSprite";
constexpr float kWaterAlphaThreshold = 0.05f;

long now()
{
    return static_cast<long>(engine::Clock::getInstance().now());
}

// 0 to 20, from five random bits of the shared generator, drawn again while above 20.
int drawMarginExtra()
{
    std::mt19937& generator = engine::Random::getInstance().generator();
    for (;;) {
        // Five bits give 0 to 31, so 21 to 31 are thrown away and drawn again. Folding them back
        // with a remainder would make 0 to 10 come up twice as often as 11 to 20.
        const int value = static_cast<int>(generator() & 0x1Fu);
        if (value <= FieldRules::kFriendMarginExtraMax)
            return value;
    }
}

} // namespace

CatIcon* CatIcon::create()
{
    return engine::createObject<CatIcon>();
}

CatIcon* CatIcon::load()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // The reader has to be registered before createNode, since the layout makes its CatIcon
    // through it.
    loader.registerReader("CatIconReader", [] () -> engine::Node* { return CatIcon::create(); });
    if (CatIcon* icon = loader.createNode<CatIcon>("main/CatIcon.csb"))
        return icon;
    // The loader has reported the problem; an empty icon keeps the field working.
    return create();
}

bool CatIcon::init()
{
    return TamaLayer::init();
}

void CatIcon::onEnter()
{
    TamaLayer::onEnter();
    buildWater();
}

void CatIcon::buildWater()
{
    engine::Node* waterNode = getChildByName(kWaterNodeName);
    // Both onEnter and updateAtmosphere call this, so the water also exists when a step comes
    // before the icon has entered a scene. An existing clipper means the work is done; going on
    // would stack a second water sprite.
    if (!waterNode || waterNode->getChildByName(kClipperName))
        return;
    engine::Sprite* water = engine::Sprite::createWithSpriteFrameName("icon_water01.png");
    water->setName(kWaterSpriteName);
    water->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    water->setPosition(getContentSize().width / 2.0f, 0.0f);

    // The icon's shape becomes the stencil of the water: it leaves the icon and moves into the
    // clipping node's space, which is the water node's.
    engine::RefPtr<engine::Node> mask = getChildByName(kMaskSpriteName);
    engine::ClippingNode* clipper = engine::ClippingNode::create();
    clipper->setName(kClipperName);
    clipper->setAlphaThreshold(kWaterAlphaThreshold);
    if (mask) {
        clipper->setContentSize(mask->getContentSize());
        // The RefPtr keeps the mask alive while it has no parent. Its position is then taken
        // relative to the water node: x 60 with the node at 50 becomes 10.
        mask->removeFromParentAndCleanup(false);
        mask->setPosition(mask->getPosition() - waterNode->getPosition());
        mask->setVisible(true);
        clipper->setStencil(mask.get());
    }
    clipper->addChild(water);
    waterNode->addChild(clipper);

    if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation("icon_water"))
        water->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

engine::Node* CatIcon::findWaterSprite() const
{
    engine::Node* waterNode = getChildByName(kWaterNodeName);
    engine::Node* clipper = waterNode ? waterNode->getChildByName(kClipperName) : nullptr;
    return clipper ? clipper->getChildByName(kWaterSpriteName) : nullptr;
}

bool CatIcon::hasGrowingSeed() const
{
    return m_seedId != 0 && !tama::GameData::getInstance()->getCatData(m_seedId).empty();
}

void CatIcon::setSeedId(int seedId)
{
    // Only a seed with a record starts a new countdown, so only then does the update time move.
    // The seed id is saved either way.
    if (takeSeed(seedId))
        tama::UserData::getInstance()->setUpdateTimeForField(m_locationId, now());
    tama::UserData::getInstance()->setSeedIdForField(m_locationId, seedId);
}

bool CatIcon::takeSeed(int seedId)
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(seedId);
    if (!record.empty()) {
        m_fullAtmosphere = m_atmosphere = engine::lookup(record, "atmosphere").asInt();
        m_seedId = seedId; // the face is named after the new seed
        updateCatFace();
    }
    // Covers a seed without a record, which skips the block above and leaves the countdown values
    // as they were.
    m_seedId = seedId;
    // The parent's tag, when there is a parent, is used in place of the location id. The extra is
    // drawn on each call, so the margin can differ after a load.
    m_friendMargin = FieldRules::friendMargin(getParent() ? getParent()->getTag() : m_locationId, drawMarginExtra());
    return !record.empty();
}

void CatIcon::onStep(float dt)
{
    if (!hasGrowingSeed())
        return;
    updateAtmosphere(dt);
    updateCatFace();
}

void CatIcon::updateStatus(float dt)
{
    updateAtmosphere(dt);
}

void CatIcon::updateAtmosphere(float dt)
{
    // An emptied icon has its counter at 0, which without this check would pass for a finished
    // growth and reach onTimeIsUp.
    if (m_seedId == 0)
        return;
    buildWater();
    m_atmosphere = FieldRules::countDown(m_atmosphere, dt);

    if (engine::Node* water = findWaterSprite()) {
        const float height = water->getContentSize().height;
        // The sprite is anchored at its bottom, so its top edge lies at height times fill: with a
        // height of 100 and a fill of 0.25, y is -75 and the top is at 25.
        water->setPositionY(height * FieldRules::waterFill(m_atmosphere, m_fullAtmosphere) - height);
    }

    if (m_atmosphere == 0)
        onTimeIsUp(0);
}

void CatIcon::updateCatFace()
{
    const int percent = FieldRules::facePercent(m_atmosphere, m_fullAtmosphere);
    // A negative percent gives no face to choose, so the present one stays.
    if (percent < 0)
        return;
    const std::string name = tama::GameData::getInstance()->getCatIconImageName(m_seedId, percent);
    if (name.empty() || name == m_faceName)
        return;
    if (auto* face = dynamic_cast<engine::Sprite*>(getChildByName(kCatSpriteName)))
        face->setSpriteFrame(name);
    m_faceName = name;
}

void CatIcon::onTimeIsUp(long argument)
{
    // While the counter is at 0, each step calls this again; a cat already held ends it here, so
    // no second one is drawn.
    if (m_catId >= 1)
        return;
    tama::UserData* userData = tama::UserData::getInstance();
    // The random draw is passed as a function, so timeUp can weigh the cat in memory and the saved
    // one first. A cat that was not newly drawn is still kept in m_catId, but nothing is saved and
    // the callback does not run.
    const FieldRules::Catch caught = FieldRules::timeUp(m_catId, userData->getCatIdForField(m_locationId), [this] {
        return tama::GameData::getInstance()->getRandomCatId(m_seedId);
    });
    m_catId = caught.catId;
    if (!caught.drawn)
        return;
    // The cat, the moment it came and the friend the field draws with it are one save.
    engine::KeyValueStore::Transaction drawing;
    userData->setCatIdForField(m_locationId, m_catId);
    userData->setGrowthFinishedTime(m_locationId, now());
    if (m_timeUpCallback)
        m_timeUpCallback(static_cast<int>(argument));
    drawing.commit();
}

void CatIcon::saveData()
{
    tama::UserData* userData = tama::UserData::getInstance();
    if (!FieldRules::isSaveDue(m_atmosphere, userData->getAtmosphereForField(m_locationId)))
        return;
    // The counter and the moment it was read are one pair: saved apart, a crash in between
    // would have the next load take the seconds since the last save off twice.
    engine::KeyValueStore::Transaction saving;
    userData->setAtmosphereForField(m_locationId, m_atmosphere);
    engine::KillPoint::reach("field-saving");
    userData->setUpdateTimeForField(m_locationId, now());
    saving.commit();
}

void CatIcon::loadData()
{
    if (m_locationId < 1)
        return;
    const tama::UserData* userData = tama::UserData::getInstance();
    FieldRules::SavedField saved;
    saved.seedId = userData->getSeedIdForField(m_locationId);
    saved.catId = userData->getCatIdForField(m_locationId);
    saved.atmosphere = userData->getAtmosphereForField(m_locationId);
    saved.updateTime = userData->getUpdateTimeForField(m_locationId);
    m_resumed = FieldRules::resume(saved, now());
    m_resumePending = true;
    // Only the icon is emptied here; the stored field is cleared later by resumeCountdown, which
    // reads the same flag.
    if (m_resumed.clockSetBack) {
        m_seedId = 0;
        m_catId = 0;
        setVisible(false);
        return;
    }
    m_seedIdHasRecord = takeSeed(m_resumed.seedId);
    setCatId(m_resumed.catId);
    setVisible(m_seedId > 0);
    // Must follow takeSeed, which sets the counter to the record's full value: a seed of 600
    // seconds with 450 left goes to 600 there and back to 450 here.
    m_atmosphere = m_resumed.atmosphere;
}

void CatIcon::resumeCountdown()
{
    if (!m_resumePending)
        return;
    // Cleared before the writes, so a second call without a new loadData stores nothing.
    m_resumePending = false;
    tama::UserData* userData = tama::UserData::getInstance();
    // The field's values move on together (a new update time with the atmosphere of now), or
    // a crash would lose or repeat the time in between.
    engine::KeyValueStore::Transaction resuming;
    if (m_resumed.clockSetBack) {
        userData->clearFieldData(m_locationId);
        resuming.commit();
        return;
    }
    if (m_seedIdHasRecord)
        userData->setUpdateTimeForField(m_locationId, now());
    userData->setSeedIdForField(m_locationId, m_seedId);
    if (m_seedIdHasRecord)
        userData->setAtmosphereForField(m_locationId, m_atmosphere);
    // Places the water and, if the counter is already 0, settles the catch while this transaction
    // is still open. It does not touch the face, which takeSeed chose for a full counter, hence
    // the separate call after it.
    updateStatus(0.0f);
    updateCatFace();
    resuming.commit();
}

void CatIcon::fadeIn()
{
    // Both fades share one tag, so a new one replaces the other. A fade-out left running would end
    // in its Hide and make the icon vanish after it was shown.
    stopActionByTag(kFadeActionTag);
    engine::Action* action = engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(kFadeSeconds));
    action->setTag(kFadeActionTag);
    runAction(action);
}

void CatIcon::fadeOut()
{
    stopActionByTag(kFadeActionTag);
    engine::Action* action = engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::Hide::create());
    action->setTag(kFadeActionTag);
    runAction(action);
}

void CatIcon::reset()
{
    // Also saves the empty seed; the lines after it change only the icon's own values.
    setSeedId(0);
    setCatId(0);
    setAtmosphere(0);
    m_fullAtmosphere = 0;
}
