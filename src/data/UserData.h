#pragma once

#include "data/LandingQueue.h"

#include <engine/core/Ref.h>
#include <engine/core/Variant.h>

#include <string>
#include <vector>

namespace tama {

// The player's progress. Every value lives in the engine's persistent key-value store under a
// fixed key (written through at every change), except the silver and gold fish and the item
// counts, which the billing store's inventory keeps ("currency_silver", "currency_gold",
// "item_<id>"). Five keys begin with the byte 0x08 ("\bfishing_spot", "\blanding_queue",
// "\blanding_tag_queue", "\bhouse_newcomers", "\bnew_friendly_cats"); saved data depends on
// those exact bytes. Times are seconds since the epoch kept as decimal text.
//
// Besides plain reads and writes it answers questions that combine the save with the master
// data (owned foods, seeds on offer, the house population), keeps the small id lists and the
// per-cat photo albums (file names; the photos lie in the writable directory) and a few
// in-memory flags of the run. Created on first use by getInstance(), which gives the first-run
// grant; lives until the process ends. Main thread only.
class UserData : public engine::Ref {
public:
    static constexpr int kFieldCount = 6;
    // The house list has a slot for every cat of the table, and never fewer than this.
    static constexpr int kMinHouseSlotCount = 42;
    static constexpr int kAlbumCapacity = 30;
    static constexpr int kStarterCatId = 3;
    // The item that turns gold fish into silver fish inside buyItem.
    static constexpr int kSilverBagItemId = 11;
    static constexpr int kSilverPerBag = 3000;

    static UserData* getInstance();

    ~UserData() override;

    // The first-run grant: 1000 silver fish and 5 of item 3 once per store inventory (against a
    // receipt the inventory keeps, so a save that cannot be opened and so looks new every start
    // is not paid again), one catch of cat 3 once per save, then "init" is set. A save with
    // "init" set records the receipt in an inventory without one. Waits (without setting "init")
    // while the store inventory has not been given its asset declarations or cannot pay, so the
    // grant is never lost. Always true.
    virtual bool init();

    // In-memory flags of the run (never saved).
    virtual int getSelectedAlbumCatId() const;
    virtual void setSelectedAlbumCatId(int catId);
    virtual int getSelectedEcologyCatId() const;
    virtual void setSelectedEcologyCatId(int catId);
    virtual int getSelectedEcologyFriendId() const;
    virtual void setSelectedEcologyFriendId(int friendId);
    virtual bool getNeedFood() const;
    virtual void setNeedFood(bool needFood);
    virtual bool getShowHouseAd() const;
    virtual void setShowHouseAd(bool show);
    // Owned foods: {"id": item id, "number": count} for every food (item type 1) with a count
    // above 0, in table order.
    virtual engine::VariantList getFoods() const;
    // 1 Japanese, 2 Traditional Chinese, 3 Simplified Chinese; read once from "language_code"
    // (default 1) and cached.
    virtual int getLanguageCode();
    // Values below 1 are ignored.
    virtual void setLanguageCode(int code);
    // The language at launch: a forced code (a command-line choice, 1 to 4) is saved as it is;
    // otherwise, on a first start only (a save that holds neither "language_code" nor the
    // first-run mark), the desktop's language is saved at once, so later starts keep it whatever
    // the locale says then. A save of an earlier start keeps its language. 0 means none given.
    void chooseStartLanguage(int forcedCode, int desktopCode);
    virtual bool getLogin() const;
    virtual void setLogin(bool login);
    virtual int getDataRestoreState() const;
    virtual void setDataRestoreState(int state);
    virtual bool getIsFromSecond() const;
    virtual void setIsFromSecond(bool fromSecond);

    // Back to the in-memory state of a fresh process (flags zero, language cache empty); the
    // saved values are untouched. For a relaunch inside one process (tests, the headless runner).
    void resetRunState();

    std::string getAppVersion() const;
    void setAppVersion(const std::string& version);
    // A stored 0 reads as spot 1.
    int getFishingSpot() const;
    void setFishingSpot(int spotId);
    bool hasTutorialDone() const;
    void setTutorialDone(bool done = true);
    bool hasHouseTutorialDone() const;
    void setHouseTutorialDone(bool done = true);
    // True means sound is off.
    bool isSilence() const;
    void setSilence(bool silence);
    bool isNotificationDisable() const;
    void setNotificationDisable(bool disable);
    int getThemeId() const;
    void setThemeId(int themeId);
    int getHouseThemeId() const;
    void setHouseThemeId(int themeId);
    bool hasReviewDone() const;
    void setReviewDone(bool done = true);
    int getLoginDays() const;
    void setLoginDays(int days);
    long getTimeForShopVideoAd() const;
    void setTimeForShopVideoAd(long time);
    long getUpdateTimeForHouse() const;
    void setUpdateTimeForHouse(long time);
    int getNewsVersion() const;
    void setNewsVersion(int version);
    std::string getDataTransferId() const;
    void setDataTransferId(const std::string& id);
    std::string getDataTransferCode() const;
    void setDataTransferCode(const std::string& code);

