#include "house/HouseSlotRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A tank 3400 points tall whose slots climb 80 points apart from slot 42 at y = 100 to slot 1
// at the top: slot n lies 3200 − (42 − n) × 80 points below the deepest row's top.
constexpr float kHeight = 3400.0f;

std::vector<float> evenSlots(int count = HouseSlotRules::kMinSlotCount)
{
    std::vector<float> y(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n)
        y[static_cast<std::size_t>(n - 1)] = 100.0f + static_cast<float>(count - n) * 80.0f;
    return y;
}

TEST(HouseSlotRules, FivesMetresAre260Points)
{
    EXPECT_FLOAT_EQ(HouseSlotRules::depthToPoints(5), 260.0f);
    EXPECT_FLOAT_EQ(HouseSlotRules::depthToPoints(60), 3120.0f);
    EXPECT_FLOAT_EQ(HouseSlotRules::depthToPoints(7), 364.0f);
}

TEST(HouseSlotRules, ScaleMarksRun260PointsApartFromJustBelowTheTop)
{
    const std::vector<float> marks = HouseSlotRules::scaleMarkYs(800.0f);
    EXPECT_EQ(marks, (std::vector<float>{785.0f, 525.0f, 265.0f, 5.0f}));
}

TEST(HouseSlotRules, TheDeepestFittingFreeSlotIsChosen)
{
    const std::vector<float> y = evenSlots();
    std::vector<bool> occupied(HouseSlotRules::kMinSlotCount, false);
    struct Case {
        int metres;
        int slot;
    };
    // 60 m = 3120 points: slot 42 (3200) is too deep, slot 41 (3120) fits exactly.
    const Case cases[] = {{60, 41}, {65, 42}, {10, 8}, {0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(HouseSlotRules::chooseSlot(c.metres, kHeight, y, occupied), c.slot) << c.metres << " m";
}

TEST(HouseSlotRules, CatsOfEqualDepthTakeDifferentSlots)
{
    const std::vector<float> y = evenSlots();
    std::vector<bool> occupied(HouseSlotRules::kMinSlotCount, false);
    const int first = HouseSlotRules::chooseSlot(60, kHeight, y, occupied);
    occupied[first - 1] = true;
    const int second = HouseSlotRules::chooseSlot(60, kHeight, y, occupied);
    EXPECT_EQ(first, 41);
    EXPECT_EQ(second, 40);
}

TEST(HouseSlotRules, ACatWithoutAFittingFreeSlotGoesToSlotOne)
{
    const std::vector<float> y = evenSlots();
    std::vector<bool> occupied(HouseSlotRules::kMinSlotCount, true);
    occupied[41] = false; // only the deepest slot is free, and a shallow cat does not fit there
    EXPECT_EQ(HouseSlotRules::chooseSlot(3, kHeight, y, occupied), 1);
    occupied[0] = true;
    EXPECT_EQ(HouseSlotRules::chooseSlot(3, kHeight, y, occupied), 1) << "even when slot 1 holds a cat";
}

TEST(HouseSlotRules, ATankOfMoreSlotsIsWalkedFromItsOwnDeepestSlot)
{
    // A tank 3800 points tall with 45 slots 80 points apart, slot 45 at y = 100: slot n lies
    // 3600 − (45 − n) × 80 points below the deepest row's top.
    const std::vector<float> y = evenSlots(45);
    std::vector<bool> occupied(45, false);
    struct Case {
        int metres;
        int slot;
    };
    // 60 m = 3120 points: slot 39 (3120) is the deepest that fits; 70 m reaches slot 45; 4 m
    // (208) slot 2 (160); 1 m fits no slot from 45 to 2.
    const Case cases[] = {{60, 39}, {70, 45}, {4, 2}, {1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(HouseSlotRules::chooseSlot(c.metres, 3800.0f, y, occupied), c.slot) << c.metres << " m";
    EXPECT_EQ(HouseSlotRules::chooseSlot(60, 3800.0f, y, std::vector<bool>(44, false)), 1)
        << "slot places and marks of different lengths";
}

TEST(HouseSlotRules, ATankWithTooFewSlotsPutsTheCatInSlotOne)
{
    EXPECT_EQ(HouseSlotRules::chooseSlot(60, kHeight, {100.0f, 200.0f}, {false, false}), 1);
}

} // namespace
