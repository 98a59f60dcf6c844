/*
 * Checks how a roll becomes a rarity and a draw becomes a cat with a number of copies. The first
 * test fixes the roll boundaries exactly, the second measures many draws from the shipped table,
 * and the last two use small tables that lack rarities. The random generator is shared, so the
 * tests that expect a cat seed it before drawing.
 */
#include "gacha/GachaDraw.h"

#include "data/GameData.h"

#include <engine/util/Random.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace {

engine::VariantMap cat(int id, int rare)
{
    return {{"id", id}, {"rare", rare}};
}

TEST(GachaDraw, RollsMapToRaritiesAtTheWeightBoundaries)
{
    struct Case {
        int roll;
        int rarity;
    };
    // First and last roll of each band. The bands 1, 2-4, 5-19, 20-74 and 75-100 are 1, 3, 15, 55
    // and 26 rolls wide, the percentages the next test expects.
    const Case cases[] = {{1, 5},  {2, 4},  {4, 4},  {5, 3},  {19, 3},
                          {20, 2}, {74, 2}, {75, 1}, {100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GachaDraw::rarityForRoll(c.roll), c.rarity) << "roll " << c.roll;
}

TEST(GachaDraw, HundredThousandSeededDrawsComeOutNearTheWeights)
{
    // The shipped table has cats of every rarity.
    tama::GameData* gameData = tama::GameData::getInstance();
    gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
    const engine::VariantList cats = gameData->getCats();
    std::map<int, int> rarityOfCat;
    for (const engine::Variant& record : cats)
        rarityOfCat[engine::lookup(record.asMap(), "id").asInt()] = engine::lookup(record.asMap(), "rare").asInt();

    engine::Random::getInstance().seed(20261223);
    constexpr int kDraws = 100000;
    std::array<int, 6> drawn{};
    std::array<int, 6> mostCopies{};
    // Indexed by rarity, with slot 0 unused. 99 lies above the highest cap of 10, so the first
    // draw of a rarity replaces it.
    std::array<int, 6> fewestCopies{99, 99, 99, 99, 99, 99};
    for (int i = 0; i < kDraws; ++i) {
        int copies = 0;
        const int catId = GachaDraw::draw(cats, &copies);
        // Has to come before the look-up below, where operator[] would quietly add an unknown id
        // with rarity 0.
        ASSERT_TRUE(rarityOfCat.count(catId)) << "drew unknown cat " << catId;
        const int rarity = rarityOfCat[catId];
        ++drawn[rarity];
        mostCopies[rarity] = std::max(mostCopies[rarity], copies);
        fewestCopies[rarity] = std::min(fewestCopies[rarity], copies);
    }

    const double expected[6] = {0.0, 26.0, 55.0, 15.0, 3.0, 1.0};
    for (int rarity = 1; rarity <= 5; ++rarity) {
        const double percent = 100.0 * drawn[rarity] / kDraws;
        // At 55 percent the standard deviation over 100000 draws is about 0.16 points, so 0.5
        // leaves roughly three of them.
        EXPECT_NEAR(percent, expected[rarity], 0.5) << "rarity " << rarity;
        EXPECT_EQ(fewestCopies[rarity], 1) << "rarity " << rarity;
        EXPECT_EQ(mostCopies[rarity], GachaDraw::copiesCap(rarity)) << "rarity " << rarity;
    }
    EXPECT_EQ(GachaDraw::copiesCap(5), 1);
    EXPECT_EQ(GachaDraw::copiesCap(4), 2);
    EXPECT_EQ(GachaDraw::copiesCap(3), 5);
    EXPECT_EQ(GachaDraw::copiesCap(2), 10);
    EXPECT_EQ(GachaDraw::copiesCap(1), 10);
}

TEST(GachaDraw, ARarityWithoutCatsIsDrawnAgain)
{
    engine::Random::getInstance().seed(7);
    // Rarity 7 is outside 1 to 5, so cat 99 cannot come up. Only a roll of 1 gives rarity 5, so
    // nearly every draw here has to roll again before it finds cat 30.
    const engine::VariantList onlyRare = {cat(30, 5), cat(99, 7)};
    for (int i = 0; i < 200; ++i) {
        int copies = 0;
        ASSERT_EQ(GachaDraw::draw(onlyRare, &copies), 30);
        ASSERT_EQ(copies, 1);
    }
}

TEST(GachaDraw, ATableWithoutDrawableCatsGivesNothingInsteadOfHanging)
{
    // Starts at 5 so that the zero below must have been written by draw.
    int copies = 5;
    EXPECT_EQ(GachaDraw::draw({}, &copies), 0);
    EXPECT_EQ(copies, 0);
    // Rarities 0 and 6 lie just outside the range on either side, and a null copies pointer is
    // accepted.
    EXPECT_EQ(GachaDraw::draw({cat(1, 0), cat(2, 6)}, nullptr), 0);
}

} // namespace
