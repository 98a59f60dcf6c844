/*
 * Checks how a caught cat is turned into silver and gold, and how that payment reaches the save.
 * The plain tests pass small hand-built records to the draw functions and seed the shared random
 * generator so that runs repeat. The save tests work on the fixture's user data in two steps:
 * payLanding counts the catch and notes the fish as owed, and settleLandingPayments later adds
 * them to the balance. Newcomer and friendly-cat notices depend on a check made before the catch
 * count goes up. The last test covers how a silver reward is split into fish.
 */
#include "AppFixture.h"

#include "data/UserData.h"
#include "landing/FishShower.h"
#include "landing/LandingRewards.h"

#include <engine/io/KeyValueStore.h>
#include <engine/util/Random.h>

#include <cstdint>
#include <set>

namespace {

// Builds a record with just the keys listed here; the intimacy default lets the pay tests leave
// out a value they don't look at.
engine::VariantMap catRecord(int id, int cropMin, int cropMax, int rare, int needIntimacy = 3)
{
    return {{"id", id}, {"crop_min", cropMin}, {"crop_max", cropMax}, {"rare", rare}, {"need_intimacy", needIntimacy}};
}

} // namespace

TEST(LandingRewards, SilverStaysInsideTheCropRangeAndAReversedRangePaysMaxOrOneMore)
{
    struct Case {
        int cropMin;
        int cropMax;
        std::set<int> expected;
    } cases[] = {
        {13, 15, {13, 14, 15}},
        {30, 20, {20, 21}}, // crop_max below crop_min
        {7, 7, {7}},
    };
    engine::randomSeed(7);
    for (const Case& c : cases) {
        std::set<int> seen;
        // Comparing whole sets checks two things at once: no draw falls outside the expected
        // values, and each expected value turns up. With at most three values, 400 draws make a
        // missing one practically impossible, and the fixed seed keeps the outcome the same from
        // run to run.
        for (int i = 0; i < 400; ++i)
            seen.insert(LandingRewards::drawSilver(catRecord(1, c.cropMin, c.cropMax, 1)));
        EXPECT_EQ(seen, c.expected) << c.cropMin << "-" << c.cropMax;
    }
}

TEST(LandingRewards, GoldIsFiveExactlyWhenTheRollIsAtMostTwiceTheRarity)
{
    // The limit is twice the rarity, inclusive: for rarity 3 a roll of 6 still pays 5 and a roll
    // of 7 pays nothing. Rarity 50 puts the limit at 100, so even the highest roll pays, while
    // rarity -2 puts it at -4, below the lowest roll.
    struct Case {
        int rare;
        int roll;
        int gold;
    } cases[] = {
        {0, 1, 0},   {0, 100, 0},                 // rarity 0 never brings gold
        {1, 1, 5},   {1, 2, 5},   {1, 3, 0},      // 2 in 100
        {3, 6, 5},   {3, 7, 0},
        {5, 1, 5},   {5, 10, 5},  {5, 11, 0},     // 10 in 100
        {5, 100, 0}, {50, 100, 5}, {-2, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandingRewards::goldForRoll(catRecord(1, 1, 2, c.rare), c.roll), c.gold)
            << "rare " << c.rare << ", roll " << c.roll;
}

TEST(LandingRewards, TheGoldDrawRollsOneToAHundredFromTheSharedGenerator)
{
    // The draw is the shared generator's roll of 1 to 100 fed to the rule above, seed by seed.
    const engine::VariantMap rareFive = catRecord(1, 1, 2, 5);
    int golden = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        engine::randomSeed(seed);
        const int roll = engine::randomInt(1, 100);
        // Seeding again replays the same sequence, so drawGold meets the very number just read
        // into roll. This holds only while the gold roll is the first number drawGold takes from
        // the generator.
        engine::randomSeed(seed);
        const int gold = LandingRewards::drawGold(rareFive);
        EXPECT_EQ(gold, LandingRewards::goldForRoll(rareFive, roll)) << "seed " << seed;
        golden += gold > 0;
    }
    // Without this, the loop would also pass if no seed ever paid. Rarity 5 pays on 10 rolls in
    // 100, so about 30 of the 300 seeds should bring gold.
    EXPECT_GT(golden, 0);
}

class LandingRewardsSave : public AppFixture {};

TEST_F(LandingRewardsSave, ALandingCountsTheCatchAndOwesItsFishUntilTheyAreSettled)
{
    engine::randomSeed(3);
    userData->setSeedIdForField(2, 3);
    userData->setCatIdForField(2, 30);
    userData->setAtmosphereForField(2, 0);
    const int silverBefore = userData->getSilver();
    const int goldBefore = userData->getGold();

    LandingRewards::Reward reward;
    ASSERT_TRUE(LandingRewards::payLanding(2, 30, &reward));

    // payLanding gets only the cat's id, so these bounds rest on the game data for cat 30 and have
    // to move with it.
    EXPECT_GE(reward.silver, 250);
    EXPECT_LE(reward.silver, 501);
    EXPECT_EQ(userData->getCatCropNumber(30), 1);
    // The fish are owed in the save with the catch, and paid once settled.
    EXPECT_EQ(userData->getSilver(), silverBefore);
    userData->settleLandingPayments();
    EXPECT_EQ(userData->getSilver(), silverBefore + reward.silver);
    EXPECT_EQ(userData->getGold(), goldBefore + reward.gold);
    // A second settling must find nothing owed; if the first had left the debt in place, the
    // balance could rise by the same reward again.
    userData->settleLandingPayments();
    EXPECT_EQ(userData->getSilver(), silverBefore + reward.silver) << "settled fish are forgotten";
    // Emptying the field is the caller's, with the landing entry built.
    EXPECT_EQ(userData->getCatIdForField(2), 30);
}

