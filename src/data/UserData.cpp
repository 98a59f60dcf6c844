/*
 * Holds the player's state: most accessors read and write the key-value store directly, a few
 * run-only values stay in members, and currencies and goods live in the store inventory. Because
 * save and inventory are two separate stores, work that touches both follows one pattern: note the
 * intent in the save, move the goods against a receipt, then clear the note. The settle methods
 * finish or undo what an earlier run left noted, and the receipts keep a repeated attempt from
 * paying twice. Lists such as albums, id lists and queues are kept as text and rewritten whole on
 * each change.
 */
#include "data/UserData.h"

#include "data/GameData.h"
#include "data/IdList.h"
#include "data/LandingQueueCodec.h"
#include "data/SaveBackup.h"
#include "data/SaveDocument.h"
#include "data/SaveKeys.h"
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/core/Log.h>
#include <engine/core/MainThreadTasks.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/util/KillPoint.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tama {

using namespace SaveKeys;

namespace {

// The first-run grant is 1000 silver and 5 of item 3, paid together under the one receipt below;
// another receipt name would count as a new grant for inventories that already had this one.
constexpr int kFirstRunSilver = 1000;
constexpr int kFirstRunFoodItemId = 3;
constexpr int kFirstRunFoodCount = 5;
// The store inventory's receipt of the first-run grant.
constexpr const char* kFirstRunReceipt = "first-run-grant";

engine::KeyValueStore& store()
{
    return engine::KeyValueStore::getInstance();
}

// Times are kept as "%ld" text and read as a real number with the fraction dropped, so a missing
// or empty value reads as 0.
long readTime(const std::string& key)
{
    const std::string text = store().getStringForKey(key, "");
    if (text.empty())
        return 0;
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isnan(value))
        return 0;
    // LONG_MAX has no exact double where long has 64 bits and rounds up to 2^63, so the comparison
    // has to include equality: converting a double outside the range of long is undefined.
    if (value >= static_cast<double>(LONG_MAX))
        return LONG_MAX;
    if (value <= static_cast<double>(LONG_MIN))
        return LONG_MIN;
    return static_cast<long>(value);
}

// Writes plain decimal digits. As readTime() goes through a double, a time comes back exactly up
// to 2^53, far beyond any time in seconds that is met here.
void writeTime(const std::string& key, long time)
{
    store().setStringForKey(key, std::to_string(time));
}

} // namespace

UserData* UserData::getInstance()
{
    // Lives until the process ends, like every game singleton.
    static UserData* instance = [] {
        auto* created = new UserData();
        created->init();
        return created;
    }();
    return instance;
}

UserData::~UserData() = default;

// Returns true on every path, also when the grant has to wait: kInit then stays unset and the next
// start tries again. The save's mark and the inventory's receipt are checked separately, since
// either store can be fresh while the other is old.
bool UserData::init()
{
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    const bool granted = store().getBoolForKey(kInit, false);
    // The grant goes into the store inventory; given before the store knows its currencies it
    // would be lost for good, so it waits for a start where the assets are declared.
    if (!inventory.isDeclared(kSilverItemId)) {
        if (!granted)
            engine::log("userdata: the store's assets are not declared yet; the first-run grant waits");
        return true;
    }
    bool alreadyGiven = false;
    if (granted) {
        // A save that had its grant: the inventory keeps the receipt too (an inventory from
        // before receipts, or one started afresh, gets it now), so a save that later cannot be
        // opened, and so looks new, is not granted the fish again.
        // Kept on a best-effort basis: the save's own mark still says the grant was made.
        if (const store::StoreResult kept = inventory.giveOnce({}, kFirstRunReceipt, alreadyGiven); !kept.ok())
            engine::log("userdata: the first-run receipt could not be kept (%s)", store::toString(kept.error));
        return true;
    }
    // Fish and food are paid once per inventory, against its receipt; the starter cat's catch
    // and "init" once per save.
    std::vector<std::pair<std::string, int>> gifts = {{kSilverItemId, kFirstRunSilver}};
    // An undeclared good is left out of the gifts so that it cannot get the silver refused along
    // with it.
    if (inventory.isDeclared(goodItemId(kFirstRunFoodItemId)))
        gifts.emplace_back(goodItemId(kFirstRunFoodItemId), kFirstRunFoodCount);
    const store::StoreResult paid = inventory.giveOnce(gifts, kFirstRunReceipt, alreadyGiven);
    if (!paid.ok()) {
        engine::log("userdata: the first-run grant could not be paid (%s); it waits for the next start",
                    store::toString(paid.error));
        return true;
    }
    // Logged without returning: a new save on an old inventory gets no second fish, but it still
    // needs its starter cat and its kInit mark.
    if (alreadyGiven)
        engine::log("userdata: the store inventory had its first-run grant before; not paying it again");
    addCatCropNumber(kStarterCatId, 1);
    // Set after the payment, so a run that stops in between comes back through the grant, where
    // the receipt holds the fish back.
    store().setBoolForKey(kInit, true);
    return true;
}

