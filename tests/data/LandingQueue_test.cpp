/*
 * Checks how the queue of landed fish is turned into text, read back and kept in the key-value
 * store. The codec works on two forms, lists of entry maps and the typed LandingQueue, and both
 * must produce the same bytes, because saves already written have to stay readable. The tests on
 * the saved queue go through UserData and then look at the stored text directly. They also cover
 * the tag queue, a comma list under a key of its own, and the balances that leave out landings not
 * yet shown.
 */
#include "GameDataFixture.h"

#include "data/LandingQueueCodec.h"

#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

using engine::VariantList;
using engine::VariantMap;
using tama::LandingQueueCodec;

namespace {

// Takes the same arguments in the same order as landed(), so a row can be compared in either form.
// The order of the keys here does not matter, since the codec writes them sorted by name.
VariantMap entry(int field, int seed, int cat, int friendId, int silver, int gold, bool showed)
{
    return {{"field_tag", field}, {"seed_id", seed},     {"cat_id", cat},         {"friend_id", friendId},
            {"got_silver", silver}, {"got_gold", gold}, {"cat_showed", showed}};
}

tama::LandingEntry landed(int field, int seed, int cat, int friendId, int silver, int gold, bool showed)
{
    return tama::LandingEntry{field, seed, cat, friendId, silver, gold, showed};
}

// Saved queues as the game has always written them: six entries of a full pull with one card
// shown, and rewards at the ends of int.
const char* const kSavedSix =
    R"({"0":{"cat_id":1,"cat_showed":true,"field_tag":6,"friend_id":0,"got_gold":0,"got_silver":10,"seed_id":1},)"
    R"("1":{"cat_id":7,"cat_showed":false,"field_tag":5,"friend_id":3,"got_gold":5,"got_silver":20,"seed_id":2},)"
    R"("2":{"cat_id":9,"cat_showed":false,"field_tag":4,"friend_id":0,"got_gold":0,"got_silver":30,"seed_id":3},)"
    R"("3":{"cat_id":11,"cat_showed":false,"field_tag":3,"friend_id":5,"got_gold":0,"got_silver":40,"seed_id":4},)"
    R"("4":{"cat_id":13,"cat_showed":false,"field_tag":2,"friend_id":0,"got_gold":0,"got_silver":50,"seed_id":5},)"
    R"("5":{"cat_id":15,"cat_showed":false,"field_tag":1,"friend_id":0,"got_gold":5,"got_silver":60,"seed_id":6}})";
const char* const kSavedExtremes =
    R"({"0":{"cat_id":-1,"cat_showed":false,"field_tag":0,"friend_id":2147483647,"got_gold":-2147483648,"got_silver":2147483647,"seed_id":0}})";

TEST(LandingQueueCodec, WritesSortedCompactJsonWithIntegers)
{
    // The queue is written as an object whose member names are the positions, not as an array. An
    // empty queue becomes the empty text rather than "{}". In the last case the four members the
    // entry lacks are written as 0.
    EXPECT_EQ(LandingQueueCodec::encode({entry(3, 5, 12, 0, 40, 0, false)}),
              R"({"0":{"cat_id":12,"cat_showed":false,"field_tag":3,"friend_id":0,"got_gold":0,"got_silver":40,"seed_id":5}})");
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
        // Going through the keys of the original entry makes a lost member fail, not only a
        // changed one.
        for (const auto& [key, value] : queue[i].asMap())
            EXPECT_EQ(engine::lookup(back[i].asMap(), key), value) << i << " " << key;
    }
    // The flag has to come back as a boolean: a number in its place is ignored when read, as the
    // test on damaged text shows.
    EXPECT_EQ(engine::lookup(back[1].asMap(), "cat_showed").getType(), engine::Variant::Type::Boolean);
}

