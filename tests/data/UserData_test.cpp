/*
 * Exercises the player's saved state through UserData and looks underneath at the two stores it
 * writes to: the key-value save, and the store inventory that holds fish, food and goods. Many
 * tests write through a setter and then read both the getter and the raw save, so a wrong key or
 * text form shows even where setter and getter agree with each other. init() ties the two stores
 * together: the flag in the save and the receipt in the inventory both keep the first grant from
 * being paid again. Purchases take the price first and return it when the good cannot be given.
 */
#include "GameDataFixture.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using engine::VariantMap;

namespace {

class UserDataTest : public GameDataFixture {
protected:
    // The save is a process-wide singleton, so a value a test puts here is what m_userData reads
    // next, except where it holds a cached copy, as it does for the language code.
    engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }
};

TEST_F(UserDataTest, FirstRunGrantIsGivenOnce)
{
    // Before init() the getters answer with defaults, spot 1 and language 1, and reading them does
    // not set the flag that would block the grant.
    EXPECT_EQ(m_userData->getFishingSpot(), 1);
    EXPECT_EQ(m_userData->getLanguageCode(), 1);
    EXPECT_FALSE(kv().getBoolForKey("init"));

    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getItemNumber(3), 5);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
    EXPECT_TRUE(kv().getBoolForKey("init"));

    // The flag is set by now, so this call still reports success but adds nothing: 1000 stays 1000
    // and the five of item 3 do not become ten.
    EXPECT_TRUE(m_userData->init()); // the next start
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getItemNumber(3), 5);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
}

TEST_F(UserDataTest, FirstRunGrantWaitsForTheStoreDeclarations)
{
    // With an empty declaration list the inventory has nothing it could credit. init() still
    // returns true, but it leaves the flag unset and holds back the crop as well, so the whole
    // grant is still due once the declarations are there. Setting the flag here would lose the
    // starting fish for good.
    ASSERT_TRUE(store::StoreInventory::getInstance().initialize({}));
    EXPECT_TRUE(m_userData->init());
    EXPECT_FALSE(kv().getBoolForKey("init"));
    EXPECT_EQ(m_userData->getCatCropNumber(3), 0);

    declareTestStoreAssets();
    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
}

// A save that cannot be opened looks new at every start; the inventory's receipt keeps the fish
// and the food from being granted again (1000, not 2000, 3000 ...).
TEST_F(UserDataTest, FirstRunGrantIsPaidOncePerInventoryWhenTheSaveCannotBeOpened)
{
    // A directory in place of the database file makes the open fail on every attempt, without
    // depending on file permissions.
    const std::string unopenable = m_directory + "UserDefault-unopenable.sqlite";
    ASSERT_TRUE(std::filesystem::create_directory(unopenable));
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        // Each failed open begins with an empty save, so the flag is gone again while the
        // inventory stays the same. That is why silver and items must stay at their first amounts,
        // whereas the crop, which lives in the save, has to be given anew in each round.
        EXPECT_FALSE(kv().open(unopenable)) << "the save runs in memory";
        EXPECT_FALSE(kv().getBoolForKey("init"));
        EXPECT_TRUE(m_userData->init());
        EXPECT_EQ(m_userData->getSilver(), 1000);
        EXPECT_EQ(m_userData->getItemNumber(3), 5);
        // The save's own part of the grant, in this run's save.
        EXPECT_EQ(m_userData->getCatCropNumber(3), 1);
        EXPECT_TRUE(kv().getBoolForKey("init"));
    }
    ASSERT_TRUE(kv().open(m_directory + "UserDefault.sqlite"));
}

