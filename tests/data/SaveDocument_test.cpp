/*
 * Tests the save document in both directions: SaveDocument::build writes the save as one JSON
 * object, and importData merges such an object into the current save. The export tests parse the
 * text again with exported() and look at names, types and values. The import tests compare the
 * save before and after, to show what a document changes and what it leaves alone. Login bonus
 * dates depend on the clock, the time zone and the server's time difference, so the fixture
 * controls all three and puts them back afterwards.
 */
#include "GameDataFixture.h"

#include "data/SaveDump.h"
#include "protocol/Json.h"
#include "data/SaveDocument.h"

#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// 2026-12-23T14:30:00Z: 23:30 in a zone nine hours east of UTC.
constexpr double kDeviceTime = 1798036200.0;

class SaveDocumentTest : public GameDataFixture {
protected:
    void SetUp() override
    {
        GameDataFixture::SetUp();
        const char* zone = std::getenv("TZ");
        // Copied into a string because a later setenv may invalidate the pointer that getenv
        // returned. No value means TZ was not set, which is different from set but empty.
        m_previousZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        engine::Clock::getInstance().setFixedTime(kDeviceTime);
        m_gameData->setTimeDiff(0);
    }
    void TearDown() override
    {
        // TZ belongs to the whole process and would shift the local dates of later tests. tzset
        // makes the C library read the restored value.
        if (m_previousZone)
            ::setenv("TZ", m_previousZone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        m_gameData->setTimeDiff(0);
        engine::Clock::getInstance().useRealTime();
        GameDataFixture::TearDown();
    }

    static void setTimeZone(const char* zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

    // If the text does not parse, or is no object, the result is an empty object, so a following
    // at() throws instead of reading a value of the wrong type.
    picojson::object exported()
    {
        picojson::value root;
        EXPECT_TRUE(tama::parseJson(tama::SaveDocument::build(*m_userData), root));
        return root.is<picojson::object>() ? root.get<picojson::object>() : picojson::object {};
    }

    engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }

    std::optional<std::string> m_previousZone;
};

std::set<std::string> namesOf(const picojson::object& object)
{
    std::set<std::string> names;
    for (const auto& [name, value] : object)
        names.insert(name);
    return names;
}

TEST_F(SaveDocumentTest, ExportHoldsEveryMemberWithItsType)
{
    const picojson::object document = exported();
    // Some names begin with a 0x08 byte, which is part of the key. Comparing whole sets catches a
    // member too many as well as one missing, so a new member of the document has to be entered
    // here.
    const std::set<std::string> expected = {
        "app_version", "news_version", "language_code", "silver", "gold", "tutorial", "tutorial_house", "sound",
        "notification", "theme", "review", "login_day", "shop_video_ad_time", "house_theme", "house_cats",
        "house_time", "present_field_theme_ids", "\bfishing_spot", "\blanding_queue", "\blanding_tag_queue",
        "\bhouse_newcomers", "\bnew_friendly_cats",
        // groups
        "items", "friends", "friend_has_came", "friend_favorite_foods", "field_time", "growth_finish_time",
        "field_seed", "field_cat", "has_friend", "friend_coming_time", "albums", "best_shot", "crop_number",
        "friend_staying_seconds", "item_check", "cat_level", "cat_exp", "cat_ate_time", "login_bonus"};
    EXPECT_EQ(namesOf(document), expected);

    // One member per id of the table, or per field.
    struct Group {
        // someName is one sample member whose type stands for its group, and isType points to the
        // picojson test for that type. Moments in time go out as strings, while counts, levels and
        // ids are numbers.
        const char* member;
        std::size_t count;
        const char* someName;
        bool (picojson::value::*isType)() const;
    };
    // The counts follow the data tables: friend_favorite_foods has 32 friends times 10 foods, 320
    // members. login_bonus has one member per day for 30 days, and 20261223 is the day the clock
    // is fixed to.
    const Group groups[] = {
        {"items", 16, "item_16", &picojson::value::is<double>},
        {"friends", 32, "friend32_number", &picojson::value::is<double>},
        {"friend_has_came", 32, "friend1_came", &picojson::value::is<bool>},
        {"friend_favorite_foods", 32 * 10, "friend32_favorite_food10", &picojson::value::is<bool>},
        {"field_time", 6, "field6_update_time", &picojson::value::is<std::string>},
        {"growth_finish_time", 6, "field1_finished_time", &picojson::value::is<std::string>},
        {"field_seed", 6, "field3_seed", &picojson::value::is<double>},
        {"field_cat", 6, "field3_cat", &picojson::value::is<double>},
        {"has_friend", 6, "field2_friend_id", &picojson::value::is<double>},
        {"friend_coming_time", 6, "field2_friend_coming_time", &picojson::value::is<std::string>},
        {"albums", 45, "album45", &picojson::value::is<std::string>},
        {"best_shot", 45, "cat1_best", &picojson::value::is<std::string>},
        {"crop_number", 45, "crop3_number", &picojson::value::is<double>},
        {"friend_staying_seconds", 6, "field4_friend_staying_seconds", &picojson::value::is<double>},
        {"item_check", 16, "item11_checked", &picojson::value::is<bool>},
        {"cat_level", 45, "cat7_level", &picojson::value::is<double>},
        {"cat_exp", 45, "cat7_exp", &picojson::value::is<double>},
        {"cat_ate_time", 45, "cat7_ate_time", &picojson::value::is<std::string>},
        {"login_bonus", 30, "20261223", &picojson::value::is<bool>},
    };
    for (const Group& group : groups) {
        SCOPED_TRACE(group.member);
        ASSERT_TRUE(document.at(group.member).is<picojson::object>());
        const picojson::object& members = document.at(group.member).get<picojson::object>();
        EXPECT_EQ(members.size(), group.count);
        // Required before the next line, because at() throws on a name that is absent.
        ASSERT_TRUE(members.count(group.someName));
        EXPECT_TRUE((members.at(group.someName).*group.isType)());
    }
}

TEST_F(SaveDocumentTest, ExportCarriesStoredValuesAndTheirExactKeys)
{
    m_userData->init(); // 1000 silver, 5 of item 3, one catch of cat 3
    m_userData->setTutorialDone();
    m_userData->setSilence(true);
    m_userData->setTimeForShopVideoAd(1798000000L);
    kv().setStringForKey("house_cats", "3,5");
    m_userData->addNewFriendlyCat(12);
    m_userData->setSeedIdForField(2, 12);
    m_userData->setUpdateTimeForField(2, 1798000001L);
    m_userData->setFriendCame(4);
    m_userData->setFavoriteFoodKnew(4, 2);

    const std::string text = tama::SaveDocument::build(*m_userData);
    // Compact, and the 0x08 byte written as JSON's backspace escape.
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos);
    // In a raw string \b is a backslash and a letter, the escape as it stands in the JSON text. In
    // the ordinary strings below, "\b" is the 0x08 byte itself, as the parser returns it.
    EXPECT_NE(text.find(R"("\bnew_friendly_cats":"12")"), std::string::npos) << text.substr(0, 200);

