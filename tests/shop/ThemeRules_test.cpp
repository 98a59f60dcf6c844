/*
 * Checks how a theme's data decides what unlocks it, what a banner says about unlocking and how
 * page numbers are worked out. The first two tests read theme rows from gameData, and the first
 * also changes userData step by step to meet each condition, so they run on AppFixture. The paging
 * test works on plain numbers and needs no fixture.
 */
#include "shop/ThemeRules.h"

#include "AppFixture.h"

#include "data/Localization.h"

#include <gtest/gtest.h>

using ThemeRulesTest = AppFixture;

TEST_F(ThemeRulesTest, UnlockRuleForEachKind)
{
    const engine::VariantMap initial = gameData->getThemeData(0);     // item 0
    const engine::VariantMap partners = gameData->getThemeData(1);    // friend 1, 3 partners
    const engine::VariantMap present = gameData->getThemeData(35);    // friend -1
    const engine::VariantMap furniture = gameData->getThemeData(40);  // item 12
    const engine::VariantMap neither = {{"id", 99}, {"name", "x"}, {"filename", "bg0"}};
    // The kinds are asserted before the unlock checks, so changed game data stops the test here
    // and does not surface later as a puzzling unlock result.
    ASSERT_EQ(ThemeRules::getKind(initial), ThemeRules::Kind::Item);
    ASSERT_EQ(ThemeRules::getKind(partners), ThemeRules::Kind::Friend);
    ASSERT_EQ(ThemeRules::getKind(present), ThemeRules::Kind::Friend);
    ASSERT_EQ(ThemeRules::getKind(furniture), ThemeRules::Kind::Item);
    ASSERT_EQ(ThemeRules::getKind(neither), ThemeRules::Kind::None);

    EXPECT_TRUE(ThemeRules::isUnlocked(initial));
    EXPECT_FALSE(ThemeRules::isUnlocked(partners));
    EXPECT_FALSE(ThemeRules::isUnlocked(present));
    EXPECT_FALSE(ThemeRules::isUnlocked(furniture));
    EXPECT_FALSE(ThemeRules::isUnlocked(neither));

    // Two is the value just below the limit of three, so this catches a rule that unlocks at the
    // first partner.
    userData->setFriendNumber(1, 2);
    EXPECT_FALSE(ThemeRules::isUnlocked(partners)) << "two partners of three";
    userData->setFriendNumber(1, 3);
    EXPECT_TRUE(ThemeRules::isUnlocked(partners));
    userData->addPresentFieldThemeIds(35);
    EXPECT_TRUE(ThemeRules::isUnlocked(present));
    userData->addItemNumber(12, 1);
    EXPECT_TRUE(ThemeRules::isUnlocked(furniture));
}

TEST_F(ThemeRulesTest, LockedBannersStillSayHowToUnlock)
{
    EXPECT_FALSE(ThemeRules::getInfoText(gameData->getThemeData(1)).empty());
    EXPECT_EQ(ThemeRules::getInfoText(gameData->getThemeData(40)), Localization::getHouseThemeInfo(12));
    EXPECT_EQ(ThemeRules::getInfoText({{"id", 99}}), "");
}

TEST(ThemeRules, PagingWrapsAround)
{
    EXPECT_EQ(ThemeRules::getLastPage(0, 4), 0);
    EXPECT_EQ(ThemeRules::getLastPage(4, 4), 0);
    EXPECT_EQ(ThemeRules::getLastPage(5, 4), 1);
    // Pages count from 0 and the result is the last index: 22 entries at 4 a page fill pages 0 to
    // 4 and leave two for page 5.
    EXPECT_EQ(ThemeRules::getLastPage(22, 4), 5);
    EXPECT_EQ(ThemeRules::getLastPage(22, 3), 7);
    EXPECT_EQ(ThemeRules::getPageOfOrder(-1, 4), 0);
    EXPECT_EQ(ThemeRules::getPageOfOrder(19, 4), 4);
    EXPECT_EQ(ThemeRules::getNextPage(5, 5), 0);
    EXPECT_EQ(ThemeRules::getPreviousPage(0, 5), 5);
}
