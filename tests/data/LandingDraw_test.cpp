#include "data/LandingDraw.h"

#include <gtest/gtest.h>

using engine::VariantList;
using engine::VariantMap;
using tama::LandingDraw;

namespace {

VariantMap catEntry(int catId, double percent)
{
    return {{"cat_id", catId}, {"percent", percent}};
}

VariantMap friendEntry(int friendId, double percent)
{
    return {{"friend_id", friendId}, {"percent", percent}};
}

// Rank 1 sums to 60.5 %: draws above 605 find no cat.
const VariantMap kSpot = {
    {"id", 1},
    {"cats_rank_1", VariantList{catEntry(5, 10.0), catEntry(7, 20.5), catEntry(9, 30.0)}},
    {"friends_rank_2", VariantList{friendEntry(11, 0.5), friendEntry(12, 99.5)}},
};

VariantMap seed(int rare, int closeCatId)
{
    return {{"id", 1}, {"rare", rare}, {"close_cat_id", closeCatId}};
}

} // namespace

TEST(LandingDraw, CloseCatCountsTwiceUpToItsDoubledShare)
{
    struct Case {
        int closeCat;
        int r;
        int expected;
    };
    const Case cases[] = {
        {7, 1, 7},    // the related cat wins every low draw
        {7, 410, 7},  // exactly trunc(20.5 × 10 × 2)
        {7, 411, 9},  // past it: the ordinary walk, totals 100, 305, 605
        {7, 100, 7},
        {42, 1, 5},   // a close cat the spot does not list changes nothing
        {42, 100, 5},
        {42, 101, 7},
        {42, 305, 7},
        {42, 306, 9},
        {42, 605, 9},
        {42, 606, 0}, // the list sums below 100 %: no cat
        {7, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandingDraw::catIdFor(kSpot, seed(1, c.closeCat), c.r), c.expected)
            << "close " << c.closeCat << " r " << c.r;
}

TEST(LandingDraw, CatDrawUsesTheSeedRarityList)
{
    EXPECT_EQ(LandingDraw::catIdFor(kSpot, seed(2, 0), 1), 0); // the spot has no rank-2 cats
    EXPECT_EQ(LandingDraw::catIdFor({}, seed(1, 0), 1), 0);
}

TEST(LandingDraw, RunningTotalIsKeptInSinglePrecision)
{
    // 2.99999999 % is 3.0 once it is a float: the entry covers r = 30, which a double walk
    // (trunc(29.9999999) = 29) would not.
    const VariantMap spot = {{"cats_rank_1", VariantList{catEntry(4, 2.99999999), catEntry(6, 97.0)}}};
    EXPECT_EQ(LandingDraw::catIdFor(spot, seed(1, 0), 30), 4);
    EXPECT_EQ(LandingDraw::catIdFor(spot, seed(1, 0), 31), 6);
}

TEST(LandingDraw, CatFriendsFallThroughPastTheirSum)
{
    const VariantMap cat = {{"id", 8}, {"rare", 2},
                            {"friends", VariantList{VariantMap{{"friend_id", 1}, {"percent", 10}},
                                                    VariantMap{{"friend_id", 2}, {"percent", 20}}}}};
    EXPECT_EQ(LandingDraw::friendIdFromCat(cat, 1), 1);
    EXPECT_EQ(LandingDraw::friendIdFromCat(cat, 10), 1);
    EXPECT_EQ(LandingDraw::friendIdFromCat(cat, 11), 2);
    EXPECT_EQ(LandingDraw::friendIdFromCat(cat, 30), 2);
    for (int r = 31; r <= 100; ++r)
        EXPECT_EQ(LandingDraw::friendIdFromCat(cat, r), 0) << r;
    EXPECT_EQ(LandingDraw::friendIdFromCat({}, 1), 0);
}

TEST(LandingDraw, SpotFriendsWalkTenthsOfAPercent)
{
    EXPECT_EQ(LandingDraw::friendIdFromSpot(kSpot, 2, 5), 11);
    EXPECT_EQ(LandingDraw::friendIdFromSpot(kSpot, 2, 6), 12);
    EXPECT_EQ(LandingDraw::friendIdFromSpot(kSpot, 2, 1000), 12);
    EXPECT_EQ(LandingDraw::friendIdFromSpot(kSpot, 3, 1), 0);
}
