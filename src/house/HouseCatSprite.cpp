/*
 * Runs a tank cat's meals, the gauge that shows its experience and the kitty that trails it.
 * onEnter loads the cool-down, level and experience from the save and creates the gauge, so it has
 * to come before the first meal. startEating writes the meal to the save, then starts the eating
 * animation and the gauge side by side; the animation ends in onAte, which informs the callbacks
 * and fades the gauge out. m_exp is the experience reached and m_shownExp the part the gauge
 * displays, which a timer moves towards it.
 */
#include "house/HouseCatSprite.h"

#include "app/Audio.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "house/HouseCatRules.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/core/Clock.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/util/Random.h>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <vector>

namespace {

// Key of the climb's timer, by which updateGauge tells whether it is already running.
constexpr const char* kGaugeTimer = "house_cat_gauge";
// Points above the slot where the gauge waits, hidden, until the cat eats.
constexpr float kGaugeY = 10.0f;

// Picks the side for an offset. A distance of 30 to 50 times this lands at -50 to -30 or 30 to 50,
// never in between.
int plusOrMinusOne()
{
    return engine::randomInt(0, 1) == 0 ? 1 : -1;
}

} // namespace

HouseCatSprite* HouseCatSprite::create()
{
    return engine::createObject<HouseCatSprite>();
}

HouseCatSprite* HouseCatSprite::createWithSpriteFrame(engine::SpriteFrame* frame)
{
    HouseCatSprite* sprite = create();
    if (sprite && frame)
        sprite->setSpriteFrame(frame);
    return sprite;
}

HouseCatSprite* HouseCatSprite::createWithSpriteFrameName(const std::string& frameName)
{
    HouseCatSprite* sprite = create();
    if (sprite)
        sprite->setSpriteFrame(frameName);
    return sprite;
}

bool HouseCatSprite::init()
{
    if (!CatSprite::init())
        return false;
    // Counted down only once a kitty exists: from 30, trailKitty waits for 29 frames and looks at
    // the distance on the 30th.
    m_kittyRestFrames = HouseCatRules::kKittyRestFrames;
    return true;
}

void HouseCatSprite::onEnter()
{
    CatSprite::onEnter();
    engine::Node* parent = getParent();
    // Entering again keeps the gauge made the first time, while the values below are read afresh
    // from the save.
    if (!m_gaugeBackground && parent) {
        m_gaugeBackground = engine::Sprite::create("house/gauge_exp_off.png");
        m_gaugeFill = engine::Sprite::create("house/gauge_exp_on.png");
        const float halfWidth = m_gaugeBackground->getContentSize().width / 2.0f;
        for (engine::Sprite* gauge : {m_gaugeBackground.get(), m_gaugeFill.get()}) {
            // Anchored at the left edge, so the fill grows rightwards as its width changes.
            // Starting half a width to the left centres both on the slot: a background 80 wide
            // begins at -40.
            gauge->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            gauge->setPosition(-halfWidth, kGaugeY);
            parent->addChild(engine::RefPtr<engine::Node>(gauge));
        }
    }

    tama::UserData* userData = tama::UserData::getInstance();
    const int catId = getCatId();
    // The countdown itself is not saved but worked out from the ate time: a meal 100 seconds ago
    // leaves 200.
    m_count = HouseCatRules::countFromAteTime(userData->getCatAteTime(catId),
                                              static_cast<long>(engine::Clock::getInstance().now()));
    m_level = userData->getCatLevel(catId);
    m_exp = userData->getCatExp(catId);
    // Starting level with the saved experience means that only a later meal makes the gauge climb.
    m_shownExp = m_exp;
    initGauge();
    scheduleUpdate();
}

void HouseCatSprite::setGaugeFillRatio(float ratio)
{
    if (!m_gaugeBackground || !m_gaugeFill)
        return;
    // Measured on the background, because cropping changes the fill's own size. At a ratio of 0.3,
    // a background 80 wide gives a strip of 24.
    const engine::Size size = m_gaugeBackground->getContentSize();
    m_gaugeFill->setTextureRect(engine::Rect(0.0f, 0.0f, size.width * ratio, size.height));
}