// An inventory from before the receipt, whose save had its grant, gets the receipt at the next
// start: losing the save later does not pay the grant again. A fresh inventory (the old one set
// aside) under a save that had its grant is paid nothing either.
TEST_F(UserDataTest, ASaveThatHadItsGrantMarksItsInventory)
{
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    ASSERT_TRUE(inventory.give("currency_silver", 1000).ok()); // the grant as earlier versions paid it
    kv().setBoolForKey("init", true);
    // The flag in the save stops the payment, yet this call is not idle: it writes the receipt
    // into the inventory, and the next step relies on that.
    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 1000);

    // The new save has no flag, so only the receipt can stop a second 1000. Item 3 stays at 0
    // because this inventory was given silver alone, which shows that the receipt covers the items
    // too. The crop belongs to the save and is granted to the new one.
    ASSERT_TRUE(kv().open(m_directory + "UserDefault-lost.sqlite")); // the save is gone
    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 1000);
    EXPECT_EQ(m_userData->getItemNumber(3), 0);
    EXPECT_EQ(m_userData->getCatCropNumber(3), 1);

    // Now the roles are swapped: the inventory has no receipt, but the previous init() set the
    // flag in the save, and that alone is enough to keep the silver at 0.
    ASSERT_TRUE(inventory.open(m_directory + "StoreInventory-fresh.sqlite"));
    EXPECT_TRUE(m_userData->init());
    EXPECT_EQ(m_userData->getSilver(), 0);
    // Both stores outlive the test, so they are pointed back at their usual files instead of
    // staying on the lost save and the fresh inventory.
    ASSERT_TRUE(kv().open(m_directory + "UserDefault.sqlite"));
    ASSERT_TRUE(inventory.open(m_directory + "StoreInventory.sqlite"));
}

TEST_F(UserDataTest, KeysKeepTheirExactBytes)
{
    m_userData->setFishingSpot(4);
    m_userData->addNewFriendlyCat(12);
    m_userData->addNewcomer(13);
    m_userData->setLandingTagQueue({6});
    m_userData->setLandingQueue(tama::LandingQueue::fromList({VariantMap{{"cat_id", 2}}}));
    // The literals are split after \x08 because a hex escape takes in every hex digit that
    // follows: in one piece, the f of fishing_spot would become part of the escape. The message
    // prints key + 1 to leave out the control byte.
    for (const char* key : {"\x08" "fishing_spot", "\x08" "new_friendly_cats", "\x08" "house_newcomers",
                            "\x08" "landing_tag_queue", "\x08" "landing_queue"})
        EXPECT_TRUE(kv().hasKey(key)) << key + 1;
    // The name without its leading byte is a different key. A save read under the plain name would
    // look as if the spot had never been set.
    EXPECT_FALSE(kv().hasKey("fishing_spot"));
    EXPECT_EQ(kv().getIntegerForKey("\x08" "fishing_spot"), 4);
}

