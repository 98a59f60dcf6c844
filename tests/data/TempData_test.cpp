/*
 * Checks the per-cat landing counts and the friend list kept by the one shared TempData instance.
 * Because every test works on that same object, init() runs before and after each of them; a count
 * left behind would otherwise add to the next test's numbers.
 */
#include "data/TempData.h"

#include <gtest/gtest.h>

using engine::VariantList;
using engine::VariantMap;
using tama::TempData;

namespace {

class TempDataTest : public ::testing::Test {
protected:
    void SetUp() override { temp->init(); }
    void TearDown() override { temp->init(); }

    TempData* temp = TempData::getInstance();
};

TEST_F(TempDataTest, CountsPerCatInOrderOfFirstAppearance)
{
    // The second entry for cat 12 adds to its first, 1 + 3 = 4, so the list holds two maps and not
    // three, and 12 stays ahead of 5.
    temp->increaseLandingNumberOfCat(12, 1);
    temp->increaseLandingNumberOfCat(5, 2);
    temp->increaseLandingNumberOfCat(12, 3);
    EXPECT_EQ(temp->getLandingNumberOfCat(12), 4);
    EXPECT_EQ(temp->getLandingNumberOfCat(5), 2);
    EXPECT_EQ(temp->getLandingNumberOfCat(99), 0);
    const VariantList cats = temp->getLandingCats();
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(engine::lookup(cats[0].asMap(), "cat_id").asInt(), 12);
    EXPECT_EQ(engine::lookup(cats[1].asMap(), "cat_id").asInt(), 5);
}

TEST_F(TempDataTest, DecreasingToZeroRemovesTheCat)
{
    temp->increaseLandingNumberOfCat(7, 1);
    temp->increaseLandingNumberOfCat(8, 3);
    temp->decreaseLandingNumberOfCat(7, 1);
    temp->decreaseLandingNumberOfCat(8, 1);
    temp->decreaseLandingNumberOfCat(42, 1); // no map: nothing happens
    ASSERT_EQ(temp->getLandingCats().size(), 1u);
    EXPECT_EQ(temp->getLandingNumberOfCat(8), 2);
    // Taking 5 from the remaining 2 removes the cat instead of leaving it at -3.
    temp->decreaseLandingNumberOfCat(8, 5);
    EXPECT_TRUE(temp->getLandingCats().empty());
}

TEST_F(TempDataTest, LoadingAQueueCountsOnlyUnshownEntries)
{
    const VariantList queue = {VariantMap{{"cat_id", 3}, {"cat_showed", false}},
                               VariantMap{{"cat_id", 3}, {"cat_showed", true}},
                               VariantMap{{"cat_id", 9}, {"cat_showed", false}},
                               VariantMap{{"cat_id", 3}, {"cat_showed", false}}};
    // Cat 3 stands in the queue three times, once already shown, which leaves 2.
    temp->loadLandingNumberOfCats(tama::LandingQueue::fromList(queue));
    EXPECT_EQ(temp->getLandingNumberOfCat(3), 2);
    EXPECT_EQ(temp->getLandingNumberOfCat(9), 1);
}

TEST_F(TempDataTest, FriendListIsKeptAsGiven)
{
    const VariantList friends = {VariantMap{{"friend_id", 4}, {"number", 1}}};
    temp->setLandingFriends(friends);
    EXPECT_EQ(temp->getLandingFriends(), friends);
    temp->init();
    EXPECT_TRUE(temp->getLandingFriends().empty());
}

} // namespace