// The accessors from here to setIsFromSecond() touch members alone, so their values end with the
// run or with resetRunState().
int UserData::getSelectedAlbumCatId() const { return m_selectedAlbumCatId; }
void UserData::setSelectedAlbumCatId(int catId) { m_selectedAlbumCatId = catId; }
int UserData::getSelectedEcologyCatId() const { return m_selectedEcologyCatId; }
void UserData::setSelectedEcologyCatId(int catId) { m_selectedEcologyCatId = catId; }
int UserData::getSelectedEcologyFriendId() const { return m_selectedEcologyFriendId; }
void UserData::setSelectedEcologyFriendId(int friendId) { m_selectedEcologyFriendId = friendId; }
bool UserData::getNeedFood() const { return m_needFood; }
void UserData::setNeedFood(bool needFood) { m_needFood = needFood; }
bool UserData::getShowHouseAd() const { return m_showHouseAd; }
void UserData::setShowHouseAd(bool show) { m_showHouseAd = show; }
bool UserData::getLogin() const { return m_login; }
void UserData::setLogin(bool login) { m_login = login; }
int UserData::getDataRestoreState() const { return m_dataRestoreState; }
void UserData::setDataRestoreState(int state) { m_dataRestoreState = state; }
bool UserData::getIsFromSecond() const { return m_isFromSecond; }
void UserData::setIsFromSecond(bool fromSecond) { m_isFromSecond = fromSecond; }

// Walks the game's food table, so the result has the table's order. Foods with a count of 0 are
// left out, and so are those whose balance cannot be read, since balanceOf() reports these as 0.
engine::VariantList UserData::getFoods() const
{
    engine::VariantList foods;
    for (const engine::Variant& item : GameData::getInstance()->getFoods()) {
        const int id = engine::lookup(item.asMap(), "id").asInt();
        const int number = getItemNumber(id);
        if (number > 0)
            foods.emplace_back(engine::VariantMap{{"id", id}, {"number", number}});
    }
    return foods;
}

// A cached code below 1 means "not read yet". The default of 1 is returned without being saved, so
// that chooseStartLanguage() can still tell from the missing key that no language was chosen.
int UserData::getLanguageCode()
{
    if (m_languageCode < 1)
        m_languageCode = store().getIntegerForKey(kLanguageCode, 1);
    return m_languageCode;
}

void UserData::setLanguageCode(int code)
{
    if (code < 1)
        return;
    m_languageCode = code;
    store().setIntegerForKey(kLanguageCode, code);
}

// A forced code from 1 to 4 replaces even a saved language; any other forced code is ignored. The
// desktop's code counts just while neither a language nor kInit is saved, so a player with an
// existing save but no language key keeps the default instead of being switched.
void UserData::chooseStartLanguage(int forcedCode, int desktopCode)
{
    if (forcedCode >= 1 && forcedCode <= 4) {
        setLanguageCode(forcedCode);
        return;
    }
    if (desktopCode < 1 || store().hasKey(kLanguageCode) || store().getBoolForKey(kInit, false))
        return;
    engine::log("userdata: first start; the language follows the desktop (%d)", desktopCode);
    setLanguageCode(desktopCode);
}

// Leaves the saved values alone. Setting the language code to 0 drops the cached copy, so the next
// getLanguageCode() reads the store again, which matters once the save underneath has been
// replaced.
void UserData::resetRunState()
{
    m_selectedAlbumCatId = 0;
    m_selectedEcologyCatId = 0;
    m_selectedEcologyFriendId = 0;
    m_needFood = false;
    m_showHouseAd = false;
    m_languageCode = 0;
    m_login = false;
    m_dataRestoreState = 0;
    m_isFromSecond = false;
}

std::string UserData::getAppVersion() const { return store().getStringForKey(kAppVersion, ""); }
void UserData::setAppVersion(const std::string& version) { store().setStringForKey(kAppVersion, version); }

int UserData::getFishingSpot() const
{
    const int spot = store().getIntegerForKey(kFishingSpot, 0);
    // 0 stands for "nothing saved", and callers get spot 1 for it; the save itself is not changed.
    return spot == 0 ? 1 : spot;
}