    // Fields 1 to 6.
    int getSeedIdForField(int field) const;
    void setSeedIdForField(int field, int seedId);
    int getCatIdForField(int field) const;
    void setCatIdForField(int field, int catId);
    int getAtmosphereForField(int field) const;
    void setAtmosphereForField(int field, int atmosphere);
    long getUpdateTimeForField(int field) const;
    void setUpdateTimeForField(int field, long time);
    long getGrowthFinishedTime(int field) const;
    void setGrowthFinishedTime(int field, long time);
    int getFriendId(int field) const;
    void setFriendId(int field, int friendId);
    bool hasFriend(int field) const;
    long getFriendComingTime(int field) const;
    void setFriendComingTime(int field, long time);
    int getFriendStayingSeconds(int field) const;
    void setFriendStayingSeconds(int field, int seconds);
    // Clears the field's seed, cat, growth time and friend and stamps its update time with the
    // current time, in a task queued for the main thread (engine::MainThreadTasks, which the
    // director runs): it takes effect at the start of the next step, before the next frame, not
    // at once. The atmosphere stays.
    void resetFieldData(int field);
    // The same clearing at once, as one save transaction (joining one that is open).
    void clearFieldData(int field);
    // Forgets the field's last catch: its cat, growth finished time and friend (a new seed
    // begins a new catch). Joins an open save transaction.
    void forgetFieldCatch(int field);

    // Per cat.
    int getCatCropNumber(int catId) const;
    void addCatCropNumber(int catId, int n);
    // A stored level below 1 is replaced by 1 (and written back).
    int getCatLevel(int catId);
    void setCatLevel(int catId, int level);
    int getCatExp(int catId) const;
    void setCatExp(int catId, int exp);
    long getCatAteTime(int catId) const;
    void setCatAteTime(int catId, long time);
    std::string getBestShot(int catId) const;
    void setBestShot(int catId, const std::string& name);

    // Per friend.
    int getFriendNumber(int friendId) const;
    void setFriendNumber(int friendId, int number);
    void addFriend(int friendId);
    bool hasFriendCame(int friendId) const;
    void setFriendCame(int friendId, bool came = true);
    bool isFavoriteFoodKnew(int friendId, int itemId) const;
    void setFavoriteFoodKnew(int friendId, int itemId);

    // Per item and per server date ("YYYYMMDD").
    bool didItemCheck(int itemId) const;
    // Writes only while the flag is still false.
    void setItemChecked(int itemId);
    bool hasLoginBonusGot(const std::string& date) const;
    void setLoginBonusGot(const std::string& date);

    // Balances in the store inventory. add*(n): n > 0 gives, n < 0 takes, 0 does nothing; a
    // refusal of the store is logged and otherwise ignored.
    int getSilver() const;
    void addSilver(int n);
    // Pays silver and gold (either may be 0) once per receipt, in one store transaction: a run
    // that is killed after paying and pays the same thing again after the restart pays nothing
    // the second time. False when the receipt had been paid (or the store refused).
    bool payOnce(int silver, int gold, const std::string& receipt);
    // The fish a landing earned, owed until settleLandingPayments pays them: written with the
    // landing in its save transaction ("landing_payments"), so that the landing and its fish
    // cannot part in a crash, since the billing store is a database of its own.
    void addLandingPayment(const std::string& receipt, int silver, int gold);
    // The same for any other payment whose reason is saved with it (the version bonus with the
    // saved version, a video's gold with its time): written inside the caller's transaction, it
    // is paid by the next settleLandingPayments, once per receipt.
    void owePayment(const std::string& receipt, int silver, int gold);
    // Pays every owed payment once (by its receipt: one paid before a kill is not paid again)
    // and forgets them. Called after each pull and at launch.
    void settleLandingPayments();

    // A food given to the friend visiting a field, which the save and the store must agree on:
    // the save notes the feeding with a receipt of its own, then the store takes one piece by
    // that receipt. False, with nothing taken and nothing noted, when the food is short (or an
    // id below 1) or the store refuses. endFeeding, written in the save transaction of the
    // friend's draw, forgets the note.
    [[nodiscard]] bool beginFeeding(int fieldTag, int friendId, int foodId);
    void endFeeding();
    // At launch: a feeding that a kill cut off before the friend's draw was saved gives its
    // food back (once, by receipt), so that the friend can be fed again. Waits while the
    // store's assets are not declared.
    void settleFeeding();
    int getGold() const;
    void addGold(int n);
    // 0 for ids <= 0.
    int getItemNumber(int itemId) const;
    // No effect for ids <= 0.
    void addItemNumber(int itemId, int n);