TEST(LandingQueueCodec, MembersComeBackInNameOrder)
{
    VariantList queue;
    // Twelve entries are the point of the test: member names are sorted as text, so "10" and "11"
    // come before "2". Up to ten entries keep their order; a longer queue comes back rearranged.
    // The cat ids 100 + i tell where an entry stood before.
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

    // Of the three members only "1" is an object; the number and the array are skipped without
    // dropping the rest. Reading is stricter than writing here: encode() turns the text "4" into
    // 4, while decode() leaves out the text "9".
    const VariantList queue =
        LandingQueueCodec::decode(R"({"0":5,"1":{"cat_id":7.8,"got_silver":"9","cat_showed":1},"2":[]})");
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

// A separate suite is needed because GoogleTest does not let tests with and without a fixture
// share one suite name.
class SavedLandingQueue : public GameDataFixture {};

TEST_F(SavedLandingQueue, PopReturnsTheQueueAndClearsIt)
{
    m_userData->setLandingQueue({landed(2, 3, 4, 0, 10, 0, false)});
    m_userData->setLandingTagQueue({6, 4, 1});
    EXPECT_EQ(m_userData->getLandingTagQueue(), (std::vector<int>{6, 4, 1}));
    // The \b in the literal is a C++ escape for one backspace character and belongs to the key. A
    // key spelled without it names another entry, and a saved queue would not be found.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_tag_queue"), "6,4,1");

    EXPECT_EQ(m_userData->popLandingQueue().size(), 1u);
    // The default "x" tells a cleared queue from a missing key: popping leaves the key in place
    // with an empty text. Setting an empty queue, at the end of this test, does the same.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_queue", "x"), "");
    EXPECT_TRUE(m_userData->getLandingQueue().empty());
    m_userData->resetLandingTagQueue();
    EXPECT_TRUE(m_userData->getLandingTagQueue().empty());
    m_userData->setLandingQueue({});
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_queue", "x"), "");
}

TEST_F(SavedLandingQueue, SpendableFishLeaveOutUnshownLandingsAndNeverGoNegative)
{
    // The fixture gives no first-run grant, so the balances are exactly the amounts added here.
    m_userData->addSilver(30);
    m_userData->addGold(5);
    // Only the two unshown landings count. Silver is 30 - (20 + 20) = -10, which is raised to 0;
    // gold is 5 - 5 = 0. The 1000 silver of the third landing is ignored because its card was
    // shown.
    m_userData->setLandingQueue({landed(1, 3, 3, 0, 20, 5, false), landed(2, 3, 3, 0, 20, 0, false),
                                 landed(3, 3, 3, 0, 1000, 5, true)});
    EXPECT_EQ(m_userData->getSilverExceptLandingQueue(), 0);
    EXPECT_EQ(m_userData->getGoldExceptLandingQueue(), 0);
    EXPECT_EQ(m_userData->getSilver(), 30) << "the balance itself is untouched";

    m_userData->setLandingQueue({landed(1, 3, 3, 0, 20, 5, true)});
    EXPECT_EQ(m_userData->getSilverExceptLandingQueue(), 30) << "shown landings are not subtracted";
    m_userData->resetLandingQueue();
    EXPECT_EQ(m_userData->getGoldExceptLandingQueue(), 5);
}

TEST(LandingQueueCodec, ASavedQueueReadsAsEntriesAndWritesBackByteForByte)
{
    // The entry maps give the same bytes: the form is the one the game has always written.
    EXPECT_EQ(LandingQueueCodec::encode({entry(6, 1, 1, 0, 10, 0, true), entry(5, 2, 7, 3, 20, 5, false),
                                         entry(4, 3, 9, 0, 30, 0, false), entry(3, 4, 11, 5, 40, 0, false),
                                         entry(2, 5, 13, 0, 50, 0, false), entry(1, 6, 15, 0, 60, 5, false)}),
              kSavedSix);

    // The same text is now read into the typed form. Checking the first, second and last entries
    // shows that order and fields survive before the bytes are compared.
    const tama::LandingQueue six = LandingQueueCodec::decodeQueue(kSavedSix);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[0], landed(6, 1, 1, 0, 10, 0, true));
    EXPECT_EQ(six[1], landed(5, 2, 7, 3, 20, 5, false));
    EXPECT_EQ(six[5], landed(1, 6, 15, 0, 60, 5, false));
    EXPECT_EQ(LandingQueueCodec::encodeQueue(six), kSavedSix);

    const tama::LandingQueue extremes = LandingQueueCodec::decodeQueue(kSavedExtremes);
    ASSERT_EQ(extremes.size(), 1u);
    // The literal 2147483648 does not fit an int and takes a wider type; negated, it is exactly
    // the smallest int, so passing it on loses nothing.
    EXPECT_EQ(extremes[0], landed(0, 0, -1, 2147483647, 2147483647, -2147483648, false));
    EXPECT_EQ(LandingQueueCodec::encodeQueue(extremes), kSavedExtremes);

    // What an entry lacks or cannot be read reads as 0 or false, and is written so, as before.
    const char* const damaged = R"({"0":5,"1":{"cat_id":7.8,"got_silver":"9","cat_showed":1},"2":[]})";
    // Only member "1" survives: 7.8 becomes 7, and the text "9" and the numeric flag read as 0 and
    // false. Both forms must then write the same bytes, so a damaged save gives the same result
    // whichever one handles it.
    const tama::LandingQueue read = LandingQueueCodec::decodeQueue(damaged);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], landed(0, 0, 7, 0, 0, 0, false));
    EXPECT_EQ(LandingQueueCodec::encodeQueue(read), LandingQueueCodec::encode(LandingQueueCodec::decode(damaged)));
    EXPECT_EQ(LandingQueueCodec::encodeQueue({}), "");
    EXPECT_TRUE(LandingQueueCodec::decodeQueue("").empty());
}