// Every saved value sits under its exact key with its type: a bool reads back as "true", an int
// as its digits, a time as "%ld" text. Saves and the export depend on these bytes.
TEST_F(UserDataTest, EveryAccessorWritesItsOwnKey)
{
    struct Case {
        std::string key;
        std::string stored;
        std::function<void()> write;
        std::function<bool()> readsBack;
    };
    tama::UserData& u = *m_userData;
    // Each row needs a key that no earlier row has written, since the loop looks for keys that are
    // new. The key sound holds true when silence is on, so its stored value reads the opposite way
    // to its name.
    const Case cases[] = {
        {"app_version", "1.2.3", [&] { u.setAppVersion("1.2.3"); }, [&] { return u.getAppVersion() == "1.2.3"; }},
        {"language_code", "2", [&] { u.setLanguageCode(2); }, [&] { return u.getLanguageCode() == 2; }},
        {"\x08" "fishing_spot", "4", [&] { u.setFishingSpot(4); }, [&] { return u.getFishingSpot() == 4; }},
        {"tutorial", "true", [&] { u.setTutorialDone(true); }, [&] { return u.hasTutorialDone(); }},
        {"tutorial_house", "true", [&] { u.setHouseTutorialDone(true); }, [&] { return u.hasHouseTutorialDone(); }},
        {"sound", "true", [&] { u.setSilence(true); }, [&] { return u.isSilence(); }},
        {"notification", "true", [&] { u.setNotificationDisable(true); }, [&] { return u.isNotificationDisable(); }},
        {"theme", "5", [&] { u.setThemeId(5); }, [&] { return u.getThemeId() == 5; }},
        {"house_theme", "41", [&] { u.setHouseThemeId(41); }, [&] { return u.getHouseThemeId() == 41; }},
        {"review", "true", [&] { u.setReviewDone(true); }, [&] { return u.hasReviewDone(); }},
        {"login_day", "3", [&] { u.setLoginDays(3); }, [&] { return u.getLoginDays() == 3; }},
        {"shop_video_ad_time", "1798000123", [&] { u.setTimeForShopVideoAd(1798000123L); },
         [&] { return u.getTimeForShopVideoAd() == 1798000123L; }},
        {"house_time", "1798000124", [&] { u.setUpdateTimeForHouse(1798000124L); },
         [&] { return u.getUpdateTimeForHouse() == 1798000124L; }},
        {"news_version", "9", [&] { u.setNewsVersion(9); }, [&] { return u.getNewsVersion() == 9; }},
        {"transfer_id", "abc", [&] { u.setDataTransferId("abc"); }, [&] { return u.getDataTransferId() == "abc"; }},
        {"transfer_code", "1234", [&] { u.setDataTransferCode("1234"); },
         [&] { return u.getDataTransferCode() == "1234"; }},
        {"present_field_theme_ids", "37", [&] { u.addPresentFieldThemeIds(37); },
         [&] { return u.isPresentFieldThemeVisible(37); }},
        {"\x08" "house_newcomers", "13", [&] { u.addNewcomer(13); },
         [&] { return u.getNewcomers() == std::vector<int>{13}; }},
        {"\x08" "new_friendly_cats", "12", [&] { u.addNewFriendlyCat(12); },
         [&] { return u.getNewFriendlyCats() == std::vector<int>{12}; }},
        {"\x08" "landing_tag_queue", "6,1", [&] { u.setLandingTagQueue({6, 1}); },
         [&] { return u.getLandingTagQueue() == std::vector<int>{6, 1}; }},
        {"\x08" "landing_queue",
         R"({"0":{"cat_id":2,"cat_showed":false,"field_tag":0,"friend_id":0,"got_gold":0,"got_silver":0,"seed_id":0}})",
         [&] { u.setLandingQueue(tama::LandingQueue::fromList({VariantMap{{"cat_id", 2}}})); }, [&] { return u.getLandingQueue().size() == 1; }},
        {"field2_seed", "12", [&] { u.setSeedIdForField(2, 12); }, [&] { return u.getSeedIdForField(2) == 12; }},
        {"field2_cat", "14", [&] { u.setCatIdForField(2, 14); }, [&] { return u.getCatIdForField(2) == 14; }},
        {"field2_atmosphere", "300", [&] { u.setAtmosphereForField(2, 300); },
         [&] { return u.getAtmosphereForField(2) == 300; }},
        {"field2_update_time", "1798000125", [&] { u.setUpdateTimeForField(2, 1798000125L); },
         [&] { return u.getUpdateTimeForField(2) == 1798000125L; }},
        {"field2_finished_time", "1798000126", [&] { u.setGrowthFinishedTime(2, 1798000126L); },
         [&] { return u.getGrowthFinishedTime(2) == 1798000126L; }},
        {"field2_friend_id", "7", [&] { u.setFriendId(2, 7); }, [&] { return u.getFriendId(2) == 7 && u.hasFriend(2); }},
        {"field2_friend_coming_time", "1798000127", [&] { u.setFriendComingTime(2, 1798000127L); },
         [&] { return u.getFriendComingTime(2) == 1798000127L; }},
        {"field2_friend_staying_seconds", "7200", [&] { u.setFriendStayingSeconds(2, 7200); },
         [&] { return u.getFriendStayingSeconds(2) == 7200; }},
        {"crop7_number", "2", [&] { u.addCatCropNumber(7, 2); }, [&] { return u.getCatCropNumber(7) == 2; }},
        {"cat7_level", "3", [&] { u.setCatLevel(7, 3); }, [&] { return u.getCatLevel(7) == 3; }},
        {"cat7_exp", "40", [&] { u.setCatExp(7, 40); }, [&] { return u.getCatExp(7) == 40; }},
        {"cat7_ate_time", "1798000128", [&] { u.setCatAteTime(7, 1798000128L); },
         [&] { return u.getCatAteTime(7) == 1798000128L; }},
        {"cat7_best", "1.png", [&] { u.setBestShot(7, "1.png"); }, [&] { return u.getBestShot(7) == "1.png"; }},
        {"album7", "1.png", [&] { EXPECT_TRUE(u.savePhotoData(7, "1.png")); },
         [&] { return u.getPhotos(7) == std::vector<std::string>{"1.png"}; }},
        {"friend8_number", "2", [&] { u.setFriendNumber(8, 2); }, [&] { return u.getFriendNumber(8) == 2; }},
        {"friend8_came", "true", [&] { u.setFriendCame(8); }, [&] { return u.hasFriendCame(8); }},
        {"friend8_favorite_food3", "true", [&] { u.setFavoriteFoodKnew(8, 3); },
         [&] { return u.isFavoriteFoodKnew(8, 3); }},
        {"item5_checked", "true", [&] { u.setItemChecked(5); }, [&] { return u.didItemCheck(5); }},
        {"bonus20261223_got", "true", [&] { u.setLoginBonusGot("20261223"); },
         [&] { return u.hasLoginBonusGot("20261223"); }},
    };
    for (const Case& c : cases) {
        // The keys are listed before and after the write, and the difference must be exactly the
        // expected key. This catches a setter that writes to a second key as well as one that
        // writes to the wrong key. A key that already existed would leave the difference empty and
        // fail the row.
        const std::vector<std::string> before = kv().getAllKeys();
        c.write();
        std::vector<std::string> added;
        for (const std::string& key : kv().getAllKeys()) {
            if (std::find(before.begin(), before.end(), key) == before.end())
                added.push_back(key);
        }
        EXPECT_EQ(added, std::vector<std::string>{c.key}) << c.key;
        // Ints and bools are read as text too, so the check covers the stored form and not just a
        // value that converts back correctly.
        EXPECT_EQ(kv().getStringForKey(c.key), c.stored) << c.key;
        // The getter runs last because some getters write: getCatLevel stores a 1 when the level
        // is missing, and calling it earlier could hide a setter that does nothing.
        EXPECT_TRUE(c.readsBack()) << c.key;
    }
}

