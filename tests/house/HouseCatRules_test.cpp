/*
 * Tests the house cats' arithmetic on plain numbers and positions, without a scene, a save or the
 * real clock. It covers the cool-down after a meal, the experience and level a meal gives, the
 * gauge and the kitty's walk. Meals return a new state, while trailKitty changes the caller's rest
 * counter and position, so in both cases a sequence is tested by passing each result into the next
 * call.
 */
#include "house/HouseCatRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr long kNow = 1798020000;

TEST(HouseCatRules, CountFollowsTheSavedAteTime)
{
    struct Case {
        const char* what;
        long ateTime;
        int count;
    };
    // The count is 300 less the seconds since the meal, held between 0 and 300: 301 s would give
    // -1 and becomes 0, a meal 50 s ahead would give 350 and becomes 300. For LONG_MIN the
    // subtraction itself would overflow, so that case has to be settled without it.
    const Case cases[] = {
        {"just fed", kNow, 300},
        {"fed 200 s ago", kNow - 200, 100},
        {"fed 299 s ago", kNow - 299, 1},
        {"fed 300 s ago", kNow - 300, 0},
        {"fed 301 s ago", kNow - 301, 0},
        {"never fed", 0, 0},
        {"clock set back before the meal", kNow + 50, 300},
        // Times a save brought from elsewhere may hold, read as far as a long reaches.
        {"a time before all times", LONG_MIN, 0},
        {"a time after all times", LONG_MAX, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HouseCatRules::countFromAteTime(c.ateTime, kNow), c.count) << c.what;
}

TEST(HouseCatRules, ThreeMealsOfNinetyLevelTheCatUpOnTheThird)
{
    HouseCatRules::Meal meal{1, 0, false};
    const int expected[] = {30, 60, 90};
    for (int i = 0; i < 3; ++i) {
        meal = HouseCatRules::eat(meal.level, meal.exp, 90);
        EXPECT_EQ(meal.exp, expected[i]) << "meal " << i + 1;
        EXPECT_EQ(meal.levelledUp, i == 2) << "meal " << i + 1;
        EXPECT_EQ(meal.level, i == 2 ? 2 : 1) << "meal " << i + 1;
    }
}

TEST(HouseCatRules, AMealPastTheTargetStopsAtTheTarget)
{
    // The last: a saved experience at the top of the int range (a save from elsewhere).
    for (const int saved : {80, INT_MAX}) {
        // A meal adds 30, so 80 would reach 110 and is cut to 100. INT_MAX + 30 would overflow and
        // must end at the same 100.
        const HouseCatRules::Meal meal = HouseCatRules::eat(1, saved, 100);
        EXPECT_EQ(meal.exp, 100) << saved;
        EXPECT_EQ(meal.level, 2) << saved;
        EXPECT_TRUE(meal.levelledUp) << saved;
    }
}

TEST(HouseCatRules, ALevelTwoCatEatsWithoutGainingExperience)
{
    const HouseCatRules::Meal meal = HouseCatRules::eat(2, 90, 90);
    EXPECT_EQ(meal.exp, 90);
    EXPECT_EQ(meal.level, 2);
    // levelledUp speaks of this meal alone, so it is false although the level is 2.
    EXPECT_FALSE(meal.levelledUp);
}

TEST(HouseCatRules, GaugeRatioAndClimb)
{
    // 30 of 120 is a quarter, and 200 of 120 is cut to full. Level 2, a false first argument and a
    // target of 0 each give a full gauge; the last would otherwise divide by zero.
    EXPECT_FLOAT_EQ(HouseCatRules::gaugeRatio(true, 1, 30, 120), 0.25f);
    EXPECT_FLOAT_EQ(HouseCatRules::gaugeRatio(true, 1, 200, 120), 1.0f);
    EXPECT_FLOAT_EQ(HouseCatRules::gaugeRatio(true, 2, 0, 120), 1.0f);
    EXPECT_FLOAT_EQ(HouseCatRules::gaugeRatio(false, 1, 0, 120), 1.0f);
    EXPECT_FLOAT_EQ(HouseCatRules::gaugeRatio(true, 1, 30, 0), 1.0f);

    // A wide gap climbs faster, 20 at a time for 480. The step does not drop to 0 even with no
    // gap, so a climb cannot stall.
    EXPECT_EQ(HouseCatRules::gaugeStep(30, 0), 1);
    EXPECT_EQ(HouseCatRules::gaugeStep(480, 0), 20);
    EXPECT_EQ(HouseCatRules::gaugeStep(60, 60), 1);
}

TEST(HouseCatRules, AKittyRestsThenCreepsTowardItsMotherAndRestsAgainOnceNear)
{
    int rest = HouseCatRules::kKittyRestFrames;
    engine::Vec2 kitty(0.0f, 0.0f);
    const engine::Vec2 cat(12.0f, 5.0f);
    for (int frame = 0; frame < 29; ++frame)
        HouseCatRules::trailKitty(rest, kitty, cat);
    EXPECT_EQ(kitty, engine::Vec2(0.0f, 0.0f)) << "still resting";

    // The 30th frame ends the rest: x is 12 away and moves, y is within 10 and stays.
    HouseCatRules::trailKitty(rest, kitty, cat);
    EXPECT_FLOAT_EQ(kitty.x, 0.1f);
    EXPECT_FLOAT_EQ(kitty.y, 0.0f);

    // Starts at 1 for the step already taken above. The limit of 1000 ends the test if the kitty
    // never arrives; closing the gap from 12 to under 10 takes about 20 steps of 0.1.
    int frames = 1;
    while (rest == 0 && frames < 1000) {
        HouseCatRules::trailKitty(rest, kitty, cat);
        ++frames;
    }
    EXPECT_EQ(rest, HouseCatRules::kKittyRestFrames) << "caught up and resting again";
    EXPECT_LT(cat.x - kitty.x, HouseCatRules::kKittyNear);
    // The lower bound shows that the kitty stopped soon after coming near instead of walking on to
    // the cat.
    EXPECT_GE(cat.x - kitty.x, HouseCatRules::kKittyNear - 0.2f);
}

} // namespace