// A run killed while it pays finds the same fish still owed after the restart: they are paid
// once. A later catch of the same cat on the same field is paid anew.
TEST_F(LandingRewardsSave, FishOwedAgainAfterACrashArePaidOnce)
{
    engine::randomSeed(5);
    userData->setSeedIdForField(2, 3);
    userData->setCatIdForField(2, 30);
    userData->setGrowthFinishedTime(2, 1798020000);
    const int silverBefore = userData->getSilver();
    const std::string owedBefore = engine::KeyValueStore::getInstance().getStringForKey("landing_payments");
    LandingRewards::Reward first;
    ASSERT_TRUE(LandingRewards::payLanding(2, 30, &first));
    // Taken between paying and settling, while the fish are still owed. Writing it back after the
    // settling gives the state a kill would leave: the balance already raised, the debt still
    // noted.
    const std::string owed = engine::KeyValueStore::getInstance().getStringForKey("landing_payments");
    EXPECT_EQ(owedBefore, "");
    userData->settleLandingPayments();
    // The crash came before the owed fish were forgotten.
    engine::KeyValueStore::getInstance().setStringForKey("landing_payments", owed);
    userData->settleLandingPayments();
    EXPECT_EQ(userData->getSilver(), silverBefore + first.silver);

    // Field, seed and cat stay as they were; the finish time alone is set anew, 3600 later. The
    // landing after it must be paid in full and not be taken for the one already settled.
    userData->setGrowthFinishedTime(2, 1798023600);
    LandingRewards::Reward next;
    ASSERT_TRUE(LandingRewards::payLanding(2, 30, &next));
    userData->settleLandingPayments();
    EXPECT_GT(next.silver, 0);
    EXPECT_EQ(userData->getSilver(), silverBefore + first.silver + next.silver);
}

TEST_F(LandingRewardsSave, ACatWithoutARecordPaysNothingAndKeepsItsField)
{
    userData->setSeedIdForField(4, 3);
    userData->setCatIdForField(4, 999);
    const int silverBefore = userData->getSilver();
    LandingRewards::Reward reward;
    // False means that nothing was landed: the catch count stays at 0 and the field still holds
    // cat 999.
    EXPECT_FALSE(LandingRewards::payLanding(4, 999, &reward));
    EXPECT_EQ(userData->getSilver(), silverBefore);
    EXPECT_EQ(userData->getCatIdForField(4), 999);
    EXPECT_EQ(userData->getCatCropNumber(999), 0);
}

TEST_F(LandingRewardsSave, FirstCatchMakesANewcomerAndTheCatchReachingIntimacyANewFriendlyCat)
{
    // Cat 8 needs 2 catches; the starter cat 3 needs 1 but is never announced.
    const engine::VariantMap cat8 = gameData->getCatData(8);
    // The steps below are counted out for a need of 2, so a change in the game data stops the test
    // here instead of failing further down for no clear reason.
    ASSERT_EQ(engine::lookup(cat8, "need_intimacy").asInt(), 2);

    // The check looks at the count before this catch. At 0 the cat is a newcomer; at 1 the coming
    // catch makes 2, which meets the need, so it becomes friendly; at 2 the need was met earlier
    // and nothing is added again.
    LandingRewards::checkIfNewCatBeforeIncrement(cat8);
    userData->addCatCropNumber(8, 1);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{8});
    EXPECT_TRUE(userData->getNewFriendlyCats().empty());

    LandingRewards::checkIfNewCatBeforeIncrement(cat8);
    userData->addCatCropNumber(8, 1);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{8});
    EXPECT_EQ(userData->getNewFriendlyCats(), std::vector<int>{8});

    LandingRewards::checkIfNewCatBeforeIncrement(cat8);
    EXPECT_EQ(userData->getNewFriendlyCats(), std::vector<int>{8});

    const int starterCount = userData->getCatCropNumber(3);
    LandingRewards::checkIfNewCatBeforeIncrement(gameData->getCatData(3));
    // The starter may already have catches in the save, and then it is no newcomer, so that
    // expectation applies only from a count of 0.
    if (starterCount == 0) {
        EXPECT_EQ(userData->getNewcomers().back(), 3);
    }
    EXPECT_EQ(userData->getNewFriendlyCats(), std::vector<int>{8});
}

TEST(FishShower, SilverIsSplitIntoFishThatOvershootSoTheClampedCounterEndsOnTheTarget)
{
    // Each fish carries the silver divided by the count, rounded down, plus one: 450 over 2 fish
    // gives 226 each, 452 in all, and 1200 over 5 gives 241 each, 1205 in all. The added one makes
    // up for what rounding drops. Zero or negative silver gives no fish and an amount of 0.
    struct Case {
        int silver;
        int count;
        int each;
    } cases[] = {{199, 1, 200}, {200, 1, 201}, {450, 2, 226}, {1200, 5, 241}, {1, 1, 2}, {0, 0, 0}, {-5, 0, 0}};
    for (const Case& c : cases) {
        const FishShower shower = FishShower::forSilver(c.silver);
        EXPECT_EQ(shower.count, c.count) << c.silver;
        EXPECT_EQ(shower.amountEach, c.each) << c.silver;
        EXPECT_GE(shower.count * shower.amountEach, c.silver) << "the fish must carry at least the reward";
    }
}