TEST_F(UserDataTest, StoredZeroSpotReadsAsSpotOne)
{
    // \b is the same byte as \x08 and ends after one letter, so the name can follow it directly.
    kv().setIntegerForKey("\bfishing_spot", 0);
    EXPECT_EQ(m_userData->getFishingSpot(), 1);
    m_userData->setFishingSpot(5);
    EXPECT_EQ(m_userData->getFishingSpot(), 5);
}

TEST_F(UserDataTest, LanguageCodeIsCachedAndIgnoresValuesBelowOne)
{
    // Only the 3 is taken. Neither the cache nor the save may change for 0 or -2, which is why
    // both are read afterwards.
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

    // The text is read as a decimal number and then cut toward zero: 12.9 gives 12, 1.5e3 gives
    // 1500, and -7.5 gives -7, not -8. Empty or non-numeric text gives 0, the same as a key that
    // was never written.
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
    // This getter also writes: a missing level, or one below 1 such as the -3 further down, is
    // replaced by 1 in the save. Reading a cat's level can therefore add a key.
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
    // addFriend counts visits, so the same id twice gives 2. The flags below are kept per friend
    // and food, per item and per day; setting 20261223 leaves 20261224 unset.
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
    // From 20 the store refuses to take 50. The balance stays whole, neither dropping to -30 nor
    // being emptied to 0.
    m_userData->addSilver(-50); // refused by the store: nothing changes
    EXPECT_EQ(m_userData->getSilver(), 20);
    m_userData->addGold(7);
    EXPECT_EQ(m_userData->getGold(), 7);
    m_userData->addItemNumber(4, 2);
    EXPECT_EQ(m_userData->getItemNumber(4), 2);
    EXPECT_EQ(store::StoreInventory::getInstance().balance("item_4").balance, 2);
    // Item ids start at 1, so the five units for id 0 are dropped and ids of 0 or below read as 0.
    m_userData->addItemNumber(0, 5);
    EXPECT_EQ(m_userData->getItemNumber(0), 0);
    EXPECT_EQ(m_userData->getItemNumber(-3), 0);
}

TEST_F(UserDataTest, BuyingTheSilverBagGivesSilverAndNoGood)
{
    m_userData->addGold(25);
    const VariantMap bag = {{"id", 11}, {"price", 10}, {"need_purchase", true}};
    // need_purchase makes the price gold: two bags at 10 leave 25 - 20 = 5. Each bag turns into
    // 3000 silver, hence 6000, and item 11 itself is never counted as owned.
    ASSERT_TRUE(m_userData->buyItem(bag, 2));
    EXPECT_EQ(m_userData->getGold(), 5);
    EXPECT_EQ(m_userData->getSilver(), 6000);
    EXPECT_EQ(m_userData->getItemNumber(11), 0);
}

