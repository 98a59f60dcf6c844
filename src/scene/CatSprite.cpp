/*
 * Turns a cat's record into a running chain of sprite actions. startAnimation() chooses a player
 * by the record's pattern, and the player asks the load functions for its frames, which come from
 * the shared cache or are built from the sprite frames found. Apart from the endless loop, a
 * player queues one step, leaves in m_animationState what the next call needs and ends its
 * sequence with a callback to itself. The cat id must be set first, since frame names, cache keys
 * and the pattern all depend on it.
 */
#include "scene/CatSprite.h"

#include "data/GameData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/util/Random.h>

#include <cstdio>
#include <vector>

namespace {

// The values are those stored under "animation_pattern" in the cat records, so they can't be
// renumbered here alone.
enum Pattern { kLoop = 0, kRandomTimes = 1, kHaveTea = 2, kSlowBlink = 3, kBoots = 4 };

// A short pause drawn as whole tenths (or hundredths) of a second.
float randomPause(int min, int max, float divisor)
{
    // A draw of 37 gives 3.7 s with divisor 10 and 0.37 s with divisor 100.
    return static_cast<float>(engine::randomInt(min, max)) / divisor;
}

} // namespace

CatSprite* CatSprite::create()
{
    return engine::createObject<CatSprite>();
}

CatSprite* CatSprite::createWithSpriteFrameName(const std::string& frameName)
{
    CatSprite* sprite = create();
    if (sprite)
        sprite->setSpriteFrame(frameName);
    return sprite;
}

std::string CatSprite::frameName(int index) const
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(m_catId);
    const std::string prefix = engine::lookup(record, "filename").asString();
    char name[128];
    // Prefix "cat" and index 3 give "cat_a3.png"; snprintf cuts a result longer than 127
    // characters instead of overrunning the buffer.
    std::snprintf(name, sizeof(name), "%s_a%d.png", prefix.c_str(), index);
    return name;
}

engine::SpriteFrame* CatSprite::findFrame(int index) const
{
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName(index));
}

int CatSprite::getPattern() const
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(m_catId);
    return engine::lookup(record, "animation_pattern").asInt();
}

engine::Animation* CatSprite::loadAnimation()
{
    // The key holds only the cat id, so all sprites of one cat share the animation, including the
    // delay drawn below for a slow blink.
    const std::string key = "anim" + std::to_string(m_catId);
    engine::AnimationCache& cache = engine::AnimationCache::getInstance();
    if (engine::Animation* cached = cache.getAnimation(key))
        return cached;

    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(m_catId);
    const int frameCount = engine::lookup(record, "frame_number").asInt();
    std::vector<engine::SpriteFrame*> frames;
    for (int k = 1; k <= frameCount; ++k) {
        if (engine::SpriteFrame* frame = findFrame(k))
            frames.push_back(frame);
    }
    float delay = kFrameDelay;
    if (getPattern() == kSlowBlink)
        delay = 2.0f + static_cast<float>(engine::randomReal(0.0, 1.0));
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay, 1);
    cache.addAnimation(animation, key);
    return animation;
}

engine::Animation* CatSprite::loadAnimation(int begin, int end, bool withFirst)
{
    char key[96];
    std::snprintf(key, sizeof(key), "anim%d_begin%d_end%d", m_catId, begin, end);
    engine::AnimationCache& cache = engine::AnimationCache::getInstance();
    if (engine::Animation* cached = cache.getAnimation(key))
        return cached;

    std::vector<engine::SpriteFrame*> frames;
    for (int k = begin; k <= end; ++k) {
        if (engine::SpriteFrame* frame = findFrame(k))
            frames.push_back(frame);
    }
    // Closing on frame 1 brings the cat back to the pose from which the main run starts.
    if (withFirst) {
        if (engine::SpriteFrame* frame = findFrame(1))
            frames.push_back(frame);
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameDelay, 1);
    cache.addAnimation(animation, key);
    return animation;
}

engine::Animation* CatSprite::loadReverseAnimation(int from, int to)
{
    // The null result is allowed for: playOnce() turns it into a zero wait.
    if (getPattern() != kHaveTea)
        return nullptr;
    char key[96];
    std::snprintf(key, sizeof(key), "anim%d_begin%d_end%d_reverse", m_catId, from, to);
    engine::AnimationCache& cache = engine::AnimationCache::getInstance();
    if (engine::Animation* cached = cache.getAnimation(key))
        return cached;

    std::vector<engine::SpriteFrame*> frames;
    // Counts down and includes both ends: from 6 to 5 gives frames 6, 5, and from 4 to 1 gives 4,
    // 3, 2, 1. With from below to, the list stays empty.
    for (int k = from; k >= to; --k) {
        if (engine::SpriteFrame* frame = findFrame(k))
            frames.push_back(frame);
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameDelay, 1);
    cache.addAnimation(animation, key);
    return animation;
}

engine::Animation* CatSprite::loadAnimationSpecial1()
{
    // With every frame present the list has 2 + 5 × rounds + 2 entries, so 29 to 54 frames, or 2.9
    // to 5.4 s at 0.1 s each. It isn't cached, because a cached copy would fix the number of
    // rounds.
    std::vector<engine::SpriteFrame*> frames;
    auto addRun = [&](std::initializer_list<int> indices) {
        for (int k : indices) {
            engine::SpriteFrame* frame = findFrame(k);
            // A missing frame ends its run, not the whole list: without frame 4, {3, 4, 5} adds
            // only 3 and {4, 3} adds nothing.
            if (!frame)
                return;
            frames.push_back(frame);
        }
    };
    addRun({1, 2});
    const int rounds = engine::randomInt(5, 10);
    for (int i = 0; i < rounds; ++i) {
        addRun({3, 4, 5});
        addRun({4, 3});
    }
    addRun({3, 2});
    return engine::Animation::createWithSpriteFrames(frames, kFrameDelay, 1);
}