void HouseCatSprite::initGauge()
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(getCatId());
    const int needExp = engine::lookup(record, "need_exp").asInt();
    setGaugeFillRatio(HouseCatRules::gaugeRatio(!record.empty(), m_level, m_exp, needExp));
    for (engine::Sprite* gauge : {m_gaugeBackground.get(), m_gaugeFill.get()}) {
        if (!gauge)
            continue;
        // Transparent as well as hidden, so that the fade-in of the first meal starts from
        // nothing.
        gauge->setOpacity(0);
        gauge->setVisible(false);
    }
}

// Expects both gauge sprites to exist; showGauge checks that before calling.
void HouseCatSprite::placeGauge()
{
    // The cat stands still while it eats: the gauge goes over its head where it stands now (the
    // box in the slot's space, rotation included), or under its feet at the top of the tank.
    engine::Node* slot = getParent();
    if (!slot)
        return;
    float topLimit = std::numeric_limits<float>::max();
    // The tank's top edge moved into the slot's space: a tank 1000 high with the slot at 200 gives
    // 800. Without a sized tank there is no limit and the gauge goes above the cat.
    if (const engine::Node* tank = slot->getParent(); tank && tank->getContentSize().height > 0.0f)
        topLimit = tank->getContentSize().height - slot->getPositionY();
    const engine::Size size = m_gaugeBackground->getContentSize();
    const engine::Vec2 centre = HouseCatRules::gaugeCentre(getBoundingBox(), size, topLimit);
    for (engine::Sprite* gauge : {m_gaugeBackground.get(), m_gaugeFill.get()})
        gauge->setPosition(centre.x - size.width / 2.0f, centre.y);
}

void HouseCatSprite::showGauge()
{
    if (!m_gaugeBackground || !m_gaugeFill)
        return;
    // Drops a fade-out still waiting from the previous meal, which would otherwise hide the gauge
    // in the middle of this one.
    m_gaugeBackground->stopActionByTag(kGaugeBackgroundActionTag);
    m_gaugeFill->stopActionByTag(kGaugeFillActionTag);
    // Needs the new m_exp, so startEating sets that first. From 0 to 30 the step is 30 / 24, which
    // is 1 in whole numbers.
    m_gaugeStep = HouseCatRules::gaugeStep(m_exp, m_shownExp);
    placeGauge();

    m_gaugeBackground->setVisible(true);
    engine::Action* backgroundIn = m_gaugeBackground->runAction(engine::FadeIn::create(0.2f));
    backgroundIn->setTag(kGaugeBackgroundActionTag);

    // The fill lives in the parent, so its callback goes through the fill's own action and
    // ends with it; the sprite is kept alive by the capture.
    engine::RefPtr<HouseCatSprite> self(this);
    m_gaugeFill->setVisible(true);
    engine::Action* fillIn = m_gaugeFill->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.2f), engine::CallFunc::create([self]() {
            // The meal that levels the cat up has already set m_level to 2, so the flag is what
            // lets its last climb run. Later meals at level 2 leave the fill as it is.
            if (self->m_level < HouseCatRules::kMaxLevel || self->m_levelledUp)
                self->updateGauge(0.0f);
        })));
    fillIn->setTag(kGaugeFillActionTag);
}

// Called once when the fade-in ends, then by the timer it starts itself. The call that finds the
// shown value at its target removes the timer.
void HouseCatSprite::updateGauge(float)
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(getCatId());
    if (record.empty())
        return;
    if (m_shownExp >= m_exp && isScheduled(kGaugeTimer))
        unschedule(kGaugeTimer);
    else if (m_shownExp < m_exp && !isScheduled(kGaugeTimer))
        schedule([this](float dt) { updateGauge(dt); }, kGaugeTick, kGaugeTimer);
    // Capped at m_exp, so a step that does not divide the gap evenly cannot overshoot.
    m_shownExp = std::min(m_exp, m_shownExp + m_gaugeStep);
    const int needExp = engine::lookup(record, "need_exp").asInt();
    // Leaves out the level test of HouseCatRules::gaugeRatio, which would show a full gauge at
    // once for the meal that reaches level 2. With 80 shown of 100 the ratio is 0.8.
    const float ratio = needExp > 0 ? std::min(static_cast<float>(m_shownExp) / static_cast<float>(needExp), 1.0f) : 1.0f;
    setGaugeFillRatio(ratio);
}