void UserData::setFishingSpot(int spotId) { store().setIntegerForKey(kFishingSpot, spotId); }
bool UserData::hasTutorialDone() const { return store().getBoolForKey(kTutorial, false); }
void UserData::setTutorialDone(bool done) { store().setBoolForKey(kTutorial, done); }
bool UserData::hasHouseTutorialDone() const { return store().getBoolForKey(kHouseTutorial, false); }
void UserData::setHouseTutorialDone(bool done) { store().setBoolForKey(kHouseTutorial, done); }
// The flag is stored the other way round from its key: true under kSound means silent, and true
// under kNotification means notifications are off. A missing key therefore leaves both sound and
// notifications on.
bool UserData::isSilence() const { return store().getBoolForKey(kSound, false); }
void UserData::setSilence(bool silence) { store().setBoolForKey(kSound, silence); }
bool UserData::isNotificationDisable() const { return store().getBoolForKey(kNotification, false); }
void UserData::setNotificationDisable(bool disable) { store().setBoolForKey(kNotification, disable); }
int UserData::getThemeId() const { return store().getIntegerForKey(kTheme, 0); }
void UserData::setThemeId(int themeId) { store().setIntegerForKey(kTheme, themeId); }
int UserData::getHouseThemeId() const { return store().getIntegerForKey(kHouseTheme, 0); }
void UserData::setHouseThemeId(int themeId) { store().setIntegerForKey(kHouseTheme, themeId); }
bool UserData::hasReviewDone() const { return store().getBoolForKey(kReview, false); }
void UserData::setReviewDone(bool done) { store().setBoolForKey(kReview, done); }
int UserData::getLoginDays() const { return store().getIntegerForKey(kLoginDay, 0); }
void UserData::setLoginDays(int days) { store().setIntegerForKey(kLoginDay, days); }
long UserData::getTimeForShopVideoAd() const { return readTime(kShopVideoAdTime); }
void UserData::setTimeForShopVideoAd(long time) { writeTime(kShopVideoAdTime, time); }
long UserData::getUpdateTimeForHouse() const { return readTime(kHouseTime); }
void UserData::setUpdateTimeForHouse(long time) { writeTime(kHouseTime, time); }
int UserData::getNewsVersion() const { return store().getIntegerForKey(kNewsVersion, 0); }
void UserData::setNewsVersion(int version) { store().setIntegerForKey(kNewsVersion, version); }
std::string UserData::getDataTransferId() const { return store().getStringForKey(kTransferId, ""); }
void UserData::setDataTransferId(const std::string& id) { store().setStringForKey(kTransferId, id); }
std::string UserData::getDataTransferCode() const { return store().getStringForKey(kTransferCode, ""); }
void UserData::setDataTransferCode(const std::string& code) { store().setStringForKey(kTransferCode, code); }

int UserData::getSeedIdForField(int field) const { return store().getIntegerForKey(fieldKey(field, "seed"), 0); }
void UserData::setSeedIdForField(int field, int seedId) { store().setIntegerForKey(fieldKey(field, "seed"), seedId); }
int UserData::getCatIdForField(int field) const { return store().getIntegerForKey(fieldKey(field, "cat"), 0); }
void UserData::setCatIdForField(int field, int catId) { store().setIntegerForKey(fieldKey(field, "cat"), catId); }

int UserData::getAtmosphereForField(int field) const
{
    return store().getIntegerForKey(fieldKey(field, "atmosphere"), 0);
}

void UserData::setAtmosphereForField(int field, int atmosphere)
{
    store().setIntegerForKey(fieldKey(field, "atmosphere"), atmosphere);
}

long UserData::getUpdateTimeForField(int field) const { return readTime(fieldKey(field, "update_time")); }
void UserData::setUpdateTimeForField(int field, long time) { writeTime(fieldKey(field, "update_time"), time); }
long UserData::getGrowthFinishedTime(int field) const { return readTime(fieldKey(field, "finished_time")); }
void UserData::setGrowthFinishedTime(int field, long time) { writeTime(fieldKey(field, "finished_time"), time); }
int UserData::getFriendId(int field) const { return store().getIntegerForKey(fieldKey(field, "friend_id"), 0); }
void UserData::setFriendId(int field, int friendId) { store().setIntegerForKey(fieldKey(field, "friend_id"), friendId); }
bool UserData::hasFriend(int field) const { return getFriendId(field) > 0; }
long UserData::getFriendComingTime(int field) const { return readTime(fieldKey(field, "friend_coming_time")); }

void UserData::setFriendComingTime(int field, long time)
{
    writeTime(fieldKey(field, "friend_coming_time"), time);
}

int UserData::getFriendStayingSeconds(int field) const
{
    return store().getIntegerForKey(fieldKey(field, "friend_staying_seconds"), 0);
}

void UserData::setFriendStayingSeconds(int field, int seconds)
{
    store().setIntegerForKey(fieldKey(field, "friend_staying_seconds"), seconds);
}

// Hands the clearing over to the main-thread tasks, so a caller must not count on the field being
// empty when this returns. clearFieldData() does the same work directly.
void UserData::resetFieldData(int field)
{
    engine::MainThreadTasks::getInstance().post([this, field] { clearFieldData(field); });
}

// Clears the seed together with the catch and starts the field's clock at the present moment. One
// transaction spans the writes, including those of forgetFieldCatch(), so that a field is not
// saved without its seed but with its old cat. The atmosphere is kept.
void UserData::clearFieldData(int field)
{
    engine::KeyValueStore::Transaction clearing(store());
    setSeedIdForField(field, 0);
    forgetFieldCatch(field);
    setUpdateTimeForField(field, static_cast<long>(engine::Clock::getInstance().now()));
    clearing.commit();
}

// Forgets the cat, its finishing time and the visiting friend, but leaves the seed, the atmosphere
// and the update time, so the field stays planted. The friend id of 0 is what makes hasFriend()
// false; the coming time and the stay go with it so that they cannot be applied to a later
// visitor.
void UserData::forgetFieldCatch(int field)
{
    engine::KeyValueStore::Transaction forgetting(store());
    setCatIdForField(field, 0);
    setGrowthFinishedTime(field, 0);
    setFriendId(field, 0);
    setFriendComingTime(field, 0);
    setFriendStayingSeconds(field, 0);
    forgetting.commit();
}

int UserData::getCatCropNumber(int catId) const { return store().getIntegerForKey(cropKey(catId), 0); }