void CatSprite::startAnimation()
{
    // Stopping first also drops the pending callback of an earlier chain; otherwise two chains
    // would run side by side and both change m_animationState. As this precedes the id check, a
    // sprite with an id below 1 comes to rest.
    stopAllActions();
    if (m_catId < 1)
        return;
    switch (getPattern()) {
    case kRandomTimes:
        randomTimesLoopAnimate();
        break;
    case kHaveTea:
        haveTeaAnimate();
        break;
    case kBoots:
        bootsAnimate();
        break;
    // Takes patterns 0 and 3 as well as values the enum doesn't know.
    default:
        loopAnimate();
        break;
    }
}

void CatSprite::loopAnimate()
{
    engine::Animation* animation = loadAnimation();
    if (animation->getFrames().empty())
        return;
    runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

namespace {

// The animation played once, or a zero wait when it has no frames (the machine moves on).
engine::FiniteTimeAction* playOnce(engine::Animation* animation)
{
    // The wait keeps the sequence whole, so the callback behind it still runs and the chain
    // doesn't stop at a missing animation.
    if (!animation || animation->getFrames().empty())
        return engine::DelayTime::create(0.0f);
    return engine::Animate::create(animation);
}

} // namespace

void CatSprite::randomTimesLoopAnimate()
{
    float pause;
    // The first pause ranges from 0.1 to 5 s, which spreads out cats that start together; later
    // ones last 3 to 5 s. The state only marks that the first pause has been drawn.
    if (m_animationState == 0) {
        pause = randomPause(1, 50, 10.0f);
        m_animationState = 1;
    } else {
        pause = randomPause(30, 50, 10.0f);
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(pause), playOnce(loadAnimationSpecial1()),
                                       engine::CallFunc::create([this] { randomTimesLoopAnimate(); })));
}

// Plays one step and queues the next. States 0 and 1 play the full run and lead to 2; state 2
// either plays 6, 7 and goes to 3, or plays 4 back to 1 and goes to 1; state 3 plays 6, 5 and
// returns to 2. A possible course is 0, 2, 3, 2, 1, 2.
void CatSprite::haveTeaAnimate()
{
    // Must be read before the switch, which overwrites the state.
    const bool first = m_animationState == 0;
    engine::Animation* animation = nullptr;
    switch (m_animationState) {
    case 0:
    case 1:
        animation = loadAnimation();
        m_animationState = 2;
        break;
    case 3:
        animation = loadReverseAnimation(6, 5);
        m_animationState = 2;
        break;
    default:
        if (engine::randomInt(0, 1) == 1) {
            animation = loadAnimation(6, 7, false);
            m_animationState = 3;
        } else {
            // Ends on frame 1, where the full run of state 1 begins.
            animation = loadReverseAnimation(4, 1);
            m_animationState = 1;
        }
        break;
    }

    std::vector<engine::FiniteTimeAction*> steps;
    if (first)
        steps.push_back(engine::DelayTime::create(randomPause(20, 50, 10.0f)));
    steps.push_back(playOnce(animation));
    steps.push_back(engine::DelayTime::create(randomPause(20, 50, 10.0f)));
    // The state was already moved on above, so this call plays the following step; a
    // startAnimation() that cuts the sequence short also continues from there.
    steps.push_back(engine::CallFunc::create([this] { haveTeaAnimate(); }));
    runAction(engine::Sequence::create(steps));
}

// After a random entry the steps go round in a fixed order: 1, 2, 3, then 1 again.
void CatSprite::bootsAnimate()
{
    bool extraWait = false;
    if (m_animationState == 0) {
        const int r = engine::randomInt(1, 100);
        // Draws 1 to 33 start at state 3, 34 to 66 at state 2 and 67 to 100 at state 1, close to a
        // third each.
        m_animationState = r < 34 ? 3 : (r < 67 ? 2 : 1);
        // Only the entry draw can set this. State 3 has no long pause of its own, so a cat
        // starting there waits 2 to 5 s first; coming from state 2, it has already paused.
        extraWait = m_animationState == 3;
    }

    std::vector<engine::FiniteTimeAction*> steps;
    if (extraWait)
        steps.push_back(engine::DelayTime::create(randomPause(20, 50, 10.0f)));
    switch (m_animationState) {
    case 1: {
        const unsigned times = static_cast<unsigned>(engine::randomInt(2, 5));
        engine::Animation* animation = loadAnimation();
        if (animation->getFrames().empty())
            steps.push_back(engine::DelayTime::create(0.0f));
        else
            steps.push_back(engine::Repeat::create(engine::Animate::create(animation), times));
        steps.push_back(engine::DelayTime::create(randomPause(20, 50, 10.0f)));
        m_animationState = 2;
        break;
    }
    case 2:
        steps.push_back(playOnce(loadAnimation(8, 12, false)));
        steps.push_back(engine::DelayTime::create(randomPause(20, 50, 10.0f)));
        m_animationState = 3;
        break;
    default:
        steps.push_back(playOnce(loadAnimation(13, 15, true)));
        // The divisor is 100 here, so this pause lasts 0.2 to 0.5 s, not 2 to 5 s as in the other
        // states.
        steps.push_back(engine::DelayTime::create(randomPause(20, 50, 100.0f)));
        m_animationState = 1;
        break;
    }
    steps.push_back(engine::CallFunc::create([this] { bootsAnimate(); }));
    runAction(engine::Sequence::create(steps));
}
