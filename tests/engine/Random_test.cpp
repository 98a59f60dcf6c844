/*
 * Checks the shared random generator: reseeding repeats a sequence, integers come from a closed
 * range and reals from a half-open one. Each test seeds first, because the generator's state
 * outlives a test and the results would otherwise depend on what ran before.
 */
#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using engine::Random;

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    // Mixes integer, double and float draws through both the free functions and the singleton, so
    // equal sequences show that one seed governs all of them.
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(engine::randomInt(0, 1000));
            values.push_back(engine::randomReal(-1.0, 1.0));
            values.push_back(Random::getInstance().randomFloat(0.0f, 10.0f));
        }
        return values;
    };
    engine::randomSeed(12345);
    const std::vector<double> first = draw();
    engine::randomSeed(12345);
    EXPECT_EQ(draw(), first);
    engine::randomSeed(54321);
    EXPECT_NE(draw(), first);
}

TEST(Random, IntegersCoverTheClosedRangeAndNothingElse)
{
    engine::randomSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = engine::randomInt(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        seen.insert(value);
    }
    // With 2000 draws over five values, missing one is practically impossible, so both ends of the
    // range are shown to be reachable.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(engine::randomInt(5, 5), 5);
    // A reversed range returns its first argument, just as a range of one value does.
    EXPECT_EQ(engine::randomInt(9, 3), 9);
}

TEST(Random, RealsStayInTheHalfOpenRange)
{
    engine::randomSeed(99);
    double lowest = 1.0;
    for (int i = 0; i < 5000; ++i) {
        const double value = engine::randomReal(0.0, 1.0);
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        lowest = std::min(lowest, value);
    }
    // The chance that 5000 even draws all stay at 0.01 or above is 0.99^5000, about 1e-22, so this
    // checks that the low end is reached.
    EXPECT_LT(lowest, 0.01);
    EXPECT_EQ(engine::randomReal(3.0, 3.0), 3.0);
    EXPECT_EQ(engine::randomReal(4.0, 3.0), 4.0);
}

TEST(Random, RealsNeverReachMaxWhereRoundingWould)
{
    engine::randomSeed(1);
    Random& random = Random::getInstance();
    // Ranges one or a few representable steps wide: min + u * (max - min) rounds up to max for
    // about half the draws unless that is prevented.
    const double dMin = 1e6;
    // The very next double after dMin, which leaves dMin as the only value in the half-open range.
    const double dMax = std::nextafter(dMin, 2e6);
    const float fMin = 1.0f;
    // Two steps above 1, so just two floats are valid results: 1 and the one after it.
    const float fMax = std::nextafter(std::nextafter(fMin, 2.0f), 2.0f);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(random.randomReal(dMin, dMax), dMin);
        const float f = random.randomFloat(fMin, fMax);
        ASSERT_GE(f, fMin);
        ASSERT_LT(f, fMax);
        const float wide = random.randomFloat(0.0f, 1.0f);
        ASSERT_GE(wide, 0.0f);
        ASSERT_LT(wide, 1.0f);
    }
}

TEST(Random, GeneratorFollowsTheSeed)
{
    engine::randomSeed(3);
    // The first call obtains the underlying engine and the second draws from it, so seeding must
    // reach direct users of the engine too.
    const auto first = Random::getInstance().generator()();
    engine::randomSeed(3);
    EXPECT_EQ(Random::getInstance().generator()(), first);
}
