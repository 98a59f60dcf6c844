#pragma once

#include "data/SceneID.h"

#include <engine/core/Ref.h>
#include <engine/core/Variant.h>

#include <ctime>
#include <string>
#include <vector>

namespace tama {

// Everything the game knows but does not save: the seven master-data tables read from the
// property lists of the player's language ("data-ja/", "data-zh-tw/", ...; items, cats, friends, field themes, kitties, house themes, spots),
// the server-time and news state of the current run and the last scene. On top of the tables it
// offers look-ups, the names of images and animations built from records, the weighted draws of
// the cat a seed brings and the friend that visits, number and time texts, the news text cipher
// and the transfer server's access token.
//
// Created on first use by getInstance(), which loads the tables; lives until the process ends.
// Main thread only. Look-ups return copies; "nothing found" is the empty map (test with empty()).
class GameData : public engine::Ref {
public:
    // The field theme that the present code gives.
    static constexpr int kPresentThemeId = 37;

    static GameData* getInstance();

    ~GameData() override;

    // Server date "YYYYMMDD" of the last date request, "" when none succeeded (filled elsewhere).
    virtual const std::string& getDateString() const;
    virtual void setDateString(const std::string& date);
    virtual int getNewsVersion() const;
    virtual void setNewsVersion(int version);
    virtual bool getHasNews() const;
    virtual void setHasNews(bool hasNews);
    virtual bool getForceEventLabel() const;
    virtual void setForceEventLabel(bool force);
    // The news event window, seconds since the epoch.
    virtual int getEventBeginTime() const;
    virtual void setEventBeginTime(int time);
    virtual int getEventEndTime() const;
    virtual void setEventEndTime(int time);
    // Server time minus device time, seconds.
    virtual int getTimeDiff() const;
    virtual void setTimeDiff(int seconds);
    virtual int getEventFriendId() const;
    virtual void setEventFriendId(int friendId);
    virtual int getEventFriendAppearancePercentage() const;
    virtual void setEventFriendAppearancePercentage(int percent);
    virtual int getEventFriendCatchPercentage() const;
    virtual void setEventFriendCatchPercentage(int percent);

    // Server time from an HTTP answer: getHttpHeaderDate, then parseDate. False when there is no
    // readable Date line (parseDate then decides what is cleared).
    bool parseHttpHeader(const std::string& headers);
    // The first line of the header block (split at line feeds) that is longer than 4 bytes and
    // holds "Date:" (case-sensitive) anywhere, with its carriage return; "" when none does.
    static std::string getHttpHeaderDate(const std::string& headers);
    // Reads "Date: %a, %d %b %Y %H:%M:%S GMT" (English names, any machine locale and time
    // zone). An empty line changes nothing and gives false. A line that gives no server time
    // clears the date string and the time difference and gives false: one that does not read,
    // one whose year lies outside kFirstServerYear to kLastServerYear (a server clock that cannot
    // be right, which would hand out login bonuses for days that are not today), and one so far
    // from the device clock that the difference does not fit in 32 bits. Otherwise the date
    // string becomes the server's UTC date "YYYYMMDD" and the time difference server time minus
    // device time (engine::Clock).
    bool parseDate(const std::string& line);
    static constexpr int kFirstServerYear = 2000;
    static constexpr int kLastServerYear = 2100;
    // A UTC broken-down time to seconds since 1970-01-01T00:00:00Z (proleptic Gregorian; a month
    // outside 0-11 rolls into the year). 0 for nullptr.
    static long my_timegm(const std::tm* utc);
    // Whether the news event runs now: false while no server date is known; otherwise begin <=
    // device time + time difference <= end, both ends included.
    bool isInEvent() const;

    // Sets the search paths to "res", "sounds", "res-ja", "csb-ja" and (re)loads every table from
    // the directory of the player's language (UserData::getLanguageCode). A missing file leaves
    // its table empty (and is listed by getDamagedTables). Always true.
    virtual bool init();

    virtual engine::VariantList getItems() const;
    virtual engine::VariantList getCats() const;
    virtual engine::VariantList getFriends() const;
    virtual engine::VariantList getThemes() const;
    virtual engine::VariantList getKitties() const;
    virtual engine::VariantList getHouseThemes() const;
    virtual engine::VariantList getSpots() const;

    virtual SceneID getLastSceneID() const;
    virtual void setLastSceneID(SceneID scene);

    // Loads every table from the directory (searched like any file name; an absolute directory
    // is used as it is) without touching the search paths. Any directory but "data-ja" is a
    // translation: a table or record missing or damaged there is taken from "data-ja" beside it
    // (one log line per table), and the records keep the Japanese table's order. For a
    // "data-<language>" directory a damaged Japanese table counts as damaged (getDamagedTables).
    void loadTables(const std::string& dataDirectory);
    // The master-data directory of a language code: "data-zh-tw" for 2, "data-zh-cn" for 3,
    // "data-en" for 4, "data-ja" for every other code.
    static std::string getDataDirectory(int languageCode);
    // The file names ("cats.plist") of the tables the last load did not read whole: a file that
    // is missing, cut short, empty or not a list of records each with a whole-number "id". Empty
    // when every table is whole. A game started on such data would take the player's planted
    // cats, friends and items for unknown ones and clear them, so the start-up stops instead.
    const std::vector<std::string>& getDamagedTables() const { return m_damagedTables; }
    // Whether a table read from a file holds at least one record and every record is a
    // dictionary with a whole-number "id".
    static bool isWholeTable(const engine::VariantList& table);