    const picojson::object document = exported();
    EXPECT_EQ(document.at("silver").get<std::int64_t>(), 1000);
    EXPECT_EQ(document.at("items").get<picojson::object>().at("item_3").get<std::int64_t>(), 5);
    EXPECT_TRUE(document.at("tutorial").get<bool>());
    // This member carries the silence flag as it is, not its opposite: setSilence(true) above goes
    // out as true.
    EXPECT_TRUE(document.at("sound").get<bool>());
    EXPECT_EQ(document.at("shop_video_ad_time").get<std::string>(), "1798000000");
    EXPECT_EQ(document.at("house_cats").get<std::string>(), "3,5");
    // A stored spot of 0 goes out as spot 1; a level never set as 0, and reading it does not write it.
    EXPECT_EQ(document.at("\bfishing_spot").get<std::int64_t>(), 1);
    EXPECT_EQ(document.at("cat_level").get<picojson::object>().at("cat7_level").get<std::int64_t>(), 0);
    EXPECT_FALSE(kv().hasKey("cat7_level"));
    EXPECT_EQ(document.at("field_seed").get<picojson::object>().at("field2_seed").get<std::int64_t>(), 12);
    EXPECT_EQ(document.at("field_time").get<picojson::object>().at("field2_update_time").get<std::string>(),
              "1798000001");
    // A time that was never set goes out as an empty string, not as "0" and not left out.
    EXPECT_EQ(document.at("field_time").get<picojson::object>().at("field1_update_time").get<std::string>(), "");
    EXPECT_TRUE(document.at("friend_has_came").get<picojson::object>().at("friend4_came").get<bool>());
    EXPECT_TRUE(
        document.at("friend_favorite_foods").get<picojson::object>().at("friend4_favorite_food2").get<bool>());
    // The one catch recorded by init.
    EXPECT_EQ(document.at("crop_number").get<picojson::object>().at("crop3_number").get<std::int64_t>(), 1);
}

