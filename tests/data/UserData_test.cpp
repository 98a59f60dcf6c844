#include "GameDataFixture.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

using engine::VariantMap;

namespace {

class UserDataTest : public GameDataFixture {
protected:
    engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }
};

TEST_F(UserDataTest, FirstRunGrantIsGivenOnce)
{
    EXPECT_EQ(m_userData->getFishingSpot(), 1);
    EXPECT_EQ(m_userData->getLanguageCode(), 1);
    EXPECT_FALSE(kv().getBoolForKey("init"));

    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getItemNumber(3), 5);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
    EXPECT_TRUE(kv().getBoolForKey("init"));

    EXPECT_TRUE(m_userData->init()); // the next start
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getItemNumber(3), 5);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
}

TEST_F(UserDataTest, FirstRunGrantWaitsForTheStoreDeclarations)
{
    ASSERT_TRUE(store::StoreInventory::getInstance().initialize({}));
    EXPECT_TRUE(m_userData->init());
    EXPECT_FALSE(kv().getBoolForKey("init"));
    EXPECT_EQ(m_userData->getCatCropNumber(3), 0);

    declareTestStoreAssets();
    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
}

TEST_F(UserDataTest, KeysKeepTheirExactBytes)
{
    m_userData->setFishingSpot(4);
    m_userData->addNewFriendlyCat(12);
    m_userData->addNewcomer(13);
    m_userData->setLandingTagQueue({6});
    m_userData->setLandingQueue({VariantMap{{"cat_id", 2}}});
    for (const char* key : {"\x08" "fishing_spot", "\x08" "new_friendly_cats", "\x08" "house_newcomers",
                            "\x08" "landing_tag_queue", "\x08" "landing_queue"})
        EXPECT_TRUE(kv().hasKey(key)) << key + 1;
    EXPECT_FALSE(kv().hasKey("fishing_spot"));
    EXPECT_EQ(kv().getIntegerForKey("\x08" "fishing_spot"), 4);
}

TEST_F(UserDataTest, StoredZeroSpotReadsAsSpotOne)
{
    kv().setIntegerForKey("\bfishing_spot", 0);
    EXPECT_EQ(m_userData->getFishingSpot(), 1);
    m_userData->setFishingSpot(5);
    EXPECT_EQ(m_userData->getFishingSpot(), 5);
}

TEST_F(UserDataTest, LanguageCodeIsCachedAndIgnoresValuesBelowOne)
{
    m_userData->setLanguageCode(3);
    m_userData->setLanguageCode(0);
    m_userData->setLanguageCode(-2);
    EXPECT_EQ(m_userData->getLanguageCode(), 3);
    EXPECT_EQ(kv().getIntegerForKey("language_code"), 3);

    kv().setIntegerForKey("language_code", 2); // written underneath: the cache wins until reset
    EXPECT_EQ(m_userData->getLanguageCode(), 3);
    m_userData->resetRunState();
    EXPECT_EQ(m_userData->getLanguageCode(), 2);
}

TEST_F(UserDataTest, TimesAreDecimalTextReadWithoutFraction)
{
    m_userData->setUpdateTimeForField(2, 1798000123L);
    EXPECT_EQ(kv().getStringForKey("field2_update_time"), "1798000123");
    EXPECT_EQ(m_userData->getUpdateTimeForField(2), 1798000123L);

    const std::pair<const char*, long> cases[] = {{"", 0}, {"12.9", 12}, {"1.5e3", 1500}, {"abc", 0}, {"-7.5", -7}};
    for (const auto& [text, seconds] : cases) {
        kv().setStringForKey("cat4_ate_time", text);
        EXPECT_EQ(m_userData->getCatAteTime(4), seconds) << '"' << text << '"';
    }
    EXPECT_EQ(m_userData->getFriendComingTime(6), 0) << "never written";
}

TEST_F(UserDataTest, CatLevelBelowOneIsStoredAsOne)
{
    EXPECT_FALSE(kv().hasKey("cat9_level"));
    EXPECT_EQ(m_userData->getCatLevel(9), 1);
    EXPECT_EQ(kv().getIntegerForKey("cat9_level"), 1);
    kv().setIntegerForKey("cat9_level", -3);
    EXPECT_EQ(m_userData->getCatLevel(9), 1);
    EXPECT_EQ(kv().getIntegerForKey("cat9_level"), 1);
    m_userData->setCatLevel(9, 2);
    EXPECT_EQ(m_userData->getCatLevel(9), 2);
}

TEST_F(UserDataTest, FriendIsThereOnlyForPositiveIds)
{
    for (const auto& [stored, expected] : {std::pair{0, false}, {-1, false}, {-40, false}, {1, true}}) {
        m_userData->setFriendId(3, stored);
        EXPECT_EQ(m_userData->hasFriend(3), expected) << stored;
    }
}

