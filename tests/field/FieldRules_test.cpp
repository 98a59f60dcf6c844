#include "field/FieldRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

constexpr long kNow = 1798020000;

// Hands out the given numbers in turn and records every range asked for.
struct ScriptedRoll {
    std::vector<int> numbers;
    std::vector<std::pair<int, int>> asked;

    FieldRules::Roll roll()
    {
        return [this](int low, int high) {
            asked.emplace_back(low, high);
            const int number = numbers.at(asked.size() - 1);
            return number;
        };
    }
};

TEST(FieldRules, ACountdownRunsOnByTheWallClockWhileNobodyWatches)
{
    // Saved with atmosphere A at U and loaded at now: max(A - (now - U), 0).
    struct Case {
        const char* what;
        int atmosphere;
        long updateTime;
        int left;
    };
    const Case cases[] = {
        {"loaded in the same second", 100, kNow, 100},
        {"30 s away", 100, kNow - 30, 70},
        {"one second short", 100, kNow - 99, 1},
        {"just ran out", 100, kNow - 100, 0},
        {"an hour away", 100, kNow - 3600, 0},
        {"already ripe", 0, kNow - 5, 0},
        {"a negative counter from elsewhere", -40, kNow - 5, 0},
        // Times a save brought from elsewhere may hold, read without overflow.
        {"a time before all times", INT_MAX, LONG_MIN, 0},
        {"a counter at the top of int", INT_MAX, kNow - 1, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        const FieldRules::Resumed resumed = FieldRules::resume({3, 0, c.atmosphere, c.updateTime}, kNow);
        EXPECT_FALSE(resumed.clockSetBack) << c.what;
        EXPECT_EQ(resumed.seedId, 3) << c.what;
        EXPECT_EQ(resumed.atmosphere, c.left) << c.what;
    }
}

TEST(FieldRules, AClockSetBackBeforeTheLastUpdateEmptiesTheField)
{
    for (const long updateTime : {kNow + 1, kNow + 3600, LONG_MAX}) {
        const FieldRules::Resumed resumed = FieldRules::resume({3, 12, 50, updateTime}, kNow);
        EXPECT_TRUE(resumed.clockSetBack) << updateTime;
        EXPECT_EQ(resumed.seedId, 0) << updateTime;
        EXPECT_EQ(resumed.catId, 0) << updateTime;
    }
}

TEST(FieldRules, ACatchIsKeptOnlyWithItsSeed)
{
    EXPECT_EQ(FieldRules::resume({3, 12, 0, kNow - 10}, kNow).catId, 12);
    // A cat left over beside an empty field (a save from elsewhere) is not shown.
    EXPECT_EQ(FieldRules::resume({0, 12, 0, kNow - 10}, kNow).catId, 0);
}

TEST(FieldRules, EachStepTakesItsSecondsOffTheCounter)
{
    EXPECT_EQ(FieldRules::countDown(120, 1.0f), 119);
    EXPECT_EQ(FieldRules::countDown(120, 0.0f), 120);
    EXPECT_EQ(FieldRules::countDown(1, 1.0f), 0);
    EXPECT_EQ(FieldRules::countDown(0, 1.0f), 0);
    // A part of a second is cut off: 119.5 left reads 119.
    EXPECT_EQ(FieldRules::countDown(120, 0.5f), 119);
}

TEST(FieldRules, TheWaterRisesAsTheTimeRunsDown)
{
    EXPECT_FLOAT_EQ(FieldRules::waterFill(120, 120), 0.0f);
    EXPECT_FLOAT_EQ(FieldRules::waterFill(60, 120), 0.5f);
    EXPECT_FLOAT_EQ(FieldRules::waterFill(0, 120), 1.0f);
    // Without a known full time (a seed without its record) the icon reads full.
    EXPECT_FLOAT_EQ(FieldRules::waterFill(30, 0), 1.0f);
    EXPECT_FLOAT_EQ(FieldRules::waterFill(30, -1), 1.0f);
}

TEST(FieldRules, TheFaceFollowsTheShareOfTimeLeft)
{
    // 120 s in all: 81 s is 67 %, 80 s is 66 %, 40 s is 33 %.
    const std::pair<int, int> cases[] = {{120, 100}, {81, 67}, {80, 66}, {41, 34}, {40, 33}, {1, 0}, {0, 0}};
    for (const auto& [left, percent] : cases)
        EXPECT_EQ(FieldRules::facePercent(left, 120), percent) << left << " s left";
    EXPECT_EQ(FieldRules::facePercent(10, 0), -1);
}

TEST(FieldRules, ASaveIsDueOnceTheCounterMovedThreeSeconds)
{
    struct Case {
        int atmosphere;
        int saved;
        bool due;
    };
    const Case cases[] = {
        {118, 120, false}, {117, 120, true}, {120, 120, false}, {0, 2, false}, {0, 3, true},
        // A counter that went up (a planting after the save) is saved as well.
        {120, 117, true},
        // Stored values at the ends of int.
        {0, INT_MIN, true}, {INT_MAX, INT_MIN, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldRules::isSaveDue(c.atmosphere, c.saved), c.due) << c.atmosphere << " against " << c.saved;
}

TEST(FieldRules, TheTimeUpDrawsOnlyWhenNoCatIsKnown)
{
    int draws = 0;
    auto draw = [&draws] {
        ++draws;
        return 21;
    };
    struct Case {
        const char* what;
        int iconCat;
        int savedCat;
        int catId;
        bool drawn;
    };
    const Case cases[] = {
        {"a cat on the icon stays", 7, 9, 7, false},
        {"the saved cat is taken up again", 0, 9, 9, false},
        {"nothing known: drawn", 0, 0, 21, true},
    };
    for (const Case& c : cases) {
        draws = 0;
        const FieldRules::Catch caught = FieldRules::timeUp(c.iconCat, c.savedCat, draw);
        EXPECT_EQ(caught.catId, c.catId) << c.what;
        EXPECT_EQ(caught.drawn, c.drawn) << c.what;
        EXPECT_EQ(draws, c.drawn ? 1 : 0) << c.what;
    }
    // A draw that finds nothing still counts as drawn (saved, so the step tries again).
    const FieldRules::Catch nothing = FieldRules::timeUp(0, 0, [] { return 0; });
    EXPECT_EQ(nothing.catId, 0);
    EXPECT_TRUE(nothing.drawn);
}

TEST(FieldRules, TheEventFriendComesAtItsAppearanceChance)
{
    const FieldRules::EventFriend event{40, true, 30};
    struct Case {
        const char* what;
        FieldRules::EventFriend event;
        std::vector<int> rolls;
        int friendId;
        bool isEvent;
        bool rolled;
    };
    const Case cases[] = {
        {"a roll at the chance", event, {30}, 40, true, true},
        {"a roll past it", event, {31}, 8, false, true},
        {"no event running: no roll", {40, false, 30}, {}, 8, false, false},
        {"an event without a friend: no roll", {0, true, 100}, {}, 8, false, false},
        {"a chance of 0 never", {40, true, 0}, {1}, 8, false, true},
    };
    for (const Case& c : cases) {
        ScriptedRoll roll{c.rolls, {}};
        int regularDraws = 0;
        const FieldRules::Friend chosen = FieldRules::chooseFriend(c.event, roll.roll(), [&regularDraws] {
            ++regularDraws;
            return 8;
        });
        EXPECT_EQ(chosen.friendId, c.friendId) << c.what;
        EXPECT_EQ(chosen.isEvent, c.isEvent) << c.what;
        // The shared generator is asked exactly as often as the draw needs, so the numbers after
        // it stay the same.
        ASSERT_EQ(roll.asked.size(), c.rolled ? 1u : 0u) << c.what;
        if (c.rolled) {
            EXPECT_EQ(roll.asked[0], std::make_pair(1, 100)) << c.what;
        }
        EXPECT_EQ(regularDraws, c.isEvent ? 0 : 1) << c.what;
    }
}

TEST(FieldRules, AFriendStaysTwoToFiveHoursFromItsCatsCatch)
{
    ScriptedRoll roll{{9000}, {}};
    EXPECT_EQ(FieldRules::drawStayingSeconds(roll.roll()), 9000);
    EXPECT_EQ(roll.asked.at(0), std::make_pair(7200, 18000));

    struct Case {
        const char* what;
        int friendId;
        long comingTime;
        int staying;
        bool there;
    };
    const Case cases[] = {
        {"just came", 5, kNow, 7200, true},
        {"the last second", 5, kNow - 7200, 7200, true},
        {"one second over", 5, kNow - 7201, 7200, false},
        {"no friend", 0, kNow, 7200, false},
        {"no coming time", 5, 0, 7200, false},
        {"the clock set back before it came", 5, kNow + 1, 7200, false},
        {"a negative stay from elsewhere", 5, kNow, -1, false},
        {"a coming time before all times", 5, LONG_MIN, INT_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldRules::isFriendStillThere(c.friendId, c.comingTime, c.staying, kNow), c.there) << c.what;
}

TEST(FieldRules, AFriendStandsOnTheOuterSideOfItsField)
{
    EXPECT_FLOAT_EQ(FieldRules::friendMargin(1, 0), -100.0f);
    EXPECT_FLOAT_EQ(FieldRules::friendMargin(5, 20), -120.0f);
    EXPECT_FLOAT_EQ(FieldRules::friendMargin(2, 0), 100.0f);
    EXPECT_FLOAT_EQ(FieldRules::friendMargin(6, 20), 120.0f);
}

} // namespace