// The dates are the device's local dates of device time + the server's difference.
TEST_F(SaveDocumentTest, LoginBonusDatesAreLocalDatesOfTheServerCorrectedTime)
{
    struct Case {
        const char* zone;
        int timeDiff;
        const char* today;
        const char* oldest;
    };
    // POSIX zone strings count hours west of UTC: JST-9 is nine hours east, HST10 ten hours west.
    // At 14:30 UTC it is 04:30 in HST10, and a server five hours behind makes it 23:30 of the day
    // before, the 22nd. The window holds 30 days with today among them, so the oldest is 29 days
    // back: from 23 December to 24 November.
    const Case cases[] = {
        {"UTC0", 0, "20261223", "20261124"},
        {"JST-9", 0, "20261223", "20261124"},      // 23:30 local
        {"JST-9", 3600, "20261224", "20261125"},   // the server is an hour ahead: past midnight
        {"HST10", -3600 * 5, "20261222", "20261123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.timeDiff));
        setTimeZone(c.zone);
        m_gameData->setTimeDiff(c.timeDiff);
        // Only the oldest day is marked as received. Finding it true and today false shows that
        // both ends of the window are read under the right date.
        m_userData->setLoginBonusGot(c.oldest);
        const picojson::object bonus = exported().at("login_bonus").get<picojson::object>();
        EXPECT_EQ(bonus.size(), 30u);
        ASSERT_TRUE(bonus.count(c.today));
        EXPECT_FALSE(bonus.at(c.today).get<bool>());
        ASSERT_TRUE(bonus.count(c.oldest));
        EXPECT_TRUE(bonus.at(c.oldest).get<bool>());
    }
}

// Import merges: each case is applied to the same starting save, and only what it names changes.
TEST_F(SaveDocumentTest, ImportMergesWhatIsPresentAndOfTheRightType)
{
    // check looks at what the document names. The loop below takes care of the rest, so a case
    // need not list what should stay the same.
    struct Case {
        const char* name;
        std::string json;
        std::function<void(tama::UserData&)> check;
    };
    // A reference to the single store object, which stays the same while the loop below sets the
    // fixture up anew for each case, so the checks may capture it.
    engine::KeyValueStore& store = kv();
    const Case cases[] = {
        {"silver alone", R"({"silver":500})", [](tama::UserData& u) { EXPECT_EQ(u.getSilver(), 500); }},
        {"gold set down and fraction dropped", R"({"gold":2.9})", [](tama::UserData& u) { EXPECT_EQ(u.getGold(), 2); }},
        {"tutorial false does not clear", R"({"tutorial":false,"tutorial_house":false,"review":false})",
         [](tama::UserData& u) {
             // These flags can be switched on by a document but not off, so importing an older
             // save does not bring a finished tutorial back.
             EXPECT_TRUE(u.hasTutorialDone());
             EXPECT_TRUE(u.hasHouseTutorialDone());
             EXPECT_TRUE(u.hasReviewDone());
         }},
        {"sound as a number is ignored", R"({"sound":0,"notification":"false"})",
         [](tama::UserData& u) {
             // Neither the number 0 nor the text "false" is converted to a boolean. Both members
             // are skipped and the flags stay on.
             EXPECT_TRUE(u.isSilence());
             EXPECT_TRUE(u.isNotificationDisable());
         }},
        {"sound as a boolean is set either way", R"({"sound":false})",
         [](tama::UserData& u) { EXPECT_FALSE(u.isSilence()); }},
        {"language below 1 ignored", R"({"language_code":0})",
         [](tama::UserData& u) { EXPECT_EQ(u.getLanguageCode(), 2); }},
        {"language taken", R"({"language_code":3})", [](tama::UserData& u) { EXPECT_EQ(u.getLanguageCode(), 3); }},
        {"fishing spot without its 0x08 byte is not recognised", R"({"fishing_spot":5})",
         [&store](tama::UserData& u) {
             // The 0x08 byte is part of the name. Without it the member is unknown: spot 4 stays,
             // and no key is made for the plain name.
             EXPECT_EQ(u.getFishingSpot(), 4);
             EXPECT_FALSE(store.hasKey("fishing_spot"));
         }},
        {"fishing spot in any escape of 0x08", R"({"\u0008fishing_spot":5})",
         [](tama::UserData& u) { EXPECT_EQ(u.getFishingSpot(), 5); }},
        {"texts stored as they are", R"({"\blanding_tag_queue":"6,1","house_time":"12.5"})",
         [&store](tama::UserData& u) {
             // Texts go into the store unparsed. "12.5" therefore stays as it is, and the queue is
             // split into 6 and 1 only when it is read.
             EXPECT_EQ(u.getLandingTagQueue(), (std::vector<int> {6, 1}));
             EXPECT_EQ(store.getStringForKey("house_time"), "12.5");
         }},
        {"login bonus: true kept, false changes nothing",
         R"({"login_bonus":{"20261201":false,"20261202":true,"20261203":false,"20261204":1}})",
         [&store](tama::UserData& u) {
             // 20261201 was received in the starting save, and false does not take it back. For
             // the days with false or with the number 1 no key is written at all.
             EXPECT_TRUE(u.hasLoginBonusGot("20261201"));
             EXPECT_TRUE(u.hasLoginBonusGot("20261202"));
             EXPECT_FALSE(store.hasKey("bonus20261203_got"));
             EXPECT_FALSE(store.hasKey("bonus20261204_got"));
         }},
        {"group members under any name, wrong types skipped",
         R"({"crop_number":{"crop99_number":4,"crop3_number":"7"},"field_seed":{"field1_seed":-2.5},"albums":{"album3":5}})",
         [&store](tama::UserData& u) {
             // Inside a group the member name serves as the store key, so crop99_number is taken
             // although the export ends at 45. Members of the wrong type keep their old values.
             // The fraction is cut off towards zero: -2.5 becomes -2.
             EXPECT_EQ(u.getCatCropNumber(99), 4);
             EXPECT_EQ(u.getCatCropNumber(3), 1);
             EXPECT_EQ(u.getSeedIdForField(1), -2);
             EXPECT_EQ(store.getStringForKey("album3"), "1.png");
         }},
        {"a group that is not an object is skipped", R"({"items":3,"friends":[1]})",
         [](tama::UserData& u) {
             EXPECT_EQ(u.getItemNumber(3), 5);
             EXPECT_EQ(u.getFriendNumber(1), 2);
         }},
        {"flags that differ are written, checks always",
         R"({"friend_has_came":{"friend9_came":false,"friend1_came":false},"item_check":{"item9_checked":false}})",
         [&store](tama::UserData& u) {
             // friend9 was never marked, which already reads as false, so nothing is written.
             // friend1 was true and does change. Item checks are written without comparing, so
             // even a false creates the key.
             EXPECT_FALSE(store.hasKey("friend9_came"));
             EXPECT_FALSE(u.hasFriendCame(1));
             EXPECT_TRUE(store.hasKey("item9_checked"));
         }},
        {"items set to the document's counts through the store", R"({"items":{"item_3":2,"item_4":7,"item_5":0}})",
         [](tama::UserData& u) {
             // Counts are targets, not additions: item 3 starts at 5 and ends at 2, item 4 goes
             // from 0 to 7.
             EXPECT_EQ(u.getItemNumber(3), 2);
             EXPECT_EQ(u.getItemNumber(4), 7);
             EXPECT_EQ(u.getItemNumber(5), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same starting save every time.
        TearDown();
        // The framework has already called SetUp once, and it calls TearDown after the test.
        // Calling the pair in this order keeps the two balanced.
        SetUp();
        m_userData->init();
        m_userData->setTutorialDone();
        m_userData->setHouseTutorialDone();
        m_userData->setReviewDone();
        m_userData->setSilence(true);
        m_userData->setNotificationDisable(true);
        m_userData->setLanguageCode(2);
        m_userData->setFishingSpot(4);
        m_userData->setLoginBonusGot("20261201");
        m_userData->setFriendNumber(1, 2);
        m_userData->setFriendCame(1);
        m_userData->addGold(10);
        m_userData->savePhotos(3, {"1.png"});

        picojson::value before;
        ASSERT_TRUE(tama::parseJson(tama::SaveDocument::build(*m_userData), before));
        EXPECT_TRUE(m_userData->importData(c.json));
        c.check(*m_userData);

        // Everything the document did not name is as it was.
        picojson::value after;
        ASSERT_TRUE(tama::parseJson(tama::SaveDocument::build(*m_userData), after));
        picojson::value named;
        ASSERT_TRUE(tama::parseJson(c.json, named));
        for (const auto& [member, value] : before.get<picojson::object>()) {
            // Only members at the top level are compared. Within a group that the case names,
            // changes to its other entries are left to check.
            if (!named.get<picojson::object>().count(member)) {
                EXPECT_EQ(after.get<picojson::object>().at(member).serialize(), value.serialize()) << member;
            }
        }
    }
}

TEST_F(SaveDocumentTest, ADamagedDocumentChangesNothing)
{
    m_userData->init();
    m_userData->setFishingSpot(4);
    // The dump is taken once, before the loop. An import that applied something before noticing
    // the damage would show in it.
    const std::string before = tama::SaveDump::toJson();
    // Besides cut or misplaced syntax, the list has roots that are no object, a second document or
    // a stray letter after a complete one, and 1e400, which is too large for a double.
    for (const char* text : {"", "{", R"({"silver":500)", R"({"silver":500,})", R"([{"silver":500}])",
                             R"("silver")", "null", "500", R"({"silver":500} {"gold":1})", R"({"silver":500}x)",
                             R"({"silver":1e400})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(m_userData->importData(text));
        EXPECT_EQ(tama::SaveDump::toJson(), before);
    }
    // White space around the object is allowed, which sets this text apart from those above with
    // something real after the end.
    EXPECT_TRUE(m_userData->importData(" {\"silver\":500}\n"));
    EXPECT_EQ(m_userData->getSilver(), 500);
}

// Members are applied single values first, then the groups in their order; a refused item count
// stops there, keeping what was applied before it.
TEST_F(SaveDocumentTest, AnItemTheStoreRefusesStopsTheImport)
{
    // Gives the 5 of item 3 that are checked twice below.
    m_userData->init();
    const std::string json = R"({"silver":10,"\bfishing_spot":3,)"
                             R"("items":{"item_3":2,"item_21":1,"item_2":4},)"
                             R"("friends":{"friend1_number":5}})";
    // "item_21" is no good the store knows; in name order it comes after "item_2", before "item_3".
    EXPECT_FALSE(m_userData->importData(json));
    EXPECT_EQ(m_userData->getSilver(), 10);
    EXPECT_EQ(m_userData->getFishingSpot(), 3);
    EXPECT_EQ(m_userData->getItemNumber(2), 4);
    EXPECT_EQ(m_userData->getItemNumber(3), 5);
    EXPECT_EQ(m_userData->getFriendNumber(1), 0); // a later group

    // An item count below zero is more than the store can take: refused the same way.
    EXPECT_FALSE(m_userData->importData(R"({"items":{"item_3":-1}})"));
    EXPECT_EQ(m_userData->getItemNumber(3), 5);
}

} // namespace
