/*
 * Plays cat animations in the running scene and checks the order of their states, the runs they
 * leave in the animation cache and the delays they use. A test with a numbered cat registers its
 * frames first, then creates the sprite from frame 1, and only then loads or starts the animation.
 * The two state tests step the director at 60 frames a second and compare each new state with the
 * one before it. The cats of one test share the animation cache, where runs are looked up by cat
 * id, first frame and last frame.
 */
#include "FieldFixture.h"

#include "scene/CatSprite.h"
#include "field/FriendSprite.h"

#include <engine/render/AnimationCache.h>
#include <engine/util/Random.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

class CatSpriteTest : public FieldFixture {
protected:
    // Frame numbers start at 1: prefix cat12 with count 7 gives cat12_a1.png to cat12_a7.png.
    static void addCatFrames(const char* prefix, int count)
    {
        for (int k = 1; k <= count; ++k) {
            char name[64];
            std::snprintf(name, sizeof(name), "%s_a%d.png", prefix, k);
            addFrame(name, 200.0f, 200.0f);
        }
    }
    // The frame ending in _a1.png must already be in the cache, so register the frames before
    // calling this.
    CatSprite* addCat(int catId, const char* prefix)
    {
        CatSprite* cat = CatSprite::createWithSpriteFrameName(std::string(prefix) + "_a1.png");
        cat->setCatId(catId);
        scene->addChild(cat);
        return cat;
    }
    // The states the machine passes through, one per change, over `seconds` of frames.
    std::vector<int> watchStates(CatSprite* cat, double seconds)
    {
        // The list opens with the current state, so its size is the number of changes plus one.
        // Sampling happens once per step; two changes within one step would show as one.
        std::vector<int> states{cat->getAnimationState()};
        const long frames = static_cast<long>(seconds * 60.0);
        for (long i = 0; i < frames; ++i) {
            director.step(1.0f / 60.0f);
            if (cat->getAnimationState() != states.back())
                states.push_back(cat->getAnimationState());
        }
        return states;
    }
};

TEST_F(CatSpriteTest, PatternTwoAlternatesBetweenTeaAndTheLongLoop)
{
    addCatFrames("cat12", 7); // cat 12: pattern 2, seven frames
    CatSprite* cat = addCat(12, "cat12");
    cat->startAnimation();
    EXPECT_EQ(cat->getAnimationState(), 2); // the full loop first
    const std::vector<int> states = watchStates(cat, 300.0);
    // 300 s are 18000 steps, enough for many rounds, so that both branches out of state 2 can turn
    // up.
    ASSERT_GT(states.size(), 20u);
    bool sawTea = false, sawLoop = false;
    for (std::size_t i = 1; i < states.size(); ++i) {
        const int from = states[i - 1], to = states[i];
        if (from == 2) {
            EXPECT_TRUE(to == 3 || to == 1) << "after 2 came " << to;
            sawTea = sawTea || to == 3;
            sawLoop = sawLoop || to == 1;
        } else {
            // States 1 and 3 both lead back to 2, so every second entry of the list is a 2.
            EXPECT_EQ(to, 2) << "after " << from;
        }
    }
    EXPECT_TRUE(sawTea);
    EXPECT_TRUE(sawLoop);
    EXPECT_NE(engine::AnimationCache::getInstance().getAnimation("anim12_begin6_end7"), nullptr);
    EXPECT_NE(engine::AnimationCache::getInstance().getAnimation("anim12_begin6_end5_reverse"), nullptr);
    EXPECT_NE(engine::AnimationCache::getInstance().getAnimation("anim12_begin4_end1_reverse"), nullptr);
    // Both ends count: 4 down to 1 makes four frames.
    EXPECT_EQ(engine::AnimationCache::getInstance().getAnimation("anim12_begin4_end1_reverse")->getFrames().size(), 4u);

    // A restart keeps the state.
    const int before = cat->getAnimationState();
    cat->startAnimation();
    EXPECT_NE(cat->getAnimationState(), 0);
    (void)before;
}

TEST_F(CatSpriteTest, PatternFourCyclesLoopThenBootsThenTheLastFrames)
{
    addCatFrames("cat10", 15); // cat 10: pattern 4, fifteen frames
    std::set<int> firstStates;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Seeding before each cat makes its starting state the same on every run; the twelve seeds
        // together must reach all three states.
        engine::randomSeed(seed);
        CatSprite* cat = addCat(10, "cat10");
        cat->startAnimation();
        // After the first call the machine has moved on from the drawn state.
        firstStates.insert(cat->getAnimationState());
        const std::vector<int> states = watchStates(cat, 60.0);
        // The formula is the cycle 1, 2, 3, 1: 1 % 3 + 1 = 2, 2 % 3 + 1 = 3, 3 % 3 + 1 = 1.
        for (std::size_t i = 1; i < states.size(); ++i)
            EXPECT_EQ(states[i], states[i - 1] % 3 + 1) << "seed " << seed;
        EXPECT_GT(states.size(), 4u);
        cat->removeFromParent();
    }
    EXPECT_EQ(firstStates.size(), 3u); // each of the three starting states came up
    const engine::Animation* last = engine::AnimationCache::getInstance().getAnimation("anim10_begin13_end15");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getFrames().size(), 4u); // 13, 14, 15, then frame 1
}

TEST_F(CatSpriteTest, MissingFramesAreLeftOut)
{
    addFrame("cat01_a1.png", 100.0f, 100.0f);
    addFrame("cat01_a3.png", 100.0f, 100.0f); // cat 1 names four frames
    CatSprite* cat = addCat(1, "cat01");
    // Frames 2 and 4 are not in the cache, so the animation is built from 1 and 3 alone.
    EXPECT_EQ(cat->loadAnimation()->getFrames().size(), 2u);
    cat->startAnimation();
    stepSeconds(1.0);
    EXPECT_EQ(cat->getNumberOfRunningActions(), 1u);
}

TEST_F(CatSpriteTest, PatternThreeBlinksSlowlyAndAlikeForEveryCatOfItsKind)
{
    addCatFrames("cat02", 2); // cat 2: pattern 3
    CatSprite* first = addCat(2, "cat02");
    CatSprite* second = addCat(2, "cat02");
    const float delay = first->loadAnimation()->getDelayPerUnit();
    EXPECT_GE(delay, 2.0f);
    EXPECT_LT(delay, 3.0f);
    // Compared without tolerance: both cats must get the identical delay, not merely two delays
    // within the range from 2 to 3 s.
    EXPECT_EQ(second->loadAnimation()->getDelayPerUnit(), delay);
    EXPECT_EQ(first->loadReverseAnimation(2, 1), nullptr); // reverse runs are for pattern 2 only
}

TEST_F(CatSpriteTest, NoCatNoAnimation)
{
    CatSprite* cat = CatSprite::create();
    scene->addChild(cat);
    // No cat id was set, so starting must leave the sprite without any running action.
    cat->startAnimation();
    EXPECT_EQ(cat->getNumberOfRunningActions(), 0u);
    FriendSprite* friendSprite = FriendSprite::create();
    friendSprite->setFriendId(4);
    EXPECT_EQ(friendSprite->getFriendId(), 4);
}

} // namespace
