/*
 * Checks the lookups, text formatting, sealing and random draws of GameData against the shipped
 * master data or small tables built in a test. The fixture loads the shipped tables before each
 * test, and a test that needs others replaces them through loadTables(). The cat and friend draws
 * join three pieces of state: the loaded tables, the fishing spot held by UserData and the
 * engine's shared random generator, which is why those tests set the spot first and seed the
 * generator before every draw.
 */
#include "GameDataFixture.h"

#include "data/LandingDraw.h"
#include "protocol/Settings.h"

#include <engine/util/Random.h>
#include <engine/util/SHA256.h>

#include <gtest/gtest.h>

using engine::VariantList;
using engine::VariantMap;
using tama::GameData;

namespace {

// An empty subclass gives these tests a suite name of their own while the fixture's set-up stays
// shared.
class GameDataTest : public GameDataFixture {};

TEST_F(GameDataTest, LookupsFindRecordsOrTheEmptyMap)
{
    EXPECT_EQ(engine::lookup(m_gameData->getCatData(3), "id").asInt(), 3);
    EXPECT_TRUE(m_gameData->getCatData(999).empty());
    EXPECT_TRUE(m_gameData->getItemData(-1).empty());
    EXPECT_EQ(m_gameData->getCatOrder(1), 0);
    // Position 0 is a valid answer, as for cat 1 above, so an unknown id is reported as -1.
    EXPECT_EQ(m_gameData->getCatOrder(999), -1);
    EXPECT_EQ(m_gameData->getThemeOrder(0), 0);
    EXPECT_EQ(m_gameData->getHouseThemeOrder(0), 0);
    EXPECT_EQ(m_gameData->getThemes().size(), m_gameData->getHouseThemes().size());

    const VariantMap theme = m_gameData->getThemeDataForFriend(1);
    ASSERT_FALSE(theme.empty());
    EXPECT_EQ(engine::lookup(theme, "friend_id").asInt(), 1);
    EXPECT_TRUE(m_gameData->getThemeDataForFriend(999).empty());

    for (const engine::Variant& food : m_gameData->getFoods())
        EXPECT_EQ(engine::lookup(food.asMap(), "type").asInt(), 1);
    // The loop above passes without checking anything on an empty list, so the list is also
    // required to hold something.
    EXPECT_FALSE(m_gameData->getFoods().empty());
}

TEST_F(GameDataTest, MissingTablesLeaveEverythingEmpty)
{
    // The fixture has already loaded the shipped tables, so this also shows that a failed load
    // clears the old records: cat 3 was there before and is gone afterwards.
    m_gameData->loadTables(m_directory + "no-such-directory");
    EXPECT_TRUE(m_gameData->getCats().empty());
    EXPECT_TRUE(m_gameData->getCatData(3).empty());
    EXPECT_EQ(m_gameData->getCatOrder(3), -1);
    EXPECT_EQ(m_gameData->getRandomCatId(3), 0);
    EXPECT_EQ(m_gameData->getCatImageName(3), "");
}

TEST_F(GameDataTest, NamesBuiltFromRecords)
{
    const VariantMap cat = {{"id", 7}, {"filename", "cat07"}, {"rare", 4}};
    EXPECT_EQ(GameData::getCatImageName(cat), "cat07_a1.png");
    // The second argument picks one of three icons, and the values tested sit on both sides of
    // each limit: 67 and up gives _1, 34 to 66 gives _2, 33 and below gives _3.
    EXPECT_EQ(GameData::getCatIconImageName(cat, 67), "icon07_1.png");
    EXPECT_EQ(GameData::getCatIconImageName(cat, 66), "icon07_2.png");
    EXPECT_EQ(GameData::getCatIconImageName(cat, 34), "icon07_2.png");
    EXPECT_EQ(GameData::getCatIconImageName(cat, 33), "icon07_3.png");
    EXPECT_EQ(GameData::getCatComingAnimationName(cat), "cat_coming_2");
    EXPECT_EQ(GameData::getCatComingAnimationName(VariantMap{{"rare", 5}}), "cat_coming_3");
    EXPECT_EQ(GameData::getCatComingAnimationName(VariantMap{{"rare", 3}}), "cat_coming_1");
    EXPECT_EQ(GameData::getCatIconImageName(VariantMap{}, 100), "");
    EXPECT_EQ(GameData::getCatComingAnimationName(VariantMap{}), "");
    EXPECT_EQ(GameData::getRareRankForFriend(VariantMap{}), 0);
    EXPECT_EQ(GameData::getStarFilename(4), "common/star_rare4.png");
    EXPECT_EQ(GameData::getStarFilename(5), "common/star_rare5.png");
    // A rarity of 0 falls into the file shared by the low ranks; 4 and 5 have files of their own.
    EXPECT_EQ(GameData::getStarFilename(0), "common/star_rare1_3.png");
    EXPECT_EQ(m_gameData->getCatIconImageName(12, 100), "icon12_1.png");
}

TEST_F(GameDataTest, BackslashesBecomeLineBreaks)
{
    EXPECT_EQ(GameData::replaceBackslashToEnter("みけねこ"), "みけねこ");
    // The literal holds a single backslash, written twice for C++. One backslash becomes one line
    // feed, also at the end of the text.
    EXPECT_EQ(GameData::replaceBackslashToEnter("みけ\\ねこ"), "みけ\nねこ");
    EXPECT_EQ(GameData::replaceBackslashToEnter("a\\"), "a\n");
    EXPECT_EQ(GameData::replaceBackslashToEnter(""), "");
}

TEST_F(GameDataTest, LargeNumbersUseTenThousands)
{
    // The short form starts at 9999, not 10000: 0.9999 rounds to 1.0. One decimal is kept with
    // rounding, so 99999998 / 10000 = 9999.9998 comes out as 10000.0. Small and negative numbers
    // stay plain.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {9998, "9998"}, {9999, "1.0万"}, {12345, "1.2万"}, {99999998, "10000.0万"}, {-5, "-5"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(GameData::convertNumToStr(n), text) << n;
}

TEST_F(GameDataTest, RemainingTimeTexts)
{
    // The unit changes after 50 seconds and after 3300 seconds (55 minutes). A small excess
    // already moves the minutes up: 66 s is 1.1 minutes and reads as 2. Hours go in halves: 5400 s
    // is 1.5 hours, while 5760 s (1.6 hours) already reads as 2.
    const std::pair<int, const char*> cases[] = {
        {0, "0秒"},        {50, "50秒"},      {51, "約1分"},     {59, "約1分"},      {60, "約1分"},
        {66, "約2分"},     {90, "約2分"},     {3300, "約55分"},  {3301, "約1時間"},  {3599, "約1時間"},
        {3700, "約1時間"}, {5400, "約1時間半"}, {5760, "約2時間"}, {6120, "約2時間"}, {7200, "約2時間"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(GameData::getTextFromSeconds(seconds), text) << seconds;
}

TEST_F(GameDataTest, NewsTextsRoundTripAndDamageGivesNothing)
{
    const std::string news = R"({"news":true,"version":3,"text":"ねこ"})";
    const std::string sealed = GameData::encrypt(news);
    EXPECT_NE(sealed, news);
    EXPECT_EQ(GameData::decrypt(sealed), news);
    EXPECT_EQ(GameData::decryptWithKey(sealed, tama::Settings::getInstance().getNewsTextKey()), news);
    EXPECT_EQ(GameData::encrypt(""), "");
    EXPECT_EQ(GameData::decrypt(""), "");
    EXPECT_EQ(GameData::decrypt("not base64!"), "");
    // Four characters make up one whole base64 group, so the cut text still has a plausible length
    // and the damage must be noticed after that step.
    EXPECT_EQ(GameData::decrypt(sealed.substr(0, sealed.size() - 4)), "");
    EXPECT_EQ(GameData::decryptWithKey(sealed, "another key 16ch"), "");
}

TEST_F(GameDataTest, DecryptStopsAtTheFirstZeroByte)
{
    // The explicit length 7 is needed: built from the literal alone, the string would end at the
    // zero byte and the test would prove nothing.
    const std::string sealed = GameData::encrypt(std::string("abc\0def", 7));
    EXPECT_EQ(GameData::decrypt(sealed), "abc");
}

TEST_F(GameDataTest, AppTokenIsDigestPrefixAndSalt)
{
    engine::randomSeed(7);
    const std::string token = GameData::getAppToken();
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The token is 56 digits of the digest followed by the 8 digits of salt, 64 in total. Since
    // the salt travels in the tail, the digest can be computed again from the secret and the
    // token.
    const std::string salt = token.substr(56);
    const std::string digest = engine::SHA256::sha256(tama::Settings::getInstance().getTokenSecret() + salt);
    EXPECT_EQ(token.substr(0, 56), digest.substr(0, 56));
    EXPECT_EQ(GameData::makeAppToken(tama::Settings::getInstance().getTokenSecret(), salt), token);
    EXPECT_NE(GameData::getAppToken(), token) << "every request gets a fresh salt";
}

TEST_F(GameDataTest, RandomHexadecimalHasTheAskedLength)
{
    EXPECT_EQ(GameData::randomHexadecimal(0), "");
    const std::string text = GameData::randomHexadecimal(300);
    EXPECT_EQ(text.size(), 300u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Finding both the lowest and the highest digit shows that the draw covers the whole range.
    // With 300 evenly drawn digits, one given digit is missing about four times in a billion.
    EXPECT_NE(text.find('f'), std::string::npos);
    EXPECT_NE(text.find('0'), std::string::npos);
}

TEST_F(GameDataTest, PresentCodeAndNewMarks)
{
    EXPECT_EQ(GameData::getPresentFieldThemeId(tama::Settings::getInstance().getPresentCode()), 37);
    EXPECT_EQ(GameData::getPresentFieldThemeId("wrongcode"), 0);
    EXPECT_EQ(GameData::getPresentFieldThemeId(""), 0);
    // 24 and 31 lie just outside the range of new ids and 25 and 30 are its ends, so a limit moved
    // by one fails here.
    for (int id : {24, 31})
        EXPECT_FALSE(GameData::isNewCat(id) || GameData::isNewFriend(id)) << id;
    for (int id : {25, 30})
        EXPECT_TRUE(GameData::isNewCat(id) && GameData::isNewFriend(id)) << id;
    EXPECT_FALSE(GameData::isNewItem(25));
    EXPECT_FALSE(GameData::isIn2017FanEvent());
}

TEST_F(GameDataTest, CatDrawFollowsTheSharedGeneratorAtTheCurrentSpot)
{
    m_userData->setFishingSpot(2);
    const VariantMap spot = m_gameData->getSpotData(2);
    const VariantMap seed = m_gameData->getCatData(3);
    for (std::uint32_t s = 1; s <= 20; ++s) {
        engine::randomSeed(s);
        const int r = engine::randomInt(1, 1000);
        // Seeding again with the same value makes getRandomCatId() draw the number just read into
        // r. This holds only while its first draw is randomInt(1, 1000); an extra draw before it
        // or another range would break the match.
        engine::randomSeed(s);
        EXPECT_EQ(m_gameData->getRandomCatId(3), tama::LandingDraw::catIdFor(spot, seed, r)) << "seed " << s;
    }
    m_userData->setFishingSpot(99);
    EXPECT_EQ(m_gameData->getRandomCatId(3), 0);
}

TEST_F(GameDataTest, FriendDrawTakesTheSecondNumberOnlyWhenTheCatListFallsThrough)
{
    // Cat friends sum to 30: r from 31 goes on to the spot list, drawn from the same generator.
    const VariantMap friendEntry = {{"friend_id", 4}, {"percent", 30}};
    const VariantList cats = {VariantMap{{"id", 1}, {"rare", 1}, {"friends", VariantList{friendEntry}}}};
    // At 100 percent this friend wins whatever the second number is, so the test needs to know
    // only the first one.
    const VariantMap spotFriend = {{"friend_id", 9}, {"percent", 100.0}};
    const VariantList spots = {VariantMap{{"id", 1}, {"friends_rank_1", VariantList{spotFriend}}}};
    loadTables(cats, spots);
    m_userData->setFishingSpot(1);
    for (std::uint32_t s = 1; s <= 30; ++s) {
        engine::randomSeed(s);
        const int r = engine::randomInt(1, 100);
        engine::randomSeed(s);
        EXPECT_EQ(m_gameData->getRandomFriendId(1), r <= 30 ? 4 : 9) << "seed " << s;
    }
    // The tables hold cat 1 alone, so cat 2 gives 0 instead of going on to the spot's friends.
    EXPECT_EQ(m_gameData->getRandomFriendId(2), 0) << "no such cat";
}

} // namespace
