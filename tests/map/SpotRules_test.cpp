/*
 * Checks the rules for moving to another fishing spot and for listing the cats or friends a spot
 * can bring, all through static calls, with no layer opened in the test bodies. The spot change
 * tests write their state into userData, move, and read the same fields back. The list tests pass
 * in hand-made spot records instead. There getAllIds yields the full sorted list, its size goes to
 * getPageCount, and getPageIds cuts one page out of it.
 */
#include "map/SpotChange.h"
#include "map/SpotInfoList.h"

#include "AppFixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps the ids in the order given, so a test can hand them over unsorted and leave the sorting to
// getAllIds.
engine::VariantMap spotWithCats(std::initializer_list<int> catIds)
{
    engine::VariantList rank;
    for (int id : catIds)
        rank.push_back(engine::VariantMap{{"cat_id", id}, {"percent", 1.0}});
    return {{"id", 1}, {"cats_rank_1", rank}};
}

} // namespace

using SpotChangeTest = AppFixture;

TEST_F(SpotChangeTest, MovingWithoutPlantedFieldsChangesOnlyTheSpot)
{
    userData->setFishingSpot(1);
    userData->setLandingTagQueue({2});
    ASSERT_FALSE(SpotChange::hasPlantedField());
    EXPECT_TRUE(SpotChange::moveIfIdle(3));
    EXPECT_EQ(userData->getFishingSpot(), 3);
    EXPECT_EQ(userData->getLandingTagQueue(), std::vector<int>{2}) << "nothing is reset";
}

TEST_F(SpotChangeTest, PlantedFieldsAreCalledBackWithBothQueues)
{
    userData->setFishingSpot(1);
    // Field 2 has a seed, a cat and a friend while field 5 has just a seed, so the clearing meets
    // both a busy and a merely planted field.
    userData->setSeedIdForField(2, 3);
    userData->setCatIdForField(2, 5);
    userData->setFriendId(2, 4);
    userData->setSeedIdForField(5, 4);
    userData->setLandingTagQueue({2, 5});
    userData->setLandingQueue(tama::LandingQueue::fromList({engine::VariantMap{{"cat_id", 5}, {"silver", 10}}}));
    ASSERT_TRUE(SpotChange::hasPlantedField());

    EXPECT_FALSE(SpotChange::moveIfIdle(4)) << "cats out fishing need the confirmation";
    EXPECT_EQ(userData->getFishingSpot(), 1);

    SpotChange::callBackCatsAndMove(4);
    stepSeconds(1.0 / 60.0); // fields are cleared on the main thread's next turn
    EXPECT_EQ(userData->getFishingSpot(), 4);
    EXPECT_FALSE(SpotChange::hasPlantedField());
    EXPECT_EQ(userData->getCatIdForField(2), 0);
    EXPECT_FALSE(userData->hasFriend(2));
    EXPECT_TRUE(userData->getLandingTagQueue().empty());
    EXPECT_TRUE(userData->getLandingQueue().empty());
}

using SpotInfoListTest = AppFixture;

TEST_F(SpotInfoListTest, CatsAreSortedAndPagedByNine)
{
    const std::vector<int> nine = SpotInfoList::getAllIds(spotWithCats({9, 8, 7, 6, 5, 4, 3, 2, 1}), true);
    EXPECT_EQ(nine, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(SpotInfoList::getPageCount(nine.size()), 1);

    const std::vector<int> ten = SpotInfoList::getAllIds(spotWithCats({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), true);
    EXPECT_EQ(SpotInfoList::getPageCount(ten.size()), 2);
    // Pages count from 0: with nine to a page, ids 1 to 9 fill page 0 and 10 is alone on page 1.
    // Page 2 lies past the end and gives an empty list.
    EXPECT_EQ(SpotInfoList::getPageIds(ten, 1), std::vector<int>{10});
    EXPECT_TRUE(SpotInfoList::getPageIds(ten, 2).empty());
    EXPECT_EQ(SpotInfoList::getNextPage(1, 2), 0) << "after the last page comes the first";
    EXPECT_EQ(SpotInfoList::getPreviousPage(0, 2), 1) << "before the first the last";
    // An empty list still counts as one page, and stepping back from page 0 of 1 lands on page 0
    // again.
    EXPECT_EQ(SpotInfoList::getPageCount(0), 1);
    EXPECT_EQ(SpotInfoList::getPreviousPage(0, 1), 0);
    EXPECT_TRUE(SpotInfoList::getAllIds({}, true).empty());
}

TEST_F(SpotInfoListTest, FriendsAreTheFirstFriendOfEachCatOnce)
{
    // Cats 1 and 2 both bring friend 3 first; cat 4 brings friend 1 first; 999 has no record.
    const std::vector<int> friends = SpotInfoList::getAllIds(spotWithCats({4, 2, 999, 1}), false);
    EXPECT_EQ(friends, (std::vector<int>{1, 3}));
}
