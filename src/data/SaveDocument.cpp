/*
 * Turns the player's save into one JSON object and writes such an object back. Single settings
 * become top-level members, while keys that exist per item, cat, friend, food or field are driven
 * by one table of groups, each with a rule for reading and writing its members. build() asks the
 * table for the names to export, and apply() walks the names found in the document under the same
 * rules. Both go partly through UserData and partly straight to the key-value store, and item
 * balances live in the store inventory. A new kind of per-id key needs a row in the table, not
 * code in both directions.
 */
#include "data/SaveDocument.h"

#include "data/GameData.h"
#include "protocol/Json.h"
#include "data/SaveKeys.h"
#include "data/UserData.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/core/Log.h>
#include <engine/io/KeyValueStore.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace tama {

using namespace SaveKeys;

namespace {

constexpr long kSecondsPerDay = 86400;

engine::KeyValueStore& store()
{
    return engine::KeyValueStore::getInstance();
}

// How the members of a group are read on export and written on import.
enum class Rule {
    Integer,              // integer key
    Text,                 // text key, stored as it is
    Boolean,              // boolean key, always written
    BooleanWhenDifferent, // boolean key, written only when it differs from the stored value
    LoginBonus,           // member names are dates; true members mark the bonus collected
    Inventory,            // member names are inventory ids; the balance is set to the value
};

// One row of the export table: a member of the document whose value is an object. The names are
// made by a function instead of being stored, so each export uses the master data and the dates of
// that moment.
struct Group {
    const char* member;
    Rule rule;
    // The member names written on export.
    std::vector<std::string> (*names)();
    // When set, each member is a comma-separated list of photo file names that build() hands to
    // the visitor. It needs Rule::Text, since build() reads those values as strings.
    bool holdsPhotos = false;
};

// Keeps the order of the table and drops nothing, so a list made from it has one id per record.
std::vector<int> idsOf(const engine::VariantList& table)
{
    std::vector<int> ids;
    for (const engine::Variant& record : table)
        ids.push_back(engine::lookup(record.asMap(), "id").asInt());
    return ids;
}

std::vector<int> itemIds() { return idsOf(GameData::getInstance()->getItems()); }
std::vector<int> catIds() { return idsOf(GameData::getInstance()->getCats()); }
std::vector<int> friendIds() { return idsOf(GameData::getInstance()->getFriends()); }
std::vector<int> foodIds() { return idsOf(GameData::getInstance()->getFoods()); }

// Makes one name per id, in the same order. MakeName can be a key function such as albumKey or a
// lambda that fixes the second argument of friendKey or catKey.
template <typename MakeName>
std::vector<std::string> namesFor(const std::vector<int>& ids, MakeName makeName)
{
    std::vector<std::string> names;
    for (int id : ids)
        names.push_back(makeName(id));
    return names;
}

// Fields are numbered from 1 and kFieldCount is included, so the loop must not start at 0.
std::vector<std::string> forFields(const char* what)
{
    std::vector<std::string> names;
    for (int field = 1; field <= UserData::kFieldCount; ++field)
        names.push_back(fieldKey(field, what));
    return names;
}

// The 30 days ending now (device time plus the server's difference) as "YYYYMMDD" dates of the
// device's local time zone, today first.
std::vector<std::string> loginBonusDates()
{
    const long now = static_cast<long>(engine::Clock::getInstance().now()) + GameData::getInstance()->getTimeDiff();
    std::vector<std::string> dates;
    for (int k = 0; k < SaveDocument::kLoginBonusDays; ++k) {
        // k = 0 is the present moment and k = 2 is 172800 seconds earlier; each step goes back
        // exactly 24 hours.
        const std::time_t moment = static_cast<std::time_t>(now - k * kSecondsPerDay);
        std::tm local {};
        // A moment that cannot be converted is left out, so the list can be shorter than
        // kLoginBonusDays.
        if (!::localtime_r(&moment, &local))
            continue;
        char date[40];
        // tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 5 give "20240305". The padding
        // to two digits keeps the dates at a fixed width.
        std::snprintf(date, sizeof date, "%d%.2d%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        dates.emplace_back(date);
    }
    return dates;
}

// The groups in the order they are applied.
const std::vector<Group>& groups()
{
    // Built once, at the first call; the lambdas capture nothing, which lets them convert to the
    // plain function pointer in Group. The inventory row stands first, so a refused item change
    // ends an import before the other groups are written.
    static const std::vector<Group> table = {
        {"items", Rule::Inventory, [] { return namesFor(itemIds(), goodItemId); }},
        {"friends", Rule::Integer, [] { return namesFor(friendIds(), [](int id) { return friendKey(id, "number"); }); }},
        {"friend_has_came", Rule::BooleanWhenDifferent,
         [] { return namesFor(friendIds(), [](int id) { return friendKey(id, "came"); }); }},
        {"friend_favorite_foods", Rule::BooleanWhenDifferent,
         [] {
             std::vector<std::string> names;
             // Fetched once ahead of the loops, because foodIds() builds a new vector at each
             // call. The names cover every pair: 3 friends and 10 foods give 30.
             const std::vector<int> foods = foodIds();
             for (int friendId : friendIds())
                 for (int itemId : foods)
                     names.push_back(favoriteFoodKey(friendId, itemId));
             return names;
         }},
        {"field_time", Rule::Text, [] { return forFields("update_time"); }},
        {"growth_finish_time", Rule::Text, [] { return forFields("finished_time"); }},
        {"field_seed", Rule::Integer, [] { return forFields("seed"); }},
        {"field_cat", Rule::Integer, [] { return forFields("cat"); }},
        {"has_friend", Rule::Integer, [] { return forFields("friend_id"); }},
        {"friend_coming_time", Rule::Text, [] { return forFields("friend_coming_time"); }},
        {"albums", Rule::Text, [] { return namesFor(catIds(), albumKey); }, true},
        {"best_shot", Rule::Text, [] { return namesFor(catIds(), [](int id) { return catKey(id, "best"); }); }},
        {"crop_number", Rule::Integer, [] { return namesFor(catIds(), cropKey); }},
        {"friend_staying_seconds", Rule::Integer, [] { return forFields("friend_staying_seconds"); }},
        {"item_check", Rule::Boolean, [] { return namesFor(itemIds(), itemCheckedKey); }},
        {"cat_level", Rule::Integer, [] { return namesFor(catIds(), [](int id) { return catKey(id, "level"); }); }},
        {"cat_exp", Rule::Integer, [] { return namesFor(catIds(), [](int id) { return catKey(id, "exp"); }); }},
        {"cat_ate_time", Rule::Text, [] { return namesFor(catIds(), [](int id) { return catKey(id, "ate_time"); }); }},
        {"login_bonus", Rule::LoginBonus, loginBonusDates},
    };
    return table;
}

// For export only: a balance that cannot be read is logged and counts as 0, and the export goes
// on. setInventoryBalance() reads the balance itself, because there a failed read has to stop the
// change.
int inventoryBalance(const std::string& itemId)
{
    const store::StoreResult result = store::StoreInventory::getInstance().balance(itemId);
    if (!result.ok()) {
        engine::log("save document: no balance for %s: %s", itemId.c_str(), store::toString(result.error));
        return 0;
    }
    return result.balance;
}

// The cast selects picojson's 64-bit integer value, so counts are not held as doubles.
picojson::value number(long long n)
{
    return picojson::value(static_cast<std::int64_t>(n));
}

// A key that was never stored is exported as "", and an import then stores that empty text.
picojson::value text(const std::string& key)
{
    return picojson::value(store().getStringForKey(key, ""));
}

// Reads the current value behind one member name. The name is the store key itself except for two
// rules: a login bonus name is a date that loginBonusKey() turns into the key, and an inventory
// name is an item id.
picojson::value exportedValue(Rule rule, const std::string& name)
{
    switch (rule) {
    case Rule::Integer:
        return number(store().getIntegerForKey(name, 0));
    case Rule::Text:
        return text(name);
    case Rule::Boolean:
    case Rule::BooleanWhenDifferent:
        return picojson::value(store().getBoolForKey(name, false));
    case Rule::LoginBonus:
        return picojson::value(store().getBoolForKey(loginBonusKey(name), false));
    case Rule::Inventory:
        return number(inventoryBalance(name));
    }
    // Reached by none of the rules above; it would give a JSON null.
    return {};
}

// The difference that moves a balance to target, within the int range the store keeps.
int differenceTo(int current, int target)
{
    // Subtracted in 64 bits because the result can leave the int range: from -1 to 2147483647 is
    // 2147483648, which is then clamped to 2147483647.
    const long long difference = static_cast<long long>(target) - current;
    return static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
}

// Sets the inventory balance of itemId to target; false when the store refuses.
bool setInventoryBalance(const std::string& itemId, int target)
{
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    const store::StoreResult current = inventory.balance(itemId);
    if (!current.ok()) {
        engine::log("save document: no balance for %s: %s", itemId.c_str(), store::toString(current.error));
        return false;
    }
    // The inventory is changed by give and take amounts, so the target is reached through the
    // difference: a balance of 5 with target 2 takes 3, with target 9 it gives 4. The 64-bit
    // subtraction keeps extreme targets from overflowing.
    const long long difference = static_cast<long long>(target) - current.balance;
    // An equal balance makes no change call to the store at all.
    if (difference == 0)
        return true;
    // A target below 0 is more than can be taken: the store refuses it like any other short take.
    const int amount = static_cast<int>(std::min<long long>(difference < 0 ? -difference : difference, INT_MAX));
    const store::StoreResult changed = difference < 0 ? inventory.take(itemId, amount) : inventory.give(itemId, amount);
    if (!changed.ok()) {
        engine::log("save document: the store refused to set %s to %d: %s", itemId.c_str(), target,
                    store::toString(changed.error));
        return false;
    }
    return true;
}

// Writes one member of a group; false only for a refused inventory change.
bool applyMember(Rule rule, const std::string& name, const picojson::value& value)
{
    // A value of the wrong JSON type is skipped and still counts as success, so the stored value
    // stays and the import continues.
    switch (rule) {
    case Rule::Integer:
        if (isJsonNumber(value))
            store().setIntegerForKey(name, jsonToInt(value));
        return true;
    case Rule::Text:
        if (value.is<std::string>())
            store().setStringForKey(name, value.get<std::string>());
        return true;
    case Rule::Boolean:
        if (value.is<bool>())
            store().setBoolForKey(name, value.get<bool>());
        return true;
    case Rule::BooleanWhenDifferent:
        // An absent key reads as false, so a false member does not create it. This spares store
        // writes in the favorite food group, which has a member for each friend and food pair.
        if (value.is<bool>() && store().getBoolForKey(name, false) != value.get<bool>())
            store().setBoolForKey(name, value.get<bool>());
        return true;
    case Rule::LoginBonus:
        // Only true is written. The export also lists days that were not collected, and their
        // false must not clear a mark this device already has.
        if (value.is<bool>() && value.get<bool>())
            store().setBoolForKey(loginBonusKey(name), true);
        return true;
    case Rule::Inventory:
        // Skipped like a wrong type elsewhere; only a number can lead to a refusal by the store.
        if (!isJsonNumber(value))
            return true;
        return setInventoryBalance(name, jsonToInt(value));
    }
    return true;
}

// Parses the whole text as one JSON object; false for a syntax error, another root or anything
// but white space after the object.
bool parseDocument(const std::string& json, picojson::object& out)
{
    // end receives the position just past the parsed value, which the check for trailing text
    // starts from.
    picojson::value root;
    std::string error;
    std::size_t end = 0;
    if (!parseJson(json, root, &end, &error)) {
        engine::log("save document: not JSON: %s", error.c_str());
        return false;
    }
    if (!root.is<picojson::object>()) {
        engine::log("save document: the root is not an object");
        return false;
    }
    // A closing line feed passes, while {"gold":5}x is refused for the x. The cast to unsigned
    // char is needed because isspace is undefined for negative char values, such as bytes of UTF-8
    // text.
    if (std::any_of(json.begin() + static_cast<std::ptrdiff_t>(end), json.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); })) {
        engine::log("save document: text follows the document");
        return false;
    }
    out = std::move(root.get<picojson::object>());
    return true;
}

} // namespace

