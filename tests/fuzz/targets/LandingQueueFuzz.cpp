/*
 * Feeds arbitrary text through the landing queue codec and then through the save store, checking
 * that both paths agree. The codec checks need no stored state: what was decoded must survive
 * being saved and read again. The raw texts are then written to the store, where the user data
 * reads them for its balances, and the decoded queue is counted per cat. The stores and singletons
 * live for the whole process, so each input has to overwrite or clear what the one before left.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "data/LandingQueueCodec.h"
#include "data/TempData.h"
#include "data/UserData.h"

#include <engine/io/KeyValueStore.h>
#include <store/StoreInventory.h>

// The saved landing queue and tag queue as the game reads them back from the save store after a
// restart. Input: the queue's saved text, a zero byte, the tag queue's saved text.

namespace fuzz {

namespace {

constexpr const char* kName = "landing_queue";
// Beyond ten entries the members come back in byte-wise name order ("10" before "2").
constexpr std::size_t kOrderKeptUpTo = 10;

tama::UserData& userData()
{
    // Runs once, on the first input; both stores are open before the user data is first asked for.
    static tama::UserData* instance = [] {
        prepareProcess();
        const std::string directory = freshDirectory("landing-queue");
        engine::KeyValueStore::getInstance().open(directory + "/UserDefault.sqlite");
        (void)store::StoreInventory::getInstance().open(directory + "/inventory.sqlite");
        return tama::UserData::getInstance();
    }();
    return *instance;
}

} // namespace

int landingQueue(const std::uint8_t* data, std::size_t size)
{
    tama::UserData& user = userData();
    // The length is given because a plain "\0" literal would make an empty separator. With at most
    // two parts, later zero bytes stay in the tag text.
    const auto parts = splitInput(asText(data, size), std::string_view("\0", 1), 2);
    const std::string queueText(parts[0]);
    const std::string tagText = parts.size() > 1 ? std::string(parts[1]) : std::string();

    const tama::LandingQueue queue = tama::LandingQueueCodec::decodeQueue(queueText);
    // The first save is the reference, not the input, since many different texts can decode to the
    // same queue.
    const std::string saved = tama::LandingQueueCodec::encodeQueue(queue);
    const tama::LandingQueue again = tama::LandingQueueCodec::decodeQueue(saved);
    FUZZ_CHECK(kName, again.size() == queue.size(), "a queue read back from its own save has another length");
    if (queue.size() <= kOrderKeptUpTo)
        FUZZ_CHECK(kName, tama::LandingQueueCodec::encodeQueue(again) == saved, "a queue's save does not read back the same");
    // The same text also goes through the generic maps, and both routes must write identical
    // saves.
    FUZZ_CHECK(kName, tama::LandingQueueCodec::encode(tama::LandingQueueCodec::decode(queueText)) == saved,
               "the entries and their maps are saved differently");

    const std::vector<int> tags = tama::LandingQueueCodec::decodeTags(tagText);
    FUZZ_CHECK(kName, tama::LandingQueueCodec::decodeTags(tama::LandingQueueCodec::encodeTags(tags)) == tags,
               "a tag queue's save does not read back the same");

    // What the game does with the saved texts: the fish still owed to unshown landings and the
    // count of each cat being landed.
    engine::KeyValueStore& saveStore = engine::KeyValueStore::getInstance();
    // The key is a backspace character followed by "landing_queue". Both texts must be stored
    // before the getters below are called.
    saveStore.setStringForKey("\blanding_queue", queueText);
    saveStore.setStringForKey("\blanding_tag_queue", tagText);
    FUZZ_CHECK(kName, user.getSilverExceptLandingQueue() >= 0, "the spendable silver is negative");
    FUZZ_CHECK(kName, user.getGoldExceptLandingQueue() >= 0, "the spendable gold is negative");
    FUZZ_CHECK(kName, user.getLandingQueue().size() == queue.size(), "the store gave back another queue");
    (void)user.getLandingTagQueue();
    tama::TempData& temp = *tama::TempData::getInstance();
    // Counts from the previous input would otherwise be added to this one's.
    temp.setLandingCats({});
    temp.loadLandingNumberOfCats(queue);
    std::size_t unshown = 0;
    for (const tama::LandingEntry& entry : queue)
        unshown += entry.catShowed ? 0 : 1;
    std::size_t counted = 0;
    for (const engine::Variant& cat : temp.getLandingCats())
        counted += static_cast<std::size_t>(engine::lookup(cat.asMap(), "number").asInt());
    // In the six-entry seed the first and last cats are already shown, so 4 entries are unshown
    // and cats 7, 9, 11 and 13 must add up to 4.
    FUZZ_CHECK(kName, counted == unshown, "the landing counts do not add up to the unshown entries");
    return 0;
}

std::vector<std::string> landingQueueSeeds()
{
    auto entry = [](int tag, int seed, int cat, int friendId, int silver, int gold, bool showed) {
        return engine::Variant(engine::VariantMap {{"field_tag", tag}, {"seed_id", seed}, {"cat_id", cat},
                                                   {"friend_id", friendId}, {"got_silver", silver},
                                                   {"got_gold", gold}, {"cat_showed", showed}});
    };
    const std::string zero(1, '\0');
    const std::string one = tama::LandingQueueCodec::encode({entry(3, 5, 12, 0, 40, 0, false)});
    // The unshown silver is 20 + 30 + 40 + 2147483647 = 2147483737, more than a 32-bit int holds,
    // so the sum of the queue is put to the test and not just its entries.
    const std::string six = tama::LandingQueueCodec::encode(
        {entry(1, 1, 1, 0, 10, 0, true), entry(2, 2, 7, 3, 20, 1, false), entry(3, 3, 9, 0, 30, 0, false),
         entry(4, 4, 11, 5, 40, 2, false), entry(5, 5, 13, 0, 2147483647, 0, false), entry(6, 6, 15, 0, 60, 0, true)});
    // The hand-written texts aim at the edges: numbers too large for an int, an array in place of
    // an entry, keys out of order, empty and non-numeric tags, and tags one beyond either int
    // limit. The lone zero byte stands for two empty queues.
    return {
        one + zero + "3",
        six + zero + "1,2,3,4,5,6",
        zero,
        "{\"0\":{\"cat_id\":1.5e300,\"got_silver\":-9223372036854775808,\"cat_showed\":1},\"1\":[]}" + zero + "1,,x,-2147483649",
        "{\"10\":{\"field_tag\":1},\"2\":{\"field_tag\":2},\"1\":{}}" + zero + "2147483648,",
    };
}

} // namespace fuzz
