/*
 * Follows a catch from the queue into the save. append and push only queue results, takeFront
 * hands over the oldest and records it, and recordCatch adds the copies to the cat's count and
 * updates the lists of newcomers and newly friendly cats. Both lists depend on the count before
 * and after the catch, so the order of calls within a test matters. The effects are read back
 * through the fixture's userData.
 */
#include "gacha/GachaResults.h"

#include "gacha/GachaDraw.h"

#include "AppFixture.h"

#include <engine/util/Random.h>

#include <climits>
#include <vector>

namespace {

class GachaResultsTest : public AppFixture {};

TEST_F(GachaResultsTest, ResultsQueueInOrderAndATenDrawAfterTheFirstMakesEleven)
{
    engine::Random::getInstance().seed(11);
    GachaResults results;
    results.append(1);
    results.append(10);
    ASSERT_EQ(results.size(), 11u);
    // A copy, not a reference, because takeFront below removes this element from the queue.
    const engine::Variant first = results.getResults().front();
    for (const engine::Variant& result : results.getResults()) {
        const int catId = engine::lookup(result.asMap(), "cat_id").asInt();
        const int copies = engine::lookup(result.asMap(), "cat_number").asInt();
        const int rare = engine::lookup(gameData->getCatData(catId), "rare").asInt();
        EXPECT_GE(copies, 1);
        EXPECT_LE(copies, GachaDraw::copiesCap(rare));
    }
    EXPECT_EQ(results.takeFront(), first.asMap());
    EXPECT_EQ(results.size(), 10u);
    while (!results.empty())
        results.takeFront();
    // Taking from an empty queue is allowed and gives an empty map.
    EXPECT_TRUE(results.takeFront().empty());
}

TEST_F(GachaResultsTest, NothingIsWrittenUntilAResultIsTaken)
{
    GachaResults results;
    // push names the cat and the copies itself, so this test needs no seed.
    results.push(5, 3);
    EXPECT_EQ(userData->getCatCropNumber(5), 0);
    EXPECT_TRUE(userData->getNewcomers().empty());
    results.takeFront();
    EXPECT_EQ(userData->getCatCropNumber(5), 3);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{5});
}

TEST_F(GachaResultsTest, NewcomersAndFriendlyCatsAreWrittenWhenTheirCatchesCrossTheMark)
{
    // Cat 1 needs 10 catches to be friendly.
    const int need = engine::lookup(gameData->getCatData(1), "need_intimacy").asInt();
    // Keeps need - 2 at 1 or more, so that the first call below is a real catch.
    ASSERT_GT(need, 2);

    // With a mark of 10 the count runs 8, 9, 14, 19. Only the step from 9 to 14 starts below the
    // mark and reaches it, so the cat enters the friendly list once.
    GachaResults::recordCatch(1, need - 2);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{1}) << "a first catch comes to the house";
    EXPECT_TRUE(userData->getNewFriendlyCats().empty());

    GachaResults::recordCatch(1, 1);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{1}) << "only the first catch is a newcomer";
    EXPECT_TRUE(userData->getNewFriendlyCats().empty()) << "one short of the mark";

    GachaResults::recordCatch(1, 5);
    EXPECT_EQ(userData->getNewFriendlyCats(), std::vector<int>{1}) << "crossed the mark";
    EXPECT_EQ(userData->getCatCropNumber(1), need + 4);

    GachaResults::recordCatch(1, 5);
    EXPECT_EQ(userData->getNewFriendlyCats(), std::vector<int>{1}) << "already friendly";
}

TEST_F(GachaResultsTest, CatchesAtTheTopOfTheIntRangeStayThere)
{
    // A count brought in with a save from elsewhere.
    userData->addCatCropNumber(1, INT_MAX);
    // A plain sum would overflow int, so the count has to stop at INT_MAX. It was past the mark
    // before this catch, which is why no new friendly cat is listed.
    GachaResults::recordCatch(1, 10);
    EXPECT_EQ(userData->getCatCropNumber(1), INT_MAX);
    EXPECT_TRUE(userData->getNewFriendlyCats().empty()) << "friendly long before";
}

TEST_F(GachaResultsTest, TheStarterCatNeverBecomesANewFriendlyCat)
{
    // The count must be 0 here, or the catch below would not be a first one and the newcomer check
    // would fail.
    ASSERT_EQ(userData->getCatCropNumber(tama::UserData::kStarterCatId), 0);
    GachaResults::recordCatch(tama::UserData::kStarterCatId, 10);
    EXPECT_TRUE(userData->getNewFriendlyCats().empty());
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{tama::UserData::kStarterCatId});
}

} // namespace
