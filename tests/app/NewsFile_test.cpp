/*
 * Feeds JSON texts to NewsFile::apply and checks which GameData fields change. A text is either
 * rejected as a whole or merged member by member, and members that are absent or of the wrong type
 * leave the earlier value alone. The fixture zeroes the fields first, so a value seen later was
 * put there by the test. The last test takes the longer path, in which DateLayer decrypts the body
 * before it is applied.
 */
#include "AppFixture.h"

#include "app/DateLayer.h"
#include "app/NewsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 2017-08-01T00:00:00 and 2017-08-31T23:59:59 in Tokyo (UTC+9).
constexpr int kAugustBeginTokyo = 1501513200;
// The window is inclusive to the second: 31 days of 86400 seconds less one, 2678399, after the
// begin time.
constexpr int kAugustEndTokyo = 1504191599;

class NewsFileTest : public AppFixture {
protected:
    // Game data may carry values over from elsewhere, so every field that the news can set is put
    // back to a known state.
    void SetUp() override
    {
        AppFixture::SetUp();
        gameData->setNewsVersion(0);
        gameData->setHasNews(false);
        gameData->setForceEventLabel(false);
        gameData->setEventBeginTime(0);
        gameData->setEventEndTime(0);
        gameData->setEventFriendId(0);
        gameData->setEventFriendAppearancePercentage(0);
        gameData->setEventFriendCatchPercentage(0);
    }

    bool apply(const std::string& json) { return tama::NewsFile::apply(json, *gameData); }
};

TEST_F(NewsFileTest, EveryMemberSetsItsField)
{
    ASSERT_TRUE(apply(R"({"version": 7, "news": true, "force_event_label": true,
        "event": "2017/08/01 00:00:00-2017/08/31 23:59:59", "friend_id": 12, "ap": 30, "cp": 5})"));
    EXPECT_EQ(gameData->getNewsVersion(), 7);
    EXPECT_TRUE(gameData->getHasNews());
    EXPECT_TRUE(gameData->getForceEventLabel());
    EXPECT_EQ(gameData->getEventBeginTime(), kAugustBeginTokyo);
    EXPECT_EQ(gameData->getEventEndTime(), kAugustEndTokyo);
    EXPECT_EQ(gameData->getEventFriendId(), 12);
    EXPECT_EQ(gameData->getEventFriendAppearancePercentage(), 30);
    EXPECT_EQ(gameData->getEventFriendCatchPercentage(), 5);
}

TEST_F(NewsFileTest, TheEventWindowIsReadInTheDevicesTimeZone)
{
    // The other tests expect Tokyo times without setting a zone, so this one has to switch
    // explicitly. Midnight comes nine hours later in UTC than in Tokyo, hence the added 32400
    // seconds.
    setTimeZone("UTC0");
    ASSERT_TRUE(apply(R"({"event": "2017/08/01 00:00:00-2017/08/31 23:59:59"})"));
    EXPECT_EQ(gameData->getEventBeginTime(), kAugustBeginTokyo + 9 * 3600);
    EXPECT_EQ(gameData->getEventEndTime(), kAugustEndTokyo + 9 * 3600);
}

TEST_F(NewsFileTest, FlagsAreTrueOnlyForTheLiteralTrue)
{
    for (const char* value : {"1", "\"true\"", "false", "null", "{}"}) {
        SCOPED_TRACE(value);
        // Both flags start as true, so reading false afterwards proves they were written. A flag
        // of the wrong type becomes false, unlike the numbers, which keep their old value.
        gameData->setHasNews(true);
        gameData->setForceEventLabel(true);
        ASSERT_TRUE(apply(std::string("{\"news\": ") + value + ", \"force_event_label\": " + value + "}"));
        EXPECT_FALSE(gameData->getHasNews());
        EXPECT_FALSE(gameData->getForceEventLabel());
    }
}