// Returns the serialized document, or "" when the visitor refuses a photo. Even an empty object
// serializes to "{}", so SaveBackup::write can take "" as failure. The visitor may be empty; then
// no photos are visited.
std::string SaveDocument::build(UserData& userData, const PhotoVisitor& visitPhoto)
{
    picojson::object document;
    document["app_version"] = picojson::value(userData.getAppVersion());
    document["news_version"] = number(userData.getNewsVersion());
    document["language_code"] = number(userData.getLanguageCode());
    document["silver"] = number(userData.getSilver());
    document["gold"] = number(userData.getGold());
    document["tutorial"] = picojson::value(userData.hasTutorialDone());
    document["tutorial_house"] = picojson::value(userData.hasHouseTutorialDone());
    // The stored flag means silence, so true under "sound" is sound switched off. "notification"
    // is likewise true when notifications are disabled.
    document["sound"] = picojson::value(userData.isSilence());
    document["notification"] = picojson::value(userData.isNotificationDisable());
    document["theme"] = number(userData.getThemeId());
    document["review"] = picojson::value(userData.hasReviewDone());
    document["login_day"] = number(userData.getLoginDays());
    // Here the store key doubles as the member name and the text is read directly from the store;
    // storeText in apply() is the counterpart.
    document[kShopVideoAdTime] = text(kShopVideoAdTime);
    document["house_theme"] = number(userData.getHouseThemeId());
    document[kHouseCats] = text(kHouseCats);
    document[kHouseTime] = text(kHouseTime);
    document[kPresentFieldThemeIds] = text(kPresentFieldThemeIds);
    document[kFishingSpot] = number(userData.getFishingSpot());
    document[kLandingQueue] = text(kLandingQueue);
    document[kLandingTagQueue] = text(kLandingTagQueue);
    document[kHouseNewcomers] = text(kHouseNewcomers);
    document[kNewFriendlyCats] = text(kNewFriendlyCats);

    for (const Group& group : groups()) {
        picojson::object members;
        for (const std::string& name : group.names()) {
            picojson::value value = exportedValue(group.rule, name);
            if (group.holdsPhotos && visitPhoto) {
                // "a.png,b.png" leads to two visits, and empty parts are passed over. One refusal
                // abandons the whole document, so no export names photos whose copying failed.
                for (const std::string& photo : UserData::split(value.get<std::string>(), ',')) {
                    if (!photo.empty() && !visitPhoto(photo))
                        return {};
                }
            }
            // Moved only after the photo names were read from it.
            members[name] = std::move(value);
        }
        // Groups share one object with the settings above, so a group name equal to one of those
        // would replace that setting.
        document[group.member] = picojson::value(std::move(members));
    }
    return picojson::value(std::move(document)).serialize();
}

