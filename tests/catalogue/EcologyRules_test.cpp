/*
 * Checks the calculations and choices behind the cards of the cat and friend books: paging, gauge
 * share, star positions, picture names and the two texts that stay empty until the player has
 * earned them. The plain tests pass numbers straight to EcologyRules and need no game state. The
 * EcologyTextRules tests run on AppFixture because their answers depend on the save in userData
 * and on names in gameData. They ask again with the same record after changing the save, so a new
 * answer can only come from that change.
 */
#include "AppFixture.h"

#include "catalogue/EcologyRules.h"

#include <gtest/gtest.h>

namespace {

TEST(EcologyRules, PagesHoldFourEntriesAndTurnRoundAtBothEnds)
{
    const struct {
        int entries;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {41, 11}, {44, 11}, {45, 12}};
    // The page count rounds up: 41 entries need 11 pages and 45 need 12. No entries still make one
    // page, so the wrapping below always has a page to land on.
    for (const auto& c : cases)
        EXPECT_EQ(EcologyRules::getPageCount(c.entries), c.pages) << c.entries << " entries";

    // Pages count from 0, so with 11 pages the last is 10. Its next page is 0, and the page before
    // 0 is 10.
    EXPECT_EQ(EcologyRules::getNextPage(9, 11), 10);
    EXPECT_EQ(EcologyRules::getNextPage(10, 11), 0);
    EXPECT_EQ(EcologyRules::getPreviousPage(0, 11), 10);
    EXPECT_EQ(EcologyRules::getPreviousPage(0, 1), 0);
    // An order of -1 falls back to the first page instead of giving a negative page.
    EXPECT_EQ(EcologyRules::getPageOfOrder(-1), 0);
    EXPECT_EQ(EcologyRules::getPageOfOrder(40), 10);
    // The page counts from 0 but the position from 1: 10 * 4 + 1 - 1 = 40, which undoes
    // getPageOfOrder(40) = 10.
    EXPECT_EQ(EcologyRules::getEntryIndex(10, 1), 40);
}

TEST(EcologyRules, TheGaugeIsTheShareOfTheNeedAndNeverOverflows)
{
    EXPECT_FLOAT_EQ(EcologyRules::getGaugeRatio(3, 5), 0.6f);
    EXPECT_FLOAT_EQ(EcologyRules::getGaugeRatio(7, 5), 1.0f);
    EXPECT_FLOAT_EQ(EcologyRules::getGaugeRatio(0, 5), 0.0f);
    // A record without a need (or a broken one) shows a full gauge rather than dividing by zero.
    EXPECT_FLOAT_EQ(EcologyRules::getGaugeRatio(2, 0), 1.0f);
}

TEST(EcologyRules, ShownStarsAreCentredOverTheCard)
{
    // Five stars fill the row from x = 50; fewer are shifted by half a step per missing star.
    EXPECT_FLOAT_EQ(EcologyRules::getStarX(1, 5), 50.0f);
    // Five stars span 150 in four steps, so a step is 37.5 and half a step 18.75. Four stars start
    // at 50 + 18.75 = 68.75, and a single star at 50 + 4 * 18.75 = 125.
    EXPECT_FLOAT_EQ(EcologyRules::getStarX(5, 5), 200.0f);
    const float first = EcologyRules::getStarX(1, 4);
    const float last = EcologyRules::getStarX(4, 4);
    EXPECT_FLOAT_EQ(first, 68.75f);
    EXPECT_FLOAT_EQ((first + last) * 0.5f, 125.0f);
    EXPECT_FLOAT_EQ(EcologyRules::getStarX(1, 1), 125.0f);

    EXPECT_EQ(EcologyRules::getCardStarTexture(5), "common/star_rare5.png");
    EXPECT_EQ(EcologyRules::getCardStarTexture(4), "common/star_rare4.png");
    EXPECT_EQ(EcologyRules::getCardStarTexture(3), "common/star_rare1_3.png");
    EXPECT_EQ(EcologyRules::getCatFrameTexture(1), "ecology/noco_parameter_rare1_2.png");
    EXPECT_EQ(EcologyRules::getCatFrameTexture(3), "ecology/noco_parameter_rare3.png");
    // The friend pictures are numbered from rarity 3 upwards, so 3 takes 01 and 5 takes 03.
    EXPECT_EQ(EcologyRules::getFriendFrameTexture(3), "friend/popup_nushi01.png");
    EXPECT_EQ(EcologyRules::getFriendFrameTexture(5), "friend/popup_nushi03.png");
}

class EcologyTextRules : public AppFixture {};

TEST_F(EcologyTextRules, TheCloseCompanionIsNamedOnlyOnceCaught)
{
    engine::VariantMap cat;
    cat["close_cat_id"] = engine::Variant(3);
    EXPECT_EQ(EcologyRules::getCloseCatName(cat), "");
    userData->addCatCropNumber(3, 1);
    EXPECT_EQ(EcologyRules::getCloseCatName(cat), gameData->getCatData(3).at("name").asString());
    // A companion id of -1 is passed through as the text "-1", unlike 0 and the unknown id 9999,
    // which give an empty name.
    cat["close_cat_id"] = engine::Variant(-1);
    EXPECT_EQ(EcologyRules::getCloseCatName(cat), "-1");
    cat["close_cat_id"] = engine::Variant(0);
    EXPECT_EQ(EcologyRules::getCloseCatName(cat), "");
    cat["close_cat_id"] = engine::Variant(9999);
    EXPECT_EQ(EcologyRules::getCloseCatName(cat), "");
}

TEST_F(EcologyTextRules, OnlyTheFirstFavouriteFoodCountsAndOnlyOnceItWonTheFriendOver)
{
    const engine::VariantList foods = gameData->getFoods();
    ASSERT_GE(foods.size(), 2u);
    const int first = foods[0].asMap().at("id").asInt();
    const int second = foods[1].asMap().at("id").asInt();
    engine::VariantMap favourite1;
    favourite1["item_id"] = engine::Variant(first);
    engine::VariantMap favourite2;
    favourite2["item_id"] = engine::Variant(second);
    engine::VariantMap friendRecord;
    friendRecord["id"] = engine::Variant(1);
    friendRecord["favorite_foods"] = engine::Variant(engine::VariantList {engine::Variant(favourite1), engine::Variant(favourite2)});

    // The second favourite is made known first. The name must stay empty, which shows that later
    // entries of the list are not consulted.
    userData->setFavoriteFoodKnew(1, second);
    EXPECT_EQ(EcologyRules::getKnownFavoriteFoodName(friendRecord), "");
    userData->setFavoriteFoodKnew(1, first);
    EXPECT_EQ(EcologyRules::getKnownFavoriteFoodName(friendRecord), foods[0].asMap().at("name").asString());

    friendRecord["favorite_foods"] = engine::Variant(engine::VariantList {});
    EXPECT_EQ(EcologyRules::getKnownFavoriteFoodName(friendRecord), "");
}

} // namespace