void UserData::addCatCropNumber(int catId, int n)
{
    // A count brought in from elsewhere may already stand at the top of the int range.
    const long long count = static_cast<long long>(getCatCropNumber(catId)) + n;
    // With 2147483647 saved and n = 1, the sum 2147483648 still fits the long long and is cut back
    // to 2147483647 instead of wrapping to a negative count.
    store().setIntegerForKey(cropKey(catId), static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX)));
}

// Not const, because the first read of a cat without a valid level writes level 1 to the save. A
// saved 0 or negative level is repaired the same way, so callers can rely on getting 1 or more.
int UserData::getCatLevel(int catId)
{
    const int level = store().getIntegerForKey(catKey(catId, "level"), 0);
    if (level >= 1)
        return level;
    store().setIntegerForKey(catKey(catId, "level"), 1);
    return 1;
}

void UserData::setCatLevel(int catId, int level) { store().setIntegerForKey(catKey(catId, "level"), level); }
int UserData::getCatExp(int catId) const { return store().getIntegerForKey(catKey(catId, "exp"), 0); }
void UserData::setCatExp(int catId, int exp) { store().setIntegerForKey(catKey(catId, "exp"), exp); }
long UserData::getCatAteTime(int catId) const { return readTime(catKey(catId, "ate_time")); }
void UserData::setCatAteTime(int catId, long time) { writeTime(catKey(catId, "ate_time"), time); }
std::string UserData::getBestShot(int catId) const { return store().getStringForKey(catKey(catId, "best"), ""); }
void UserData::setBestShot(int catId, const std::string& name) { store().setStringForKey(catKey(catId, "best"), name); }

int UserData::getFriendNumber(int friendId) const { return store().getIntegerForKey(friendKey(friendId, "number"), 0); }

void UserData::setFriendNumber(int friendId, int number)
{
    store().setIntegerForKey(friendKey(friendId, "number"), number);
}

void UserData::addFriend(int friendId) { setFriendNumber(friendId, getFriendNumber(friendId) + 1); }
bool UserData::hasFriendCame(int friendId) const { return store().getBoolForKey(friendKey(friendId, "came"), false); }
void UserData::setFriendCame(int friendId, bool came) { store().setBoolForKey(friendKey(friendId, "came"), came); }

bool UserData::isFavoriteFoodKnew(int friendId, int itemId) const
{
    return store().getBoolForKey(favoriteFoodKey(friendId, itemId), false);
}

void UserData::setFavoriteFoodKnew(int friendId, int itemId)
{
    store().setBoolForKey(favoriteFoodKey(friendId, itemId), true);
}

bool UserData::didItemCheck(int itemId) const
{
    return store().getBoolForKey(itemCheckedKey(itemId), false);
}

void UserData::setItemChecked(int itemId)
{
    // The check saves a write when the item is already marked, as screens may report the same item
    // again and again.
    if (!didItemCheck(itemId))
        store().setBoolForKey(itemCheckedKey(itemId), true);
}

bool UserData::hasLoginBonusGot(const std::string& date) const
{
    return store().getBoolForKey(loginBonusKey(date), false);
}

void UserData::setLoginBonusGot(const std::string& date) { store().setBoolForKey(loginBonusKey(date), true); }

// A failed read is logged and counts as 0, so callers cannot tell it from an empty balance.
// Purchases and feedings are thereby refused when the store does not answer.
int UserData::balanceOf(const std::string& itemId)
{
    const store::StoreResult result = store::StoreInventory::getInstance().balance(itemId);
    if (!result.ok()) {
        engine::log("userdata: no balance for %s: %s", itemId.c_str(), store::toString(result.error));
        return 0;
    }
    return result.balance;
}

// One entry for both directions: a positive n is given, a negative one taken, 0 does not reach the
// store. A refusal is only logged, so code that must know the outcome calls the inventory itself,
// as buyItem() does for its payment.
void UserData::addToStore(const std::string& itemId, int n)
{
    if (n == 0)
        return;
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    // -INT_MIN does not fit an int: take the most that can be taken at once.
    const store::StoreResult result = n > 0 ? inventory.give(itemId, n) : inventory.take(itemId, n == INT_MIN ? INT_MAX : -n);
    if (!result.ok())
        engine::log("userdata: could not add %d to %s: %s", n, itemId.c_str(), store::toString(result.error));
}

int UserData::getSilver() const { return balanceOf(kSilverItemId); }
void UserData::addSilver(int n) { addToStore(kSilverItemId, n); }
// Pays silver and gold in one call under one receipt, so they share its outcome. Amounts of 0 or
// less are dropped; if nothing remains the answer is true and the receipt stays unused. False
// covers both a refusal by the store and a receipt that was paid before, so it does not mean that
// the player lacks the fish.
bool UserData::payOnce(int silver, int gold, const std::string& receipt)
{
    std::vector<std::pair<std::string, int>> gifts;
    if (silver > 0)
        gifts.emplace_back(kSilverItemId, silver);
    if (gold > 0)
        gifts.emplace_back(kGoldItemId, gold);
    if (gifts.empty())
        return true;
    bool alreadyGiven = false;
    const store::StoreResult result = store::StoreInventory::getInstance().giveOnce(gifts, receipt, alreadyGiven);
    if (!result.ok())
        engine::log("userdata: could not pay %d silver and %d gold: %s", silver, gold, store::toString(result.error));
    else if (alreadyGiven)
        engine::log("userdata: %s was paid before; not paying it again", receipt.c_str());
    return result.ok() && !alreadyGiven;
}