void HouseCatSprite::hideGauge()
{
    const std::pair<engine::Sprite*, int> gauges[] = {{m_gaugeBackground.get(), kGaugeBackgroundActionTag},
                                                      {m_gaugeFill.get(), kGaugeFillActionTag}};
    for (const auto& [gauge, tag] : gauges) {
        if (!gauge)
            continue;
        gauge->stopActionByTag(tag);
        // The wait lets the climb finish. 30 points take about 3.1 seconds including the fade-in,
        // while a short meal of four frames played six times ends after 2.4.
        engine::Action* out = gauge->runAction(engine::Sequence::create(
            engine::DelayTime::create(2.0f), engine::FadeOut::create(0.2f), engine::Hide::create()));
        out->setTag(tag);
    }
}

void HouseCatSprite::onStep(float)
{
    // Stops at 0, the value that means hungry.
    if (m_count > 0)
        --m_count;
}

engine::Animation* HouseCatSprite::loadEatingAnimation()
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(getCatId());
    const std::string prefix = engine::lookup(record, "filename").asString();
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (int k = 1; k <= kEatingFrameCount; ++k) {
        char name[128];
        std::snprintf(name, sizeof(name), "%s_b%d.png", prefix.c_str(), k);
        // A missing frame is skipped and shortens the round: three frames found last 0.3 seconds
        // instead of 0.4.
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name))
            frames.push_back(frame);
    }
    return engine::Animation::createWithSpriteFrames(frames, kEatingFrameDelay, 1);
}

void HouseCatSprite::showEatingAnimation()
{
    if (getCatId() < 1 || m_eating)
        return;
    // Set before the actions start, so a second call during the meal returns above and does not
    // restart the animation.
    m_eating = true;
    // Ends the cat's other actions so that it stays in place under the gauge; onAte calls
    // startAnimation afterwards.
    stopAllActions();
    // With all four frames, 6 to 10 rounds of 0.4 seconds make a meal of 2.4 to 4 seconds.
    const int times = engine::randomInt(6, 10);
    runAction(engine::Sequence::create(engine::Repeat::create(engine::Animate::create(loadEatingAnimation()), times),
                                       engine::CallFunc::create([this]() { onAte(); })));
}

// Does not test the cool-down, so the caller has to look at getCount() first. The save is written
// before the animation starts, so the meal counts even if the cat leaves the tank while eating.
void HouseCatSprite::startEating()
{
    const int catId = getCatId();
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    if (record.empty()) {
        m_eating = false;
        return;
    }
    tama::UserData* userData = tama::UserData::getInstance();
    userData->setCatAteTime(catId, static_cast<long>(engine::Clock::getInstance().now()));
    if (m_level < HouseCatRules::kMaxLevel) {
        // With 80 saved and 100 needed, the meal's 30 would make 110, so the experience stops at
        // 100 and the level becomes 2. With 40 saved it becomes 70 and the level stays.
        const HouseCatRules::Meal meal =
            HouseCatRules::eat(m_level, userData->getCatExp(catId), engine::lookup(record, "need_exp").asInt());
        m_exp = meal.exp;
        if (meal.levelledUp) {
            // The sprite's own level follows the save, so a second meal of the same visit
            // cannot level the cat up again.
            m_level = meal.level;
            userData->setCatLevel(catId, m_level);
            m_levelledUp = true;
        }
        userData->setCatExp(catId, m_exp);
    }
    m_count = HouseCatRules::kFeedingInterval;
    showEatingAnimation();
    showGauge();
}