TEST_F(NewsFileTest, AbsentMembersAndMembersOfAnotherTypeKeepTheEarlierValues)
{
    ASSERT_TRUE(apply(R"({"version": 3, "news": true, "event": "2017/08/01 00:00:00-2017/08/31 23:59:59",
        "friend_id": 4, "ap": 50, "cp": 10})"));
    // Nothing is converted or rounded: the string "9" is no number, 2.5 does not become 2, and
    // 4294967296, which is 2 to the power of 32, does not fit an int and is not cut down to 0.
    ASSERT_TRUE(apply(R"({"version": "9", "friend_id": 2.5, "ap": "80", "cp": 4294967296, "event": 20170801})"));
    EXPECT_EQ(gameData->getNewsVersion(), 3);
    EXPECT_TRUE(gameData->getHasNews());
    EXPECT_EQ(gameData->getEventBeginTime(), kAugustBeginTokyo);
    EXPECT_EQ(gameData->getEventEndTime(), kAugustEndTokyo);
    EXPECT_EQ(gameData->getEventFriendId(), 4);
    EXPECT_EQ(gameData->getEventFriendAppearancePercentage(), 50);
    EXPECT_EQ(gameData->getEventFriendCatchPercentage(), 10);

    ASSERT_TRUE(apply(R"({"version": 4})")); // a later file without an event keeps the window
    EXPECT_EQ(gameData->getNewsVersion(), 4);
    EXPECT_EQ(gameData->getEventBeginTime(), kAugustBeginTokyo);
}

TEST_F(NewsFileTest, AnEventInAnotherFormIsIgnoredWhileTheOtherMembersApply)
{
    // 11 and 22 are markers that none of the dates below could produce. Begin and end change
    // together or not at all: a valid first date paired with month 13 still leaves 11 in place.
    gameData->setEventBeginTime(11);
    gameData->setEventEndTime(22);
    const char* events[] = {
        "2017-08-01 00:00:00-2017-08-31 23:59:59", // hyphenated dates split into six pieces
        "2017/08/01 00:00:00",                     // one date only
        "2017/08/01 00:00:00-",                    // an empty second piece
        "2017/08/01 00:00:00-2017/13/01 00:00:00", // no month 13
        "2017/08/01-2017/08/31",                   // no times
    };
    for (const char* event : events) {
        SCOPED_TRACE(event);
        ASSERT_TRUE(apply(std::string(R"({"friend_id": 9, "event": ")") + event + "\"}"));
        EXPECT_EQ(gameData->getEventBeginTime(), 11);
        EXPECT_EQ(gameData->getEventEndTime(), 22);
        EXPECT_EQ(gameData->getEventFriendId(), 9);
        // Cleared so that the next round has to set 9 again to pass.
        gameData->setEventFriendId(0);
    }
}

TEST_F(NewsFileTest, TextsThatAreNotOneJsonObjectChangeNothing)
{
    gameData->setNewsVersion(5);
    // Several of these texts carry a readable version before the broken part. The version must
    // still be 5 afterwards, so no field may be written until the whole text has parsed.
    const char* texts[] = {
        "",
        "[1, 2]",
        "\"version\"",
        R"({"version": 6} {"version": 7})",
        R"({"version": 6} // comment)",
        R"({"version": 6,})",
        "{\"version\": 6, \"x\": \"\xff\"}", // not UTF-8
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(apply(text));
        EXPECT_EQ(gameData->getNewsVersion(), 5);
    }
}

TEST_F(NewsFileTest, TheDateLayerDecryptsTheBodyFirst)
{
    // The layer never joins a scene, so this reference is what keeps it alive during the test.
    engine::RefPtr<tama::DateLayer> layer = tama::DateLayer::create();
    layer->parseNews(tama::GameData::encrypt(R"({"version": 21, "news": true})"));
    EXPECT_EQ(gameData->getNewsVersion(), 21);
    EXPECT_TRUE(gameData->getHasNews());

    // Bad bodies are dropped without an error, and the 21 from the good one stays.
    layer->parseNews(R"({"version": 22})"); // not encrypted: does not decrypt
    layer->parseNews("not base64 at all");
    EXPECT_EQ(gameData->getNewsVersion(), 21);
}

} // namespace