    engine::VariantMap getItemData(int id) const;
    engine::VariantMap getCatData(int id) const;
    engine::VariantMap getFriendData(int id) const;
    engine::VariantMap getThemeData(int id) const;
    engine::VariantMap getKittyData(int id) const;
    engine::VariantMap getHouseThemeData(int id) const;
    engine::VariantMap getSpotData(int id) const;
    // The first field theme whose "friend_id" is the friend's.
    engine::VariantMap getThemeDataForFriend(int friendId) const;

    // Zero-based position of the record in its table, -1 when absent.
    int getCatOrder(int id) const;
    int getFriendOrder(int id) const;
    int getThemeOrder(int id) const;
    int getHouseThemeOrder(int id) const;

    // The item records of type 1 (foods), in table order.
    engine::VariantList getFoods() const;

    // Frame names built from records; "" for the empty map.
    static std::string getCatImageName(const engine::VariantMap& cat);       // "<filename>_a1.png"
    std::string getCatImageName(int catId) const;
    static std::string getFriendImageName(const engine::VariantMap& friendRecord);
    std::string getFriendImageName(int friendId) const;
    // "icon<id, 2 digits>_<face>.png": face 1 when mood > 66, 2 when mood > 33, else 3.
    static std::string getCatIconImageName(const engine::VariantMap& cat, int mood);
    std::string getCatIconImageName(int catId, int mood) const;
    // "cat_coming_3" for rarity above 4, "cat_coming_2" for 4, else "cat_coming_1".
    static std::string getCatComingAnimationName(const engine::VariantMap& cat);
    std::string getCatComingAnimationName(int catId) const;
    // The friend's "rare", 0 for the empty map.
    static int getRareRankForFriend(const engine::VariantMap& friendRecord);
    int getRareRankForFriend(int friendId) const;
    static std::string getStarFilename(int rare);

    // Splits at every backslash and joins with line feeds.
    static std::string replaceBackslashToEnter(const std::string& text);

    // 37 when the code is the present code of the settings, else 0.
    static int getPresentFieldThemeId(const std::string& code);
    // Ids 25 to 30 are the newest cats and friends.
    static bool isNewCat(int id);
    static bool isNewFriend(int id);
    static bool isNewItem(int id);
    static bool isIn2017FanEvent();

    // The cat a grown seed brings at the current fishing spot; 0 when the spot is unknown or the
    // draw falls past the spot's list. Draws one integer in [1, 1000].
    int getRandomCatId(int seedId) const;
    // The friend that comes with a fishing cat: the cat's own friends first (r in [1, 100]),
    // then the spot's friends for the cat's rarity (r2 in [1, 1000], drawn only then); 0 when
    // neither list answers or the spot or cat is unknown.
    int getRandomFriendId(int catId) const;

    // Decimal up to 9998; from 9999 on "<n / 10000 with one decimal><text 28>" ("1.2万"). In
    // English digits are grouped ("9,998") and large counts are thousands ("12.3K").
    static std::string convertNumToStr(int n);
    // Remaining time in seconds as a rounded, localised text ("約2時間半").
    static std::string getTextFromSeconds(int seconds);

    // XXTEA with the news text key of the settings, then base64; "" on failure.
    static std::string encrypt(const std::string& text);
    // base64, then XXTEA; the bytes up to the first zero byte; "" on failure.
    static std::string decrypt(const std::string& text);
    // The same with an explicit key (the reference server and the operator tool pass theirs).
    static std::string encryptWithKey(const std::string& text, const std::string& key);
    static std::string decryptWithKey(const std::string& text, const std::string& key);

    // n characters drawn from "0123456789abcdef" with the shared generator.
    static std::string randomHexadecimal(unsigned n);
    // A fresh 64-character token: the first 56 hex digits of SHA-256(secret + salt), then the
    // 8-digit random salt. The secret is the token secret of the settings.
    static std::string getAppToken();
    // The token for a given secret and salt; the server recomputes it from the salt at the end.
    static std::string makeAppToken(const std::string& secret, const std::string& salt);

private:
    GameData() = default;

    static engine::VariantMap findById(const engine::VariantList& table, int id);
    static int orderOf(const engine::VariantList& table, int id);

    std::string m_dateString;
    int m_newsVersion = 0;
    bool m_hasNews = false;
    bool m_forceEventLabel = false;
    int m_eventBeginTime = 0;
    int m_eventEndTime = 0;
    int m_timeDiff = 0;
    int m_eventFriendId = 0;
    int m_eventFriendAppearancePercentage = 0;
    int m_eventFriendCatchPercentage = 0;
    engine::VariantList m_items;
    engine::VariantList m_cats;
    engine::VariantList m_friends;
    engine::VariantList m_themes;
    engine::VariantList m_kitties;
    engine::VariantList m_houseThemes;
    engine::VariantList m_spots;
    SceneID m_lastSceneID = SceneID::Main;
    std::vector<std::string> m_damagedTables;
};

} // namespace tama