void HouseCatSprite::onAte()
{
    const int catId = getCatId();
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    if (record.empty()) {
        hideGauge();
        m_eating = false;
        return;
    }
    tama::Audio::getInstance()->playEffect(engine::randomInt(0, 1) == 0 ? "cat1.mp3" : "cat2.mp3");
    // The callbacks may remove the sprite from the tank.
    engine::RefPtr<HouseCatSprite> self(this);
    // Runs while m_eating is still true, and before the cat gets its usual picture and movement
    // back.
    if (m_levelledUp && levelUpCallback)
        levelUpCallback(catId);
    hideGauge();
    setSpriteFrame(tama::GameData::getCatImageName(record));
    startAnimation();
    m_eating = false;
    // The flag is read again after the level-up callback: while it is still set, the ate callback
    // is left out. m_eating is already cleared, so the callback sees a cat that has finished.
    if (!m_levelledUp && m_ateCallback)
        m_ateCallback(this);
}

void HouseCatSprite::showFullAnimation()
{
    const engine::Size size = getContentSize();
    const engine::Vec2 base(getPositionX() + size.width / 2.0f, getPositionY() + size.height / 2.0f);

    engine::Sprite* burp = engine::Sprite::create("house/gehu.png");
    const int burpSide = plusOrMinusOne();
    const float burpX = static_cast<float>(burpSide * engine::randomInt(30, 50));
    const float burpY = static_cast<float>(engine::randomInt(30, 50));
    burp->setPosition(base + engine::Vec2(burpX, burpY));
    burp->setOpacity(0);
    addChild(engine::RefPtr<engine::Node>(burp), 2);
    // Swells for 0.7 seconds, fades while shrinking for 0.5 and then removes itself, so repeated
    // refusals leave no sprites behind.
    burp->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.2f),
                              engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.98f),
                                                       engine::ScaleTo::create(0.5f, 1.22f))),
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.9f), engine::FadeOut::create(0.3f)),
        engine::RemoveSelf::create()));

    engine::Sprite* breath = engine::Sprite::create("house/iki.png");
    const int breathSideX = plusOrMinusOne();
    const int breathSideY = plusOrMinusOne();
    const float breathX = static_cast<float>(breathSideX * engine::randomInt(10, 30));
    const float breathY = static_cast<float>(breathSideY * engine::randomInt(10, 30));
    breath->setPosition(base + engine::Vec2(breathX, breathY));
    breath->setOpacity(0);
    addChild(engine::RefPtr<engine::Node>(breath), 1);
    // Lasts 1.8 seconds in all, a little longer than the burp, and is drawn behind it.
    breath->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(1.0f, 1.1f), engine::FadeIn::create(0.5f)),
        engine::DelayTime::create(0.5f), engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
}

void HouseCatSprite::showKitty()
{
    engine::Node* parent = getParent();
    if (m_kitty || !parent)
        return;
    char name[64];
    std::snprintf(name, sizeof(name), "coneco%d_a%d.png", getCatId(), engine::randomInt(1, 2));
    m_kitty = engine::Sprite::createWithSpriteFrameName(name);
    // Anchored at the bottom centre, so that its position marks its feet.
    m_kitty->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // The kitty starts up to a quarter of the cat's width to either side: for a cat 100 wide,
    // between -25 and 25.
    const float quarter = getContentSize().width / 4.0f;
    const float offset = static_cast<float>(engine::randomReal(-quarter, quarter));
    m_kitty->setPosition(getPositionX() + offset, getPositionY());
    parent->addChild(m_kitty);
}

void HouseCatSprite::update(float dt)
{
    CatSprite::update(dt);
    if (!m_kitty)
        return;
    engine::Vec2 position = m_kitty->getPosition();
    // Works on a copy of the position, which is written back only if it changed, so a resting
    // kitty is not touched.
    HouseCatRules::trailKitty(m_kittyRestFrames, position, getPosition());
    if (position != m_kitty->getPosition())
        m_kitty->setPosition(position);
}