    // Buys count pieces of a shop item with the fish that are not still owed to unshown
    // landings. False, with nothing changed, when the money is short, the store refuses, the
    // count is below 1 or a total would leave the int range of the store's balances.
    // Item 11 turns into 3000 silver fish per piece. The third argument has no effect.
    [[nodiscard]] bool buyItem(const engine::VariantMap& item, int count, bool unused = false);
    // The balance minus the fish of every unshown entry of the saved landing queue, never below 0.
    int getSilverExceptLandingQueue() const;
    int getGoldExceptLandingQueue() const;

    // The saved landing queue ("\blanding_queue", JSON) and tag queue ("\blanding_tag_queue").
    void setLandingQueue(const LandingQueue& queue);
    LandingQueue getLandingQueue() const;
    LandingQueue popLandingQueue();
    void resetLandingQueue();
    void setLandingTagQueue(const std::vector<int>& tags);
    std::vector<int> getLandingTagQueue() const;
    void resetLandingTagQueue();

    // The pieces between separators ("" gives none; a trailing separator a trailing empty piece).
    static std::vector<std::string> split(const std::string& text, char separator);
    // The seeds of fields 1 to 6 in field order, empty fields left out.
    std::vector<int> getFishingCats() const;
    // Seeds on offer: {"id": cat id, "number": 1} for every friendly cat (catches >= its
    // "need_intimacy") that is not planted; the starter cat alone when nothing is planted and no
    // cat is friendly.
    engine::VariantList getIdleCats() const;
    // One slot {"cat_id", "crop_num"} per cat of the table, at least 42: the cats deepest first
    // (a cat goes before earlier-listed cats of equal depth), then cat id 0.
    engine::VariantList getHouseCats() const;
    // True when any field has a seed.
    bool isSeedExist() const;
    bool isSeedWillGrow() const;

    std::vector<int> getNewFriendlyCats() const;
    void addNewFriendlyCat(int catId);
    void removeNewFriendlyCat(int catId);
    std::vector<int> getNewcomers() const;
    void addNewcomer(int catId);
    void removeNewcomer(int catId);
    std::vector<int> getPresentFieldThemeIds() const;
    void addPresentFieldThemeIds(int themeId);
    bool isPresentFieldThemeVisible(int themeId) const;

    // Photo albums: at most 30 bare file names per cat, the files in the writable directory.
    std::vector<std::string> getPhotos(int catId) const;
    // Appends the file name of path; false when the name is empty or the album is full.
    [[nodiscard]] bool savePhotoData(int catId, const std::string& path);
    // Stores the first 30 names.
    void savePhotos(int catId, const std::vector<std::string>& names);
    // The full path of the best shot when its file exists (setting *isBest), else of the first
    // album photo whose file exists, else "".
    std::string getPhotoName(int catId, bool* isBest = nullptr) const;
    // Removes the name from the album (and as best shot) and deletes its file.
    void deletePhoto(int catId, const std::string& name);
    // True for a photo name that stays inside the writable directory: not empty, not "." or
    // "..", without "/" or "\\". Other names from a save are never opened, copied or deleted.
    static bool isBareFileName(const std::string& name);

    // Moving the save to another device. exportData() writes every saved value, the balances
    // and a copy of every album photo into "backup/" of the writable directory (the values as
    // "data.json") and zips that directory into "backup.zip"; it returns the archive's full path,
    // or "" when no server date is known or a file could not be written. "backup.zip" only ever
    // appears whole (see SaveBackup). The files are made by SaveBackup, the document by
    // SaveDocument.
    std::string exportData();
    // Merges such a document into this save: members that are absent or of another JSON type
    // are skipped, nothing is deleted. False, with nothing changed, for text that is not a JSON
    // object; false, with the members before it applied, when the store refuses an item count.
    bool importData(const std::string& json);
    // Zips every file of the directory (given with a trailing "/": entries under their own file
    // names) into the archive at level 9, without a password; true when every file was added
    // and the archive was finished (its central directory written).
    static bool zip(const std::string& directory, const std::string& archive);
    // Extracts every entry of the archive into the destination directory; the password opens
    // encrypted entries and plays no part for plain ones. True when every entry was extracted.
    static bool unzip(const std::string& archive, const std::string& destination, const std::string& password);

private:
    UserData() = default;

    static void addToStore(const std::string& itemId, int n);
    static int balanceOf(const std::string& itemId);
    std::vector<int> readIds(const std::string& key) const;
    void writeIds(const std::string& key, const std::vector<int>& ids);
    void removeFirstId(const std::string& key, int id);

    int m_selectedAlbumCatId = 0;
    int m_selectedEcologyCatId = 0;
    int m_selectedEcologyFriendId = 0;
    bool m_needFood = false;
    bool m_showHouseAd = false;
    int m_languageCode = 0;
    bool m_login = false;
    int m_dataRestoreState = 0;
    bool m_isFromSecond = false;
};

} // namespace tama