TEST_F(UserDataTest, SilverBagThatTheStoreCannotCreditCostsNothing)
{
    // The store keeps balances within the int range: silver it refuses to add is paid back.
    m_userData->addGold(25);
    // One bag would bring this balance to INT_MAX + 1, the smallest amount that no longer fits.
    // The 10 gold is taken first, so finding 25 afterwards shows it came back.
    m_userData->addSilver(INT_MAX - 2999);
    const VariantMap bag = {{"id", 11}, {"price", 10}, {"need_purchase", true}};
    EXPECT_FALSE(m_userData->buyItem(bag, 1));
    EXPECT_EQ(m_userData->getGold(), 25);
    EXPECT_EQ(m_userData->getSilver(), INT_MAX - 2999);

    // More bags than an int of silver can hold are refused before any gold is taken.
    const VariantMap freeBag = {{"id", 11}, {"price", 0}, {"need_purchase", true}};
    // INT_MAX / 3000 is 715827, and one more bag makes 2147484000 silver, just above INT_MAX. The
    // price of 0 rules out a lack of gold as the reason for the refusal.
    EXPECT_FALSE(m_userData->buyItem(freeBag, INT_MAX / 3000 + 1));
    EXPECT_EQ(m_userData->getGold(), 25);
}

TEST_F(UserDataTest, BuyingNeedsTheWholePrice)
{
    const VariantMap food = {{"id", 2}, {"price", 60}, {"need_purchase", false}};
    // need_purchase is false, so the price is silver: three at 60 cost 180, and 179 must fail
    // without selling the two that would be affordable.
    m_userData->addSilver(179);
    EXPECT_FALSE(m_userData->buyItem(food, 3)); // one fish short
    EXPECT_EQ(m_userData->getSilver(), 179);
    EXPECT_EQ(m_userData->getItemNumber(2), 0);

    m_userData->addSilver(1);
    EXPECT_TRUE(m_userData->buyItem(food, 3)); // exactly the balance
    EXPECT_EQ(m_userData->getSilver(), 0);
    EXPECT_EQ(m_userData->getItemNumber(2), 3);

    EXPECT_FALSE(m_userData->buyItem(food, 0));
    // A count of -1 would make the price -60, which any balance covers, so counts below 1 have to
    // be refused before the price is compared.
    EXPECT_FALSE(m_userData->buyItem(food, -1));
}

TEST_F(UserDataTest, BuyingRefundsWhenTheStoreRefusesTheGood)
{
    // Item 77 is not declared to the store: taking the price works, giving the good fails.
    const VariantMap unknown = {{"id", 77}, {"price", 5}, {"need_purchase", true}};
    m_userData->addGold(12);
    // The price of 10 leaves 2 gold for a moment; the failed delivery brings it back to 12.
    EXPECT_FALSE(m_userData->buyItem(unknown, 2));
    EXPECT_EQ(m_userData->getGold(), 12);
}

TEST_F(UserDataTest, BuyingCountsOnlyFishNotOwedToUnshownLandings)
{
    m_userData->addGold(10);
    // Of the 10 gold, 5 belongs to a landing not yet shown, which leaves 5 to spend. Two items at
    // 5 are refused although getGold() would cover them, and one is sold. The 5 left at the end is
    // the part still held back.
    m_userData->setLandingQueue(tama::LandingQueue::fromList({VariantMap{{"got_gold", 5}, {"cat_showed", false}}}));
    const VariantMap food = {{"id", 7}, {"price", 5}, {"need_purchase", true}};
    EXPECT_FALSE(m_userData->buyItem(food, 2));
    EXPECT_TRUE(m_userData->buyItem(food, 1));
    EXPECT_EQ(m_userData->getGold(), 5);
}

TEST_F(UserDataTest, ResetFieldDataTakesEffectAtTheNextStep)
{
    // The reset stamps the field with the current time, so the clock is fixed to make that stamp
    // an exact number.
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

    // The reset only runs with this step; until then, code that reads the field still sees the old
    // plant, cat and friend.
    stepFrame();
    EXPECT_EQ(m_userData->getSeedIdForField(4), 0);
    EXPECT_EQ(m_userData->getCatIdForField(4), 0);
    EXPECT_EQ(m_userData->getGrowthFinishedTime(4), 0);
    EXPECT_EQ(m_userData->getFriendId(4), 0);
    EXPECT_EQ(m_userData->getFriendComingTime(4), 0);
    EXPECT_EQ(m_userData->getFriendStayingSeconds(4), 0);
    EXPECT_EQ(m_userData->getUpdateTimeForField(4), 1800000000L);
    EXPECT_EQ(m_userData->getAtmosphereForField(4), 77) << "the atmosphere stays";
    // A failed EXPECT does not end the test, so this line is still reached and the fixed time does
    // not carry over into later tests.
    engine::Clock::getInstance().useRealTime();
}

} // namespace