void UserData::addLandingPayment(const std::string& receipt, int silver, int gold)
{
    owePayment(receipt, silver, gold);
}

// Appends one payment to the text list that settleLandingPayments() reads: "a" with 100 silver,
// then "b" with 3 gold, gives "a,100,0;b,0,3". A receipt must not contain a comma or a semicolon,
// or it would be split apart on reading. A negative amount beside a positive one is written as 0.
void UserData::owePayment(const std::string& receipt, int silver, int gold)
{
    if (silver <= 0 && gold <= 0)
        return;
    std::string owed = store().getStringForKey(kLandingPayments, "");
    owed += (owed.empty() ? "" : ";") + receipt + "," + std::to_string(std::max(silver, 0)) + "," +
            std::to_string(std::max(gold, 0));
    store().setStringForKey(kLandingPayments, owed);
}

// Moves the owed fish from the save into the inventory. While silver is undeclared the list stays
// untouched for a later call. Calling this again is harmless for entries already paid, because
// payOnce() checks each entry's own receipt.
void UserData::settleLandingPayments()
{
    const std::string owed = store().getStringForKey(kLandingPayments, "");
    if (owed.empty())
        return;
    if (!store::StoreInventory::getInstance().isDeclared(kSilverItemId)) {
        engine::log("userdata: the store's assets are not declared yet; the landing fish wait");
        return;
    }
    for (const std::string& payment : split(owed, ';')) {
        const std::vector<std::string> parts = split(payment, ',');
        // An entry needs exactly a receipt and two amounts. Without a receipt a repeated payment
        // could not be recognised, so such an entry is skipped while the rest of the list goes on.
        if (parts.size() != 3 || parts[0].empty()) {
            engine::log("userdata: skipping an unreadable landing payment \"%s\"", payment.c_str());
            continue;
        }
        payOnce(std::atoi(parts[1].c_str()), std::atoi(parts[2].c_str()), parts[0]);
    }
    // Removed after the loop: if the run ends midway, the whole list is gone through again and the
    // receipts stop the entries that were already paid.
    store().deleteValueForKey(kLandingPayments);
}

// First half of feeding a friend: notes the feeding in the save, then takes one food from the
// inventory. True means that the food is gone and the note still stands; the caller then has to
// save the friend's draw and call endFeeding(). False means that this call took no food.
bool UserData::beginFeeding(int fieldTag, int friendId, int foodId)
{
    if (foodId < 1 || getItemNumber(foodId) < 1)
        return false;
    // The clock and the count of feedings keep the receipts apart, also across saves started
    // afresh on the same store.
    const int number = store().getIntegerForKey(kFeedingNumber, 0) + 1;
    // The parts are joined with colons because settleFeeding() splits the note at the comma: clock
    // 1000, feeding 8, field 2, friend 5 and food 3 give "feeding:1000:8:2:5,3", which splits into
    // the receipt and the food id.
    const std::string receipt = "feeding:" + std::to_string(static_cast<long long>(engine::Clock::getInstance().now())) +
                                ":" + std::to_string(number) + ":" + std::to_string(fieldTag) + ":" +
                                std::to_string(friendId);
    {
        engine::KeyValueStore::Transaction noting;
        store().setIntegerForKey(kFeedingNumber, number);
        store().setStringForKey(kFriendFeeding, receipt + "," + std::to_string(foodId));
        // The note has to be saved before the food is taken. In the other order, a run ending in
        // between would leave the food gone with nothing to tell settleFeeding() about it.
        if (!noting.commit()) {
            engine::log("userdata: the feeding could not be saved; the food stays");
            return false;
        }
    }
    engine::KillPoint::reach("feeding");
    bool alreadyTaken = false;
    const store::StoreResult taken = store::StoreInventory::getInstance().takeOnce(goodItemId(foodId), 1, receipt, alreadyTaken);
    if (!taken.ok() || alreadyTaken) {
        engine::log("userdata: could not take food %d for the friend: %s", foodId,
                    alreadyTaken ? "its receipt was used before" : store::toString(taken.error));
        // This call took nothing, so the note must go. With a receipt that was used before, a note
        // left standing would make settleFeeding() give back a food that this feeding did not
        // take.
        store().deleteValueForKey(kFriendFeeding);
        return false;
    }
    engine::KillPoint::reach("feeding-taken");
    return true;
}

// Second half of a feeding, due once the draw is saved. As long as the note exists,
// settleFeeding() treats the feeding as unfinished and returns the food.
void UserData::endFeeding() { store().deleteValueForKey(kFriendFeeding); }

