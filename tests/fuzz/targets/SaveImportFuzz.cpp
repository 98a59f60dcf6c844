#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "data/SaveDump.h"
#include "data/GameData.h"
#include "protocol/Json.h"
#include "data/SaveDocument.h"
#include "data/UserData.h"
#include "data/PurchaseAssets.h"

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <store/StoreInventory.h>

#include <algorithm>
#include <cctype>

// The save document another device sent, as the restore form hands it to UserData::importData.
// Input: the document text. Every input starts from the same small save of its own.

namespace fuzz {

namespace {

constexpr const char* kName = "save_import";
// 2026-12-23T14:30:00Z: the login-bonus dates of a document depend on the clock.
constexpr double kDeviceTime = 1798036200.0;

tama::UserData& freshSave()
{
    static tama::UserData* userData = [] {
        prepareProcess();
        engine::Clock::getInstance().setFixedTime(kDeviceTime);
        const std::string bootstrap = freshDirectory("save-import-bootstrap");
        engine::FileUtils::getInstance().setWritablePath(bootstrap + "/");
        engine::KeyValueStore::getInstance().open(bootstrap + "/UserDefault.sqlite");
        (void)store::StoreInventory::getInstance().open(bootstrap + "/inventory.sqlite");
        tama::GameData::getInstance()->loadTables(sourcePath("assets/data-ja"));
        return tama::UserData::getInstance();
    }();
    const std::string directory = freshDirectory("save-import");
    engine::KeyValueStore::getInstance().open(directory + "/UserDefault.sqlite");
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    (void)inventory.open(directory + "/inventory.sqlite");
    (void)inventory.initialize(PurchaseAssets::create());
    userData->resetRunState();
    // A save with something in it, so that a refused document has something to leave alone.
    userData->addSilver(120);
    userData->addGold(3);
    userData->setTutorialDone();
    userData->setFishingSpot(1);
    return *userData;
}

// What parseDocument accepts: one JSON object and nothing after it but white space.
bool isOneObject(const std::string& text)
{
    picojson::value root;
    std::size_t end = 0;
    if (!tama::parseJson(text, root, &end) || !root.is<picojson::object>())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

int saveImport(const std::uint8_t* data, std::size_t size)
{
    tama::UserData& user = freshSave();
    const std::string document(asText(data, size));
    const std::string before = tama::SaveDump::toJson();

    const bool applied = user.importData(document);
    if (!isOneObject(document)) {
        FUZZ_CHECK(kName, !applied, "a text that is not one JSON object was imported");
        FUZZ_CHECK(kName, tama::SaveDump::toJson() == before, "a refused document changed the save");
        return 0;
    }
    FUZZ_CHECK(kName, engine::KeyValueStore::getInstance().checkIntegrity(), "the save store is damaged after an import");
    FUZZ_CHECK(kName, user.getSilver() >= 0 && user.getGold() >= 0, "an import left a negative balance");

    // The save as it now stands must move on unchanged: its own document imports cleanly and
    // leaves the same document behind.
    const std::string exported = tama::SaveDocument::build(user);
    FUZZ_CHECK(kName, isOneObject(exported), "the exported document is not one JSON object");
    FUZZ_CHECK(kName, user.importData(exported), "the save's own document was refused");
    FUZZ_CHECK(kName, tama::SaveDocument::build(user) == exported, "the save's own document changed the save");
    return 0;
}

std::vector<std::string> saveImportSeeds()
{
    std::vector<std::string> seeds;
    // The document of a played save, as the upload sends it.
    tama::UserData& user = freshSave();
    user.addSilver(4000);
    user.setHouseTutorialDone();
    user.setThemeId(2);
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("\blanding_queue", R"({"0":{"field_tag":2,"seed_id":1,"cat_id":3,"friend_id":0,"got_silver":40,"got_gold":0,"cat_showed":false}})");
    store.setStringForKey("\blanding_tag_queue", "2");
    store.setStringForKey("cat3_album", "photo-1.png,photo-2.png");
    seeds.push_back(tama::SaveDocument::build(user));
    seeds.push_back(R"({"silver":-5,"gold":2147483648,"items":{"item_1":-1,"item_2":1e300},"tutorial":false})");
    seeds.push_back(R"({"friends":{"friend1_number":2.9},"field_seed":{"field1_seed":"3"},"login_bonus":{"20261223":true,"x":1}})");
    seeds.push_back(R"({"\u0008fishing_spot":99,"albums":{"cat1_album":"../../etc/passwd,a/b"},"theme":-1})");
    seeds.push_back(R"({"silver":1} trailing)");
    seeds.push_back(R"([{"silver":1}])");
    seeds.push_back("");
    return seeds;
}

} // namespace fuzz
