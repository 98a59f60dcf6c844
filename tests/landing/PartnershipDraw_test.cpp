/*
 * Checks the draw that decides whether a visiting friend stays. The chance is the sum of the
 * food's percentage, the friend's own and, for a favourite food, its bonus. A roll from 0 to 99
 * then has to lie below that sum. Both tests fix the random seed; the first also runs a second
 * generator alongside to foresee each roll.
 */
#include "landing/PartnershipDraw.h"

#include <engine/util/Random.h>

#include <gtest/gtest.h>

#include <random>

namespace {

engine::VariantMap friendRecord(int catchPercent, engine::VariantList favourites = {})
{
    return {{"id", 1}, {"catch_percentage", catchPercent}, {"favorite_foods", std::move(favourites)}};
}

engine::VariantMap favourite(int itemId, int percent)
{
    return {{"item_id", itemId}, {"percent", percent}};
}

engine::VariantMap item(int percent)
{
    return {{"id", 1}, {"be_friend_percentage", percent}};
}

} // namespace

TEST(PartnershipDraw, RollTakesSevenBitsAndDrawsAgainAboveNinetyNine)
{
    engine::randomSeed(99);
    // Started with the same seed, so it matches only as long as a roll takes nothing else from the
    // engine's generator.
    std::mt19937 reference(99);
    int rejected = 0;
    for (int i = 0; i < 500; ++i) {
        int expected;
        for (;;) {
            // Shifting 32 bits by 25 leaves the top seven, a number from 0 to 127. The 28 values
            // above 99 are drawn again, which keeps 0 to 99 equally likely; a remainder would
            // favour 0 to 27.
            expected = static_cast<int>(reference() >> 25);
            if (expected <= 99)
                break;
            ++rejected;
        }
        ASSERT_EQ(PartnershipDraw::rollPercent(), expected) << "draw " << i;
    }
    EXPECT_GT(rejected, 0) << "the sample should include rejected values";
}

TEST(PartnershipDraw, SucceedsExactlyWhenTheSumReachesTheRollPlusOne)
{
    struct Case {
        int base;
        int catchPercent;
        engine::VariantList favourites;
        int food;
        int chance;
        bool favourite;
    } cases[] = {
        {30, 20, {}, 1, 50, false},
        {30, 20, {favourite(1, 50)}, 1, 100, true},
        {30, 20, {favourite(2, 50)}, 1, 50, false},
        {60, 60, {}, 1, 120, false},
        {0, 0, {}, 1, 0, false},
        // Only the first entry of a food counts.
        {10, 10, {favourite(1, 5), favourite(1, 70)}, 1, 25, true},
    };
    engine::randomSeed(5);
    for (const Case& c : cases) {
        int successes = 0;
        for (int i = 0; i < 300; ++i) {
            const PartnershipDraw::Result result = PartnershipDraw::draw(item(c.base), friendRecord(c.catchPercent, c.favourites), c.food);
            ASSERT_EQ(result.chance, c.chance);
            ASSERT_EQ(result.favourite, c.favourite);
            ASSERT_GE(result.roll, 0);
            ASSERT_LE(result.roll, 99);
            // A chance of 50 wins with rolls 0 to 49. At 0 the limit is -1 and no roll wins; from
            // 100 on every roll does, so a sum of 120 needs no cap.
            ASSERT_EQ(result.became, result.roll <= c.chance - 1) << "chance " << c.chance << " roll " << result.roll;
            successes += result.became ? 1 : 0;
        }
        if (c.chance >= 100) {
            EXPECT_EQ(successes, 300);
        }
        if (c.chance == 0) {
            EXPECT_EQ(successes, 0);
        }
    }
}