// Undoes a feeding that was begun but not ended. The note names the receipt and the food, and the
// inventory tells whether the food was really taken: with the receipt it is given back, without it
// the note is just dropped. The note survives while the good is undeclared or the store refuses,
// so that a later call can try again.
void UserData::settleFeeding()
{
    const std::string noted = store().getStringForKey(kFriendFeeding, "");
    if (noted.empty())
        return;
    const std::vector<std::string> parts = split(noted, ',');
    // atoi() yields 0 for text without a leading number, so a bad food id and a wrong number of
    // parts both end in the branch for unreadable notes.
    const int foodId = parts.size() == 2 ? std::atoi(parts[1].c_str()) : 0;
    if (parts.size() != 2 || parts[0].empty() || foodId < 1) {
        engine::log("userdata: forgetting an unreadable feeding \"%s\"", noted.c_str());
        endFeeding();
        return;
    }
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    if (!inventory.isDeclared(goodItemId(foodId))) {
        engine::log("userdata: the store's assets are not declared yet; the unfinished feeding waits");
        return;
    }
    // Without the receipt the store never took the food: there is nothing to give back.
    if (inventory.hasReceipt(parts[0])) {
        bool alreadyGiven = false;
        // The return has a receipt of its own, the taking's with ":back" added. If the run ends
        // before the note is deleted, the next attempt finds that receipt and does not give a
        // second food.
        const store::StoreResult back = inventory.giveOnce({{goodItemId(foodId), 1}}, parts[0] + ":back", alreadyGiven);
        if (!back.ok()) {
            engine::log("userdata: the food of an unfinished feeding could not be given back (%s); it waits",
                        store::toString(back.error));
            return;
        }
        engine::log("userdata: a feeding was cut off before the friend's draw; its food %d is back", foodId);
    }
    endFeeding();
}

int UserData::getGold() const { return balanceOf(kGoldItemId); }
void UserData::addGold(int n) { addToStore(kGoldItemId, n); }

int UserData::getItemNumber(int itemId) const
{
    if (itemId <= 0)
        return 0;
    return balanceOf(goodItemId(itemId));
}

void UserData::addItemNumber(int itemId, int n)
{
    if (itemId <= 0)
        return;
    addToStore(goodItemId(itemId), n);
}

// Buys count pieces in four steps: check the numbers, check what may be spent, take the payment,
// give the goods. False means that the purchase did not go through; a payment already taken is
// then handed back through addToStore().
bool UserData::buyItem(const engine::VariantMap& item, int count, bool)
{
    const int itemId = engine::lookup(item, "id").asInt();
    // Multiplied as long long: 1500000000 times 2 is 3000000000, which the check below can refuse,
    // whereas the product of two ints would overflow before any check.
    const long long price = static_cast<long long>(engine::lookup(item, "price").asInt()) * count;
    // A count below 1 or a total (price, or the silver of item 11) beyond the int range the store
    // keeps is refused before anything is taken.
    const long long silverFromBags = static_cast<long long>(kSilverPerBag) * count;
    if (count < 1 || price < 0 || price > INT_MAX || (itemId == kSilverBagItemId && silverFromBags > INT_MAX)) {
        engine::log("userdata: refusing to buy %d of item %d at %lld", count, itemId, price);
        return false;
    }
    const bool paidInGold = engine::lookup(item, "need_purchase").asBool();
    const char* currency = paidInGold ? kGoldItemId : kSilverItemId;
    // Compared with what the landing queue leaves spendable rather than with the plain balance, so
    // the purchase can be turned down although the store itself holds enough.
    const int available = paidInGold ? getGoldExceptLandingQueue() : getSilverExceptLandingQueue();
    if (available < price)
        return false;

    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    // A price of 0 skips both the payment here and the refund below, so the two stay a matching
    // pair.
    if (price > 0) {
        const store::StoreResult paid = inventory.take(currency, static_cast<int>(price));
        if (!paid.ok()) {
            engine::log("userdata: buying item %d: the store refused the payment: %s", itemId,
                        store::toString(paid.error));
            return false;
        }
    }
    // Item 11 turns into silver fish instead of a good. Either way, what the store refuses to
    // give (a balance that would leave the int range, an undeclared good) is paid back, so the
    // fish are never taken for nothing.
    const bool isSilverBag = itemId == kSilverBagItemId;
    // For item 11 the currency is given directly: 3 bags yield 3 times kSilverPerBag. The cast is
    // in range because the first check refused larger totals for this item.
    const store::StoreResult got = isSilverBag ? inventory.give(kSilverItemId, static_cast<int>(silverFromBags))
                                               : inventory.give(goodItemId(itemId), count);
    if (!got.ok()) {
        engine::log("userdata: buying item %d: the store refused to give %s (%s); refunding", itemId,
                    isSilverBag ? "the silver fish" : "the goods", store::toString(got.error));
        if (price > 0)
            addToStore(currency, static_cast<int>(price));
        return false;
    }
    return true;
}

// Reads the inventory and decodes the saved queue on each call, so the figure follows both without
// a cache to refresh. The member pointer selects which amount of a landing counts; the gold
// version differs in nothing else.
int UserData::getSilverExceptLandingQueue() const
{
    return getLandingQueue().spendableExcept(getSilver(), &LandingEntry::gotSilver);
}

int UserData::getGoldExceptLandingQueue() const
{
    return getLandingQueue().spendableExcept(getGold(), &LandingEntry::gotGold);
}

void UserData::setLandingQueue(const LandingQueue& queue)
{
    store().setStringForKey(kLandingQueue, LandingQueueCodec::encodeQueue(queue));
}

LandingQueue UserData::getLandingQueue() const
{
    return LandingQueueCodec::decodeQueue(store().getStringForKey(kLandingQueue, ""));
}

