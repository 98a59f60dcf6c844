#include "field/CatIcon.h"

#include "data/GameData.h"
#include "data/UserData.h"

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
#include <engine/util/Random.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
        const int value = static_cast<int>(generator() & 0x1Fu);
        if (value <= 20)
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
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(seedId);
    if (!record.empty()) {
        tama::UserData::getInstance()->setUpdateTimeForField(m_locationId, now());
        m_fullAtmosphere = m_atmosphere = engine::lookup(record, "atmosphere").asInt();
        m_seedId = seedId; // the face is named after the new seed
        updateCatFace();
    }
    m_seedId = seedId;

    const int parentTag = getParent() ? getParent()->getTag() : m_locationId;
    const float side = (std::abs(parentTag) % 2 == 1) ? -1.0f : 1.0f;
    m_friendMargin = side * static_cast<float>(100 + drawMarginExtra());

    tama::UserData::getInstance()->setSeedIdForField(m_locationId, seedId);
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
    if (m_seedId == 0)
        return;
    buildWater();
    const float left = std::max(static_cast<float>(m_atmosphere) - dt, 0.0f);
    m_atmosphere = static_cast<int>(left);

    if (engine::Node* water = findWaterSprite()) {
        const float height = water->getContentSize().height;
        const float filled = m_fullAtmosphere > 0
                                 ? 1.0f - static_cast<float>(m_atmosphere) / static_cast<float>(m_fullAtmosphere)
                                 : 1.0f;
        water->setPositionY(height * filled - height);
    }

    if (m_atmosphere == 0)
        onTimeIsUp(0);
}

void CatIcon::updateCatFace()
{
    if (m_fullAtmosphere <= 0)
        return;
    const int percent =
        static_cast<int>(static_cast<float>(m_atmosphere) / static_cast<float>(m_fullAtmosphere) * 100.0f);
    const std::string name = tama::GameData::getInstance()->getCatIconImageName(m_seedId, percent);
    if (name.empty() || name == m_faceName)
        return;
    if (auto* face = dynamic_cast<engine::Sprite*>(getChildByName(kCatSpriteName)))
        face->setSpriteFrame(name);
    m_faceName = name;
}

void CatIcon::onTimeIsUp(long argument)
{
    if (m_catId >= 1)
        return;
    tama::UserData* userData = tama::UserData::getInstance();
    m_catId = userData->getCatIdForField(m_locationId);
    if (m_catId > 0)
        return;
    // The cat, the moment it came and the friend the field draws with it are one save.
    engine::KeyValueStore::Transaction drawing;
    m_catId = tama::GameData::getInstance()->getRandomCatId(m_seedId);
    userData->setCatIdForField(m_locationId, m_catId);
    userData->setGrowthFinishedTime(m_locationId, now());
    if (m_timeUpCallback)
        m_timeUpCallback(static_cast<int>(argument));
    drawing.commit();
}

void CatIcon::saveData()
{
    tama::UserData* userData = tama::UserData::getInstance();
    if (std::abs(m_atmosphere - userData->getAtmosphereForField(m_locationId)) < kSaveThreshold)
        return;
    userData->setAtmosphereForField(m_locationId, m_atmosphere);
    userData->setUpdateTimeForField(m_locationId, now());
}

void CatIcon::loadData()
{
    if (m_locationId < 1)
        return;
    tama::UserData* userData = tama::UserData::getInstance();
    // The field's values move on together (a new update time with the atmosphere of now), or
    // a crash would lose or repeat the time in between.
    engine::KeyValueStore::Transaction loading;
    const long elapsed = now() - userData->getUpdateTimeForField(m_locationId);
    if (elapsed < 0) {
        // The device clock was set back: the field is emptied without a catch.
        m_seedId = 0;
        m_catId = 0;
        updateStatus(0.0f);
        setVisible(false);
        userData->clearFieldData(m_locationId);
        loading.commit();
        return;
    }

    const int seedId = userData->getSeedIdForField(m_locationId);
    setSeedId(seedId);
    setCatId(seedId > 0 ? userData->getCatIdForField(m_locationId) : 0);
    setVisible(m_seedId > 0);
    const long left = std::max<long>(userData->getAtmosphereForField(m_locationId) - elapsed, 0);
    m_atmosphere = static_cast<int>(left);
    if (hasGrowingSeed()) {
        // setSeedId stamped the update time with now; store the atmosphere of now beside it so
        // that the saved pair stays true even if the app ends before the next save.
        userData->setAtmosphereForField(m_locationId, m_atmosphere);
    }
    updateStatus(0.0f);
    updateCatFace();
    loading.commit();
}

void CatIcon::fadeIn()
{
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
    setSeedId(0);
    setCatId(0);
    setAtmosphere(0);
    m_fullAtmosphere = 0;
}