// Returns false when the text is not a single JSON object or the store refuses an item balance.
// Missing members and members of another type are passed over, which leaves the present setting as
// it is.
bool SaveDocument::apply(UserData& userData, const std::string& json)
{
    picojson::object document;
    // The whole text is parsed before the first write, so a malformed document changes nothing.
    if (!parseDocument(json, document))
        return false;

    // The pointer leads into document, which has to stay unmodified while the helpers below use
    // it.
    auto member = [&document](const char* name) -> const picojson::value* {
        const auto found = document.find(name);
        return found == document.end() ? nullptr : &found->second;
    };
    auto withNumber = [&](const char* name, const auto& apply) {
        if (const picojson::value* value = member(name); value && isJsonNumber(*value))
            apply(jsonToInt(*value));
    };
    auto withFlag = [&](const char* name, const auto& apply) {
        if (const picojson::value* value = member(name); value && value->is<bool>())
            apply(value->get<bool>());
    };
    auto storeText = [&](const char* name) {
        if (const picojson::value* value = member(name); value && value->is<std::string>())
            store().setStringForKey(name, value->get<std::string>());
    };

    if (const picojson::value* value = member("app_version"); value && value->is<std::string>())
        userData.setAppVersion(value->get<std::string>());
    withNumber("news_version", [&](int n) { userData.setNewsVersion(n); });
    withNumber("language_code", [&](int n) { userData.setLanguageCode(n); });
    // UserData changes silver by an amount, not to a value, so the difference is passed: with 300
    // held and 120 in the document, -180 is added. Gold works the same way.
    withNumber("silver", [&](int n) { userData.addSilver(differenceTo(userData.getSilver(), n)); });
    withNumber("gold", [&](int n) { userData.addGold(differenceTo(userData.getGold(), n)); });
    // Finished tutorials and an accepted review are never taken back by an older save.
    withFlag("tutorial", [&](bool done) { if (done) userData.setTutorialDone(); });
    withFlag("tutorial_house", [&](bool done) { if (done) userData.setHouseTutorialDone(); });
    // Unlike the tutorial flags, both directions are applied here, since this is a setting the
    // player can switch back.
    withFlag("sound", [&](bool silence) { userData.setSilence(silence); });
    withFlag("notification", [&](bool disable) { userData.setNotificationDisable(disable); });
    withNumber("theme", [&](int id) { userData.setThemeId(id); });
    withFlag("review", [&](bool done) { if (done) userData.setReviewDone(); });
    withNumber("login_day", [&](int days) { userData.setLoginDays(days); });
    storeText(kShopVideoAdTime);
    withNumber("house_theme", [&](int id) { userData.setHouseThemeId(id); });
    storeText(kHouseCats);
    storeText(kHouseTime);
    storeText(kPresentFieldThemeIds);
    withNumber(kFishingSpot, [&](int spot) { userData.setFishingSpot(spot); });
    storeText(kLandingQueue);
    storeText(kLandingTagQueue);
    storeText(kHouseNewcomers);
    storeText(kNewFriendlyCats);

    for (const Group& group : groups()) {
        const picojson::value* members = member(group.member);
        // A group that is absent or not an object keeps its stored keys, so a document without it
        // still imports.
        if (!members || !members->is<picojson::object>())
            continue;
        for (const auto& [name, value] : members->get<picojson::object>()) {
            // Ends the import at the first refused balance. The settings above and the members
            // handled before it are already written by then and stay.
            if (!applyMember(group.rule, name, value))
                return false;
        }
    }
    return true;
}

} // namespace tama