// Reads before it empties. Afterwards the returned queue is the sole holder of the entries, so the
// caller has to deal with them or save them again. The tag queue is separate and stays as it is.
LandingQueue UserData::popLandingQueue()
{
    LandingQueue queue = getLandingQueue();
    resetLandingQueue();
    return queue;
}

void UserData::resetLandingQueue() { store().setStringForKey(kLandingQueue, ""); }

void UserData::setLandingTagQueue(const std::vector<int>& tags)
{
    store().setStringForKey(kLandingTagQueue, LandingQueueCodec::encodeTags(tags));
}

std::vector<int> UserData::getLandingTagQueue() const
{
    return LandingQueueCodec::decodeTags(store().getStringForKey(kLandingTagQueue, ""));
}

void UserData::resetLandingTagQueue() { store().setStringForKey(kLandingTagQueue, ""); }

std::vector<std::string> UserData::split(const std::string& text, char separator)
{
    return IdList::split(text, separator);
}

// Lists the seed of each planted field in field order, skipping empty fields. The numbers are cat
// ids, which is how getIdleCats() uses them, and a seed planted in two fields appears twice.
std::vector<int> UserData::getFishingCats() const
{
    std::vector<int> seeds;
    for (int field = 1; field <= kFieldCount; ++field) {
        const int seed = getSeedIdForField(field);
        if (seed > 0)
            seeds.push_back(seed);
    }
    return seeds;
}

// Lists the cats that can be planted now: caught often enough and not in a field. They follow the
// order of the game's cat table, each with number 1.
engine::VariantList UserData::getIdleCats() const
{
    const std::vector<int> planted = getFishingCats();
    engine::VariantList idle;
    for (const engine::Variant& cat : GameData::getInstance()->getCats()) {
        const engine::VariantMap& record = cat.asMap();
        const int id = engine::lookup(record, "id").asInt();
        // A cat becomes available on reaching its need_intimacy: with a need of 3, a crop number
        // of 2 is passed over and 3 is accepted.
        if (getCatCropNumber(id) < engine::lookup(record, "need_intimacy").asInt())
            continue;
        if (std::find(planted.begin(), planted.end(), id) != planted.end())
            continue;
        idle.emplace_back(engine::VariantMap{{"id", id}, {"number", 1}});
    }
    // Keeps the player from being stuck: with no field planted and no cat qualified, the starter
    // cat is offered regardless of its crop number. If something is planted, the list may be
    // empty.
    if (planted.empty() && idle.empty())
        idle.emplace_back(engine::VariantMap{{"id", kStarterCatId}, {"number", 1}});
    return idle;
}

// Builds the house's slots from the whole cat table, caught or not; the crop number in each slot
// tells the two apart. A short table is filled up to kMinHouseSlotCount.
engine::VariantList UserData::getHouseCats() const
{
    // Deepest first; a cat goes before the earlier-listed cats of its own depth.
    std::vector<engine::VariantMap> sorted;
    for (const engine::Variant& cat : GameData::getInstance()->getCats()) {
        const int depth = engine::lookup(cat.asMap(), "depth").asInt();
        // Finds the first cat that is no deeper and inserts before it. Cats a, b, c with depths 2,
        // 5, 2 come out as b, c, a: the later c lands ahead of a.
        auto place = std::find_if(sorted.begin(), sorted.end(), [depth](const engine::VariantMap& other) {
            return engine::lookup(other, "depth").asInt() <= depth;
        });
        sorted.insert(place, cat.asMap());
    }
    // Every cat of the table has its slot (a cut list would leave the shallowest cats out of
    // the house however often they were caught).
    const int count = std::max(kMinHouseSlotCount, static_cast<int>(sorted.size()));
    engine::VariantList slots;
    for (int i = 0; i < count; ++i) {
        // Slots past the end of the table carry cat id 0, which marks them as empty.
        const int catId = i < static_cast<int>(sorted.size()) ? engine::lookup(sorted[i], "id").asInt() : 0;
        slots.emplace_back(engine::VariantMap{{"cat_id", catId}, {"crop_num", getCatCropNumber(catId)}});
    }
    return slots;
}

bool UserData::isSeedExist() const { return !getFishingCats().empty(); }
// Gives the same answer as isSeedExist(): one planted field is enough, and growth times are not
// looked at.
bool UserData::isSeedWillGrow() const { return !getFishingCats().empty(); }

std::vector<int> UserData::readIds(const std::string& key) const
{
    return IdList::parseIds(store().getStringForKey(key, ""));
}

void UserData::writeIds(const std::string& key, const std::vector<int>& ids)
{
    store().setStringForKey(key, IdList::joinIds(ids));
}

// Removes a single occurrence. The add methods append without looking for duplicates, so an id
// that was added twice stays listed until it is removed twice. An unknown id leaves the list with
// the same ids.
void UserData::removeFirstId(const std::string& key, int id)
{
    std::vector<int> ids = readIds(key);
    if (const auto found = std::find(ids.begin(), ids.end(), id); found != ids.end())
        ids.erase(found);
    writeIds(key, ids);
}

std::vector<int> UserData::getNewFriendlyCats() const { return readIds(kNewFriendlyCats); }