TEST_F(UserDataTest, PerFriendAndPerItemFlags)
{
    m_userData->addFriend(8);
    m_userData->addFriend(8);
    EXPECT_EQ(m_userData->getFriendNumber(8), 2);
    EXPECT_FALSE(m_userData->isFavoriteFoodKnew(8, 3));
    m_userData->setFavoriteFoodKnew(8, 3);
    EXPECT_TRUE(kv().getBoolForKey("friend8_favorite_food3"));
    EXPECT_FALSE(m_userData->didItemCheck(5));
    m_userData->setItemChecked(5);
    EXPECT_TRUE(kv().getBoolForKey("item5_checked"));
    m_userData->setLoginBonusGot("20261223");
    EXPECT_TRUE(kv().getBoolForKey("bonus20261223_got"));
    EXPECT_FALSE(m_userData->hasLoginBonusGot("20261224"));
}

TEST_F(UserDataTest, StoreBalancesGiveAndTake)
{
    m_userData->addSilver(30);
    m_userData->addSilver(-10);
    m_userData->addSilver(0);
    EXPECT_EQ(m_userData->getSilver(), 20);
    m_userData->addSilver(-50); // refused by the store: nothing changes
    EXPECT_EQ(m_userData->getSilver(), 20);
    m_userData->addGold(7);
    EXPECT_EQ(m_userData->getGold(), 7);
    m_userData->addItemNumber(4, 2);
    EXPECT_EQ(m_userData->getItemNumber(4), 2);
    EXPECT_EQ(store::StoreInventory::getInstance().balance("item_4").balance, 2);
    m_userData->addItemNumber(0, 5);
    EXPECT_EQ(m_userData->getItemNumber(0), 0);
    EXPECT_EQ(m_userData->getItemNumber(-3), 0);
}

TEST_F(UserDataTest, BuyingTheSilverBagGivesSilverAndNoGood)
{
    m_userData->addGold(25);
    const VariantMap bag = {{"id", 11}, {"price", 10}, {"need_purchase", true}};
    ASSERT_TRUE(m_userData->buyItem(bag, 2));
    EXPECT_EQ(m_userData->getGold(), 5);
    EXPECT_EQ(m_userData->getSilver(), 6000);
    EXPECT_EQ(m_userData->getItemNumber(11), 0);
}

TEST_F(UserDataTest, BuyingNeedsTheWholePrice)
{
    const VariantMap food = {{"id", 2}, {"price", 60}, {"need_purchase", false}};
    m_userData->addSilver(179);
    EXPECT_FALSE(m_userData->buyItem(food, 3)); // one fish short
    EXPECT_EQ(m_userData->getSilver(), 179);
    EXPECT_EQ(m_userData->getItemNumber(2), 0);

    m_userData->addSilver(1);
    EXPECT_TRUE(m_userData->buyItem(food, 3)); // exactly the balance
    EXPECT_EQ(m_userData->getSilver(), 0);
    EXPECT_EQ(m_userData->getItemNumber(2), 3);

    EXPECT_FALSE(m_userData->buyItem(food, 0));
    EXPECT_FALSE(m_userData->buyItem(food, -1));
}

TEST_F(UserDataTest, BuyingRefundsWhenTheStoreRefusesTheGood)
{
    // Item 77 is not declared to the store: taking the price works, giving the good fails.
    const VariantMap unknown = {{"id", 77}, {"price", 5}, {"need_purchase", true}};
    m_userData->addGold(12);
    EXPECT_FALSE(m_userData->buyItem(unknown, 2));
    EXPECT_EQ(m_userData->getGold(), 12);
}

TEST_F(UserDataTest, BuyingCountsOnlyFishNotOwedToUnshownLandings)
{
    m_userData->addGold(10);
    m_userData->setLandingQueue({VariantMap{{"got_gold", 5}, {"cat_showed", false}}});
    const VariantMap food = {{"id", 7}, {"price", 5}, {"need_purchase", true}};
    EXPECT_FALSE(m_userData->buyItem(food, 2));
    EXPECT_TRUE(m_userData->buyItem(food, 1));
    EXPECT_EQ(m_userData->getGold(), 5);
}

TEST_F(UserDataTest, ResetFieldDataTakesEffectAtTheNextStep)
{
    engine::Clock::getInstance().setFixedTime(1800000000.0);
    m_userData->setSeedIdForField(4, 12);
    m_userData->setCatIdForField(4, 13);
    m_userData->setAtmosphereForField(4, 77);
    m_userData->setGrowthFinishedTime(4, 1700000000L);
    m_userData->setFriendId(4, 9);
    m_userData->setFriendComingTime(4, 1700000001L);
    m_userData->setFriendStayingSeconds(4, 7200);

    m_userData->resetFieldData(4);
    EXPECT_EQ(m_userData->getSeedIdForField(4), 12) << "not at once";

    stepFrame();
    EXPECT_EQ(m_userData->getSeedIdForField(4), 0);
    EXPECT_EQ(m_userData->getCatIdForField(4), 0);
    EXPECT_EQ(m_userData->getGrowthFinishedTime(4), 0);
    EXPECT_EQ(m_userData->getFriendId(4), 0);
    EXPECT_EQ(m_userData->getFriendComingTime(4), 0);
    EXPECT_EQ(m_userData->getFriendStayingSeconds(4), 0);
    EXPECT_EQ(m_userData->getUpdateTimeForField(4), 1800000000L);
    EXPECT_EQ(m_userData->getAtmosphereForField(4), 77) << "the atmosphere stays";
    engine::Clock::getInstance().useRealTime();
}

} // namespace
