/*
 * Checks how the queue of cat landings becomes text and returns from it, first on the codec alone
 * and then through the user data that saves it. The codec tests build entries with one helper,
 * compare the exact text or decode it again, and then feed in damaged text. The tests on the
 * fixture write through m_userData and also look at the raw key-value store, so the stored form is
 * fixed along with the getters. The last test ties the queue to the silver and gold balances.
 */
#include "GameDataFixture.h"

#include "data/LandingQueueCodec.h"

#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

using engine::VariantList;
using engine::VariantMap;
using tama::LandingQueueCodec;

namespace {

VariantMap entry(int field, int seed, int cat, int friendId, int silver, int gold, bool showed)
{
    return {{"field_tag", field}, {"seed_id", seed},     {"cat_id", cat},         {"friend_id", friendId},
            {"got_silver", silver}, {"got_gold", gold}, {"cat_showed", showed}};
}

TEST(LandingQueueCodec, WritesSortedCompactJsonWithIntegers)
{
    // Keys come out in alphabetical order whatever order the map listed them in, and the outer "0"
    // is the entry's position in the queue.
    EXPECT_EQ(LandingQueueCodec::encode({entry(3, 5, 12, 0, 40, 0, false)}),
              R"({"0":{"cat_id":12,"cat_showed":false,"field_tag":3,"friend_id":0,"got_gold":0,"got_silver":40,"seed_id":5}})");
    // An empty queue becomes empty text, not "{}", and decode takes empty text back as an empty
    // queue.
    EXPECT_EQ(LandingQueueCodec::encode({}), "");
    // A real or a text in an entry is written as the integer it reads as.
    EXPECT_EQ(LandingQueueCodec::encode({VariantMap{{"cat_id", 12.9}, {"cat_showed", true}, {"seed_id", "4"}}}),
              R"({"0":{"cat_id":12,"cat_showed":true,"field_tag":0,"friend_id":0,"got_gold":0,"got_silver":0,"seed_id":4}})");
}

TEST(LandingQueueCodec, ReadsBackEveryValue)
{
    const VariantList queue = {entry(6, 3, 12, 25, 140, 5, false), entry(1, 44, 42, 0, 480, 0, true)};
    const VariantList back = LandingQueueCodec::decode(LandingQueueCodec::encode(queue));
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (const auto& [key, value] : queue[i].asMap())
            EXPECT_EQ(engine::lookup(back[i].asMap(), key), value) << i << " " << key;
    }
    // The flag must return as a boolean, not as a number that merely compares alike.
    EXPECT_EQ(engine::lookup(back[1].asMap(), "cat_showed").getType(), engine::Variant::Type::Boolean);
}

TEST(LandingQueueCodec, MembersComeBackInNameOrder)
{
    // Twelve entries are needed to reach two-digit member names. As text "10" and "11" sort before
    // "2", so cat 102, pushed third, comes back fifth.
    VariantList queue;
    for (int i = 0; i < 12; ++i)
        queue.push_back(entry(1, 1, 100 + i, 0, 0, 0, false));
    std::vector<int> order;
    for (const engine::Variant& item : LandingQueueCodec::decode(LandingQueueCodec::encode(queue)))
        order.push_back(engine::lookup(item.asMap(), "cat_id").asInt() - 100);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(LandingQueueCodec, DamagedTextReadsAsEmptyOrSkipsWhatIsNotAnEntry)
{
    // A number beyond a double makes picojson throw rather than report an error.
    for (const char* text : {"", "{", "[1,2]", "\"text\"", "12", "{\"0\":", "null", "{\"0\":{\"cat_id\":1e400}}",
                             "{\"0\":{\"got_silver\":-9223372036.5e300}}"})
        EXPECT_TRUE(LandingQueueCodec::decode(text).empty()) << text;

    const VariantList queue =
        LandingQueueCodec::decode(R"({"0":5,"1":{"cat_id":7.8,"got_silver":"9","cat_showed":1},"2":[]})");
    // Members "0" and "2" are a number and a list and are dropped; "1" stays although some of its
    // values are unusable, and those read as null.
    ASSERT_EQ(queue.size(), 1u);
    const VariantMap& only = queue[0].asMap();
    EXPECT_EQ(engine::lookup(only, "cat_id").asInt(), 7) << "a fraction is dropped";
    EXPECT_TRUE(engine::lookup(only, "got_silver").isNull()) << "a text is not a number";
    EXPECT_TRUE(engine::lookup(only, "cat_showed").isNull()) << "a number is not a boolean";
    EXPECT_TRUE(engine::lookup(only, "field_tag").isNull());
}

TEST(LandingQueueCodec, TagQueueIsACommaList)
{
    EXPECT_EQ(LandingQueueCodec::encodeTags({6, 4, 1}), "6,4,1");
    EXPECT_EQ(LandingQueueCodec::decodeTags("6,4,1"), (std::vector<int>{6, 4, 1}));
    EXPECT_EQ(LandingQueueCodec::encodeTags({}), "");
    EXPECT_TRUE(LandingQueueCodec::decodeTags("").empty());
}

class SavedLandingQueue : public GameDataFixture {};

TEST_F(SavedLandingQueue, PopReturnsTheQueueAndClearsIt)
{
    m_userData->setLandingQueue({entry(2, 3, 4, 0, 10, 0, false)});
    m_userData->setLandingTagQueue({6, 4, 1});
    EXPECT_EQ(m_userData->getLandingTagQueue(), (std::vector<int>{6, 4, 1}));
    // The key really starts with a backspace byte, so a lookup without it would miss the saved
    // value.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_tag_queue"), "6,4,1");

    EXPECT_EQ(m_userData->popLandingQueue().size(), 1u);
    // The default "x" would come back if the key were gone, so popping leaves the key in place
    // with empty text.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_queue", "x"), "");
    EXPECT_TRUE(m_userData->getLandingQueue().empty());
    m_userData->resetLandingTagQueue();
    EXPECT_TRUE(m_userData->getLandingTagQueue().empty());
    m_userData->setLandingQueue({});
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_queue", "x"), "");
}

TEST_F(SavedLandingQueue, SpendableFishLeaveOutUnshownLandingsAndNeverGoNegative)
{
    m_userData->addSilver(30);
    m_userData->addGold(5);
    // The two unshown landings hold 20 + 20 = 40 silver against a balance of 30, so the result
    // stops at 0 instead of -10. The 1000 silver of the shown landing do not count.
    m_userData->setLandingQueue({entry(1, 3, 3, 0, 20, 5, false), entry(2, 3, 3, 0, 20, 0, false),
                                 entry(3, 3, 3, 0, 1000, 5, true)});
    EXPECT_EQ(m_userData->getSilverExceptLandingQueue(), 0);
    EXPECT_EQ(m_userData->getGoldExceptLandingQueue(), 0);
    EXPECT_EQ(m_userData->getSilver(), 30) << "the balance itself is untouched";

    m_userData->setLandingQueue({entry(1, 3, 3, 0, 20, 5, true)});
    EXPECT_EQ(m_userData->getSilverExceptLandingQueue(), 30) << "shown landings are not subtracted";
    m_userData->resetLandingQueue();
    EXPECT_EQ(m_userData->getGoldExceptLandingQueue(), 5);
}

} // namespace