void UserData::addNewFriendlyCat(int catId)
{
    std::vector<int> ids = readIds(kNewFriendlyCats);
    ids.push_back(catId);
    writeIds(kNewFriendlyCats, ids);
}

void UserData::removeNewFriendlyCat(int catId) { removeFirstId(kNewFriendlyCats, catId); }
std::vector<int> UserData::getNewcomers() const { return readIds(kHouseNewcomers); }

void UserData::addNewcomer(int catId)
{
    std::vector<int> ids = readIds(kHouseNewcomers);
    ids.push_back(catId);
    writeIds(kHouseNewcomers, ids);
}

void UserData::removeNewcomer(int catId) { removeFirstId(kHouseNewcomers, catId); }
std::vector<int> UserData::getPresentFieldThemeIds() const { return readIds(kPresentFieldThemeIds); }

void UserData::addPresentFieldThemeIds(int themeId)
{
    std::vector<int> ids = readIds(kPresentFieldThemeIds);
    ids.push_back(themeId);
    writeIds(kPresentFieldThemeIds, ids);
}

bool UserData::isPresentFieldThemeVisible(int themeId) const
{
    const std::vector<int> ids = getPresentFieldThemeIds();
    return std::find(ids.begin(), ids.end(), themeId) != ids.end();
}

// Returns the names as saved, in album order and without checking them. Whoever builds a path from
// one has to pass it through isBareFileName() first, as getPhotoName() and deletePhoto() do.
std::vector<std::string> UserData::getPhotos(int catId) const
{
    return split(store().getStringForKey(albumKey(catId), ""), ',');
}

// Adds a photo to the end of the album, keeping just the part after the last slash or backslash:
// "shots/cat1.png" is saved as "cat1.png". False, with nothing written, when no name remains or
// the album is full; older photos are not pushed out. As the album is comma-separated text, a name
// must not contain a comma.
bool UserData::savePhotoData(int catId, const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.empty())
        return false;
    const std::string album = store().getStringForKey(albumKey(catId), "");
    if (split(album, ',').size() >= static_cast<std::size_t>(kAlbumCapacity))
        return false;
    store().setStringForKey(albumKey(catId), album.empty() ? name : album + "," + name);
    return true;
}

// Replaces the album with the first kAlbumCapacity names. Names beyond that are dropped from the
// list, while their files are not touched.
void UserData::savePhotos(int catId, const std::vector<std::string>& names)
{
    const std::size_t kept = std::min(names.size(), static_cast<std::size_t>(kAlbumCapacity));
    store().setStringForKey(albumKey(catId), IdList::join({names.begin(), names.begin() + kept}));
}

// Prefers the best shot, then takes the first album photo whose file exists, and returns an empty
// text when none does. isBest may be null; it is written only when the best shot is found, so the
// caller has to set it to false beforehand.
std::string UserData::getPhotoName(int catId, bool* isBest) const
{
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string directory = files.getWritablePath();
    const std::string best = getBestShot(catId);
    if (isBareFileName(best) && files.isFileExist(directory + best)) {
        if (isBest)
            *isBest = true;
        return directory + best;
    }
    for (const std::string& name : getPhotos(catId)) {
        if (isBareFileName(name) && files.isFileExist(directory + name))
            return directory + name;
    }
    return {};
}

// A photo name from the save (or from an imported save) is only ever a bare file name: one that
// would lead out of the writable directory is never opened, copied or deleted.
bool UserData::isBareFileName(const std::string& name)
{
    // Both separators are refused on every platform, because a save can come from a device that
    // uses the other one. "." and ".." contain neither and need their own test.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Takes the name out of the album and clears the best shot if it pointed there, then deletes the
// file. The save is tidied before the name is checked, so an entry that is no bare file name can
// still be removed from the album while no file is touched.
void UserData::deletePhoto(int catId, const std::string& name)
{
    std::vector<std::string> photos = getPhotos(catId);
    if (const auto found = std::find(photos.begin(), photos.end(), name); found != photos.end())
        photos.erase(found);
    savePhotos(catId, photos);
    if (getBestShot(catId) == name)
        setBestShot(catId, "");
    if (!isBareFileName(name)) {
        engine::log("userdata: not deleting photo \"%s\" of cat %d: not a bare file name", name.c_str(), catId);
        return;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.removeFile(files.getWritablePath() + name);
}

std::string UserData::exportData()
{
    return SaveBackup::write(*this, engine::FileUtils::getInstance().getWritablePath());
}

bool UserData::importData(const std::string& json)
{
    return SaveDocument::apply(*this, json);
}

bool UserData::zip(const std::string& directory, const std::string& archive)
{
    zipper::Zipper writer(archive);
    const bool added = writer.add(directory, zipper::Zipper::Better);
    // The central directory is written last: an archive without it holds nothing for a reader.
    const bool closed = writer.close();
    // Both results are collected before they are combined; calling close() inside the && would
    // skip it after a failed add().
    return added && closed;
}

bool UserData::unzip(const std::string& archive, const std::string& destination, const std::string& password)
{
    zipper::Unzipper reader(archive, password);
    const bool extracted = reader.extract(destination);
    // Closed whether or not the extraction worked, with the result kept from before.
    reader.close();
    return extracted;
}

} // namespace tama