TEST_F(SavedLandingQueue, AQueueSavedBeforeIsKeptAsItWasWhenWrittenAgain)
{
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    for (const char* saved : {kSavedSix, kSavedExtremes}) {
        // The text is put into the store without going through UserData, so getLandingQueue() must
        // read the store on each call. A copy kept from the first round would fail in the second.
        store.setStringForKey("\blanding_queue", saved);
        const tama::LandingQueue queue = m_userData->getLandingQueue();
        m_userData->setLandingQueue(queue);
        EXPECT_EQ(store.getStringForKey("\blanding_queue"), saved);
    }
    // The card of the front entry shown: only its mark changes in the text.
    store.setStringForKey("\blanding_queue", kSavedSix);
    tama::LandingQueue queue = m_userData->getLandingQueue();
    // Removing the front entry moves the others up, so the entry for cat 7, saved as "1", becomes
    // "0". The mark set next must therefore fall on cat 7, and cats 9 to 15 stay unshown.
    ASSERT_TRUE(queue.removeFront());
    queue.setFrontCatShowed();
    // The queue changed above is a local copy; the store holds the old text until it is handed
    // back here.
    m_userData->setLandingQueue(queue);
    EXPECT_EQ(store.getStringForKey("\blanding_queue"),
              R"({"0":{"cat_id":7,"cat_showed":true,"field_tag":5,"friend_id":3,"got_gold":5,"got_silver":20,"seed_id":2},)"
              R"("1":{"cat_id":9,"cat_showed":false,"field_tag":4,"friend_id":0,"got_gold":0,"got_silver":30,"seed_id":3},)"
              R"("2":{"cat_id":11,"cat_showed":false,"field_tag":3,"friend_id":5,"got_gold":0,"got_silver":40,"seed_id":4},)"
              R"("3":{"cat_id":13,"cat_showed":false,"field_tag":2,"friend_id":0,"got_gold":0,"got_silver":50,"seed_id":5},)"
              R"("4":{"cat_id":15,"cat_showed":false,"field_tag":1,"friend_id":0,"got_gold":5,"got_silver":60,"seed_id":6}})");
}

} // namespace
