/*
 * Reads the master-data tables of the player's language and answers record look-ups, name building
 * and random draws from them. The first getInstance() runs init(), which sets the search paths and
 * hands the language's directory to loadTables(); there each table is merged with its Japanese
 * counterpart and checked. Look-ups by id then go through findById() and orderOf(), and the two
 * draws pass the records they find to LandingDraw. Server time takes a separate path: parseDate()
 * fills the date string and the time difference together, and isInEvent() reads both. Texts and
 * ciphers keep no state here and lean on Localization, Settings and NewsCipher.
 */
#include "data/GameData.h"

#include "data/LandingDraw.h"
#include "data/Localization.h"
#include "protocol/NewsCipher.h"
#include "protocol/Settings.h"
#include "data/TimeText.h"
#include "data/UserData.h"

#include <engine/core/Clock.h>
#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/util/Random.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tama {

namespace {

constexpr const char* kDataDirectory = "data-ja";
// Both bounds are inclusive, and isNewCat() and isNewFriend() share them, so moving the range for
// one moves it for the other.
constexpr int kFirstNewId = 25;
constexpr int kLastNewId = 30;
// The salt is the tail of the token, and whoever recomputes the token has to cut off exactly this
// many characters.
constexpr unsigned kAppTokenSaltLength = 8;

// The directory's name with its last component replaced by the Japanese one, which every other
// language falls back to.
std::string japaneseDirectoryBeside(const std::string& directory)
{
    // "/tmp/x/data-en" gives "/tmp/x/data-ja", and a name without a slash gives plain "data-ja".
    // The directory is expected without a trailing slash, since "data-en/" would become
    // "data-en/data-ja".
    const std::size_t slash = directory.find_last_of('/');
    return slash == std::string::npos ? kDataDirectory : directory.substr(0, slash + 1) + kDataDirectory;
}

// The language's table in the Japanese table's order; a record the language lacks (or the whole
// table) is taken from the Japanese one, told once per table.
engine::VariantList withJapaneseFallback(const engine::VariantList& language, const engine::VariantList& japanese,
                                         const std::string& path)
{
    // Without Japanese records there is no order to follow, so the language's table passes through
    // unchanged.
    if (japanese.empty())
        return language;
    if (language.empty()) {
        engine::log("GameData: %s is missing or empty; the Japanese table stands in", path.c_str());
        return japanese;
    }
    // The walk goes over the Japanese table, so a record that only the language has is dropped.
    // Records are taken whole: a translated record that lacks a field does not get it from the
    // Japanese one.
    engine::VariantList merged;
    merged.reserve(japanese.size());
    int missing = 0;
    for (const engine::Variant& record : japanese) {
        const engine::Variant& id = engine::lookup(record.asMap(), "id");
        const engine::Variant* found = nullptr;
        for (const engine::Variant& candidate : language) {
            // Ids are compared as Variants, not as converted numbers, and the first of several
            // equal ids wins.
            if (engine::lookup(candidate.asMap(), "id") == id) {
                found = &candidate;
                break;
            }
        }
        if (!found)
            ++missing;
        merged.push_back(found ? *found : record);
    }
    if (missing > 0)
        engine::log("GameData: %s lacks %d record(s); their Japanese records stand in", path.c_str(), missing);
    return merged;
}

std::string withSuffix(const engine::VariantMap& record, const char* suffix)
{
    // Without this test an unknown record would yield the bare suffix "_a1.png", which looks like
    // a real frame name.
    if (record.empty())
        return {};
    return engine::lookup(record, "filename").asString() + suffix;
}

} // namespace

GameData* GameData::getInstance()
{
    // Lives until the process ends, like every game singleton.
    static GameData* instance = [] {
        // init() runs while the local static is still being initialised, so nothing it calls may
        // come back to GameData::getInstance(): re-entering that initialisation is undefined
        // behaviour.
        auto* created = new GameData();
        created->init();
        return created;
    }();
    return instance;
}

GameData::~GameData() = default;

const std::string& GameData::getDateString() const { return m_dateString; }
// An empty date means that no server time is known, and isInEvent() then answers false. Setting
// any other text here turns the event check on with whatever time difference is stored.
void GameData::setDateString(const std::string& date) { m_dateString = date; }
int GameData::getNewsVersion() const { return m_newsVersion; }
void GameData::setNewsVersion(int version) { m_newsVersion = version; }
bool GameData::getHasNews() const { return m_hasNews; }
void GameData::setHasNews(bool hasNews) { m_hasNews = hasNews; }
bool GameData::getForceEventLabel() const { return m_forceEventLabel; }
void GameData::setForceEventLabel(bool force) { m_forceEventLabel = force; }
int GameData::getEventBeginTime() const { return m_eventBeginTime; }
void GameData::setEventBeginTime(int time) { m_eventBeginTime = time; }
int GameData::getEventEndTime() const { return m_eventEndTime; }
void GameData::setEventEndTime(int time) { m_eventEndTime = time; }
int GameData::getTimeDiff() const { return m_timeDiff; }
void GameData::setTimeDiff(int seconds) { m_timeDiff = seconds; }
int GameData::getEventFriendId() const { return m_eventFriendId; }
void GameData::setEventFriendId(int friendId) { m_eventFriendId = friendId; }
int GameData::getEventFriendAppearancePercentage() const { return m_eventFriendAppearancePercentage; }
void GameData::setEventFriendAppearancePercentage(int percent) { m_eventFriendAppearancePercentage = percent; }
int GameData::getEventFriendCatchPercentage() const { return m_eventFriendCatchPercentage; }
void GameData::setEventFriendCatchPercentage(int percent) { m_eventFriendCatchPercentage = percent; }

bool GameData::init()
{
    // The search paths are set before the tables are read, because loadTables() opens relative
    // names such as "data-en/items.plist" through them.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({"res", "sounds"});
    files.addSearchPath("res-ja");
    files.addSearchPath("csb-ja");
    loadTables(getDataDirectory(UserData::getInstance()->getLanguageCode()));
    return true;
}

std::string GameData::getDataDirectory(int languageCode)
{
    switch (languageCode) {
    case 2: return "data-zh-tw";
    case 3: return "data-zh-cn";
    case 4: return "data-en";
    // Code 1 ends up here together with every unknown code.
    default: return kDataDirectory;
    }
}

void GameData::loadTables(const std::string& dataDirectory)
{
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string japaneseDirectory = japaneseDirectoryBeside(dataDirectory);
    const bool japanese = japaneseDirectory == dataDirectory;
    // A translation of the shipped data ("data-en", ...) stands on the Japanese tables beside it:
    // those must be whole too. Other directories (a test's tables) stand alone.
    const std::size_t slash = dataDirectory.find_last_of('/');
    // The five characters after the last slash are compared: "x/data-en" is a translation,
    // "x/tables" is not. This only decides whether a damaged Japanese table is reported; the
    // fallback itself applies to both.
    const bool translation =
        !japanese && dataDirectory.compare(slash == std::string::npos ? 0 : slash + 1, 5, "data-") == 0;
    m_damagedTables.clear();
    // Each file name is listed once, although themes.plist is loaded twice and one file can fail
    // in both directories. The log line names the directory where it failed first.
    auto damaged = [&](const std::string& directory, const char* file) {
        if (std::find(m_damagedTables.begin(), m_damagedTables.end(), file) != m_damagedTables.end())
            return;
        engine::log("GameData: the master data %s/%s is missing or damaged", directory.c_str(), file);
        m_damagedTables.emplace_back(file);
    };
    auto table = [&](const char* file) {
        engine::VariantList records = files.getValueListFromFile(dataDirectory + "/" + file);
        if (!japanese) {
            engine::VariantList base = files.getValueListFromFile(japaneseDirectory + "/" + file);
            // A damaged Japanese table is emptied so that it can neither set the order nor lend
            // records. The language's own table then stands alone and is judged by the check at
            // the end.
            if (!isWholeTable(base)) {
                if (translation)
                    damaged(japaneseDirectory, file);
                base.clear();
            }
            // Beside whole Japanese tables, a translation's damaged table is no table: the
            // Japanese one stands in.
            if (!base.empty())
                records = withJapaneseFallback(isWholeTable(records) ? records : engine::VariantList{}, base,
                                               dataDirectory + "/" + file);
        }
        // After a merge with a whole Japanese table the result is whole as well, so a file missing
        // only from the translation is not reported. This catches the Japanese directory itself
        // and tables that had nothing to fall back on. A damaged table is still returned as read.
        if (!isWholeTable(records))
            damaged(dataDirectory, file);
        return records;
    };
    m_items = table("items.plist");
    m_cats = table("cats.plist");
    m_friends = table("friends.plist");
    m_themes = table("themes.plist");
    m_kitties = table("kitties.plist");
    // The house themes are the same records, kept as a list of their own.
    m_houseThemes = table("themes.plist");
    m_spots = table("spots.plist");
}

bool GameData::isWholeTable(const engine::VariantList& table)
{
    // std::all_of is true for an empty range, so emptiness needs its own test.
    if (table.empty())
        return false;
    return std::all_of(table.begin(), table.end(), [](const engine::Variant& record) {
        // The type is tested before asMap() is used. An id stored as text fails the whole table,
        // even if it reads like a number.
        return record.getType() == engine::Variant::Type::Map &&
               engine::lookup(record.asMap(), "id").getType() == engine::Variant::Type::Integer;
    });
}

engine::VariantList GameData::getItems() const { return m_items; }
engine::VariantList GameData::getCats() const { return m_cats; }
engine::VariantList GameData::getFriends() const { return m_friends; }
engine::VariantList GameData::getThemes() const { return m_themes; }
engine::VariantList GameData::getKitties() const { return m_kitties; }
engine::VariantList GameData::getHouseThemes() const { return m_houseThemes; }
engine::VariantList GameData::getSpots() const { return m_spots; }

SceneID GameData::getLastSceneID() const { return m_lastSceneID; }
void GameData::setLastSceneID(SceneID scene) { m_lastSceneID = scene; }

engine::VariantMap GameData::findById(const engine::VariantList& table, int id)
{
    // A linear search in which the first record with the id wins. The caller gets a copy, which
    // outlives a later loadTables().
    for (const engine::Variant& record : table) {
        if (engine::lookup(record.asMap(), "id").asInt() == id)
            return record.asMap();
    }
    return engine::emptyVariantMap();
}

int GameData::orderOf(const engine::VariantList& table, int id)
{
    // As long as the Japanese table is whole, a position means the same record in every language,
    // because the merge keeps the Japanese order.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (engine::lookup(table[i].asMap(), "id").asInt() == id)
            return static_cast<int>(i);
    }
    return -1;
}

engine::VariantMap GameData::getItemData(int id) const { return findById(m_items, id); }
engine::VariantMap GameData::getCatData(int id) const { return findById(m_cats, id); }
engine::VariantMap GameData::getFriendData(int id) const { return findById(m_friends, id); }
engine::VariantMap GameData::getThemeData(int id) const { return findById(m_themes, id); }
engine::VariantMap GameData::getKittyData(int id) const { return findById(m_kitties, id); }
engine::VariantMap GameData::getHouseThemeData(int id) const { return findById(m_houseThemes, id); }
engine::VariantMap GameData::getSpotData(int id) const { return findById(m_spots, id); }

engine::VariantMap GameData::getThemeDataForFriend(int friendId) const
{
    for (const engine::Variant& record : m_themes) {
        const engine::Variant& value = engine::lookup(record.asMap(), "friend_id");
        // Null is ruled out before the conversion, so a theme without a friend cannot match
        // through whatever number asInt() makes of null.
        if (!value.isNull() && value.asInt() == friendId)
            return record.asMap();
    }
    return engine::emptyVariantMap();
}

int GameData::getCatOrder(int id) const { return orderOf(m_cats, id); }
int GameData::getFriendOrder(int id) const { return orderOf(m_friends, id); }
int GameData::getThemeOrder(int id) const { return orderOf(m_themes, id); }
int GameData::getHouseThemeOrder(int id) const { return orderOf(m_houseThemes, id); }

engine::VariantList GameData::getFoods() const
{
    engine::VariantList foods;
    for (const engine::Variant& record : m_items) {
        if (engine::lookup(record.asMap(), "type").asInt() == 1)
            foods.push_back(record);
    }
    return foods;
}

std::string GameData::getCatImageName(const engine::VariantMap& cat) { return withSuffix(cat, "_a1.png"); }
std::string GameData::getCatImageName(int catId) const { return getCatImageName(getCatData(catId)); }

std::string GameData::getFriendImageName(const engine::VariantMap& friendRecord)
{
    return withSuffix(friendRecord, "_a1.png");
}

std::string GameData::getFriendImageName(int friendId) const { return getFriendImageName(getFriendData(friendId)); }

std::string GameData::getCatIconImageName(const engine::VariantMap& cat, int mood)
{
    if (cat.empty())
        return {};
    // The limits belong to the lower face: 67 gives face 1, 66 and 34 give face 2, 33 gives face
    // 3.
    const int face = mood > 66 ? 1 : (mood > 33 ? 2 : 3);
    char name[64];
    // The id is padded to at least two digits: id 7 with mood 50 becomes "icon07_2.png", while id
    // 123 keeps its three digits.
    std::snprintf(name, sizeof(name), "icon%.2d_%d.png", engine::lookup(cat, "id").asInt(), face);
    return name;
}

std::string GameData::getCatIconImageName(int catId, int mood) const
{
    return getCatIconImageName(getCatData(catId), mood);
}

std::string GameData::getCatComingAnimationName(const engine::VariantMap& cat)
{
    if (cat.empty())
        return {};
    const int rare = engine::lookup(cat, "rare").asInt();
    // Rarity 5 and above share kind 3; 3 and below, negative values included, share kind 1.
    const int kind = rare > 4 ? 3 : (rare == 4 ? 2 : 1);
    return "cat_coming_" + std::to_string(kind);
}

std::string GameData::getCatComingAnimationName(int catId) const
{
    return getCatComingAnimationName(getCatData(catId));
}

int GameData::getRareRankForFriend(const engine::VariantMap& friendRecord)
{
    return friendRecord.empty() ? 0 : engine::lookup(friendRecord, "rare").asInt();
}

int GameData::getRareRankForFriend(int friendId) const { return getRareRankForFriend(getFriendData(friendId)); }

std::string GameData::getStarFilename(int rare)
{
    if (rare == 4)
        return "common/star_rare4.png";
    if (rare == 5)
        return "common/star_rare5.png";
    // Only exactly 4 and 5 have a picture of their own. Any other value lands here, even one above
    // 5.
    return "common/star_rare1_3.png";
}

std::string GameData::replaceBackslashToEnter(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Only the backslash itself is replaced. The two characters backslash and "n" become a line
    // feed followed by a visible "n".
    for (char c : text)
        out += c == '\\' ? '\n' : c;
    return out;
}

int GameData::getPresentFieldThemeId(const std::string& code)
{
    return code == Settings::getInstance().getPresentCode() ? kPresentThemeId : 0;
}

bool GameData::isNewCat(int id) { return id >= kFirstNewId && id <= kLastNewId; }
bool GameData::isNewFriend(int id) { return id >= kFirstNewId && id <= kLastNewId; }
bool GameData::isNewItem(int) { return false; }
bool GameData::isIn2017FanEvent() { return false; }

bool GameData::parseHttpHeader(const std::string& headers)
{
    return parseDate(getHttpHeaderDate(headers));
}

std::string GameData::getHttpHeaderDate(const std::string& headers)
{
    std::size_t start = 0;
    // The last piece may lack a line feed: end then becomes the size, start moves one past it and
    // the loop stops. With start equal to the size, substr() still gives a valid empty piece,
    // which covers empty headers too.
    while (start <= headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos)
            end = headers.size();
        const std::string piece = headers.substr(start, end - start);
        if (piece.size() > 4 && piece.find("Date:") != std::string::npos)
            return piece;
        start = end + 1;
    }
    return "";
}

bool GameData::parseDate(const std::string& line)
{
    if (line.empty())
        return false;
    // Both values go together, so a failed reading cannot leave an old date beside a reset
    // difference, and isInEvent() answers false until a later reading succeeds.
    const auto noServerDate = [this] {
        m_dateString.clear();
        m_timeDiff = 0;
        return false;
    };
    std::tm parsed{};
    if (!TimeText::parse(line, "Date: %a, %d %b %Y %H:%M:%S GMT", parsed))
        return noServerDate();
    // tm_year counts from 1900, so 2024 is stored as 124.
    const int year = parsed.tm_year + 1900;
    if (year < kFirstServerYear || year > kLastServerYear)
        return noServerDate();
    // The difference is kept in 32 bits: a device clock so far off that it does not fit (about
    // 68 years) gives no server time rather than a wrapped one.
    const std::int64_t difference = static_cast<std::int64_t>(my_timegm(&parsed)) - engine::Clock::getInstance().now();
    if (difference < std::numeric_limits<int>::min() || difference > std::numeric_limits<int>::max())
        return noServerDate();
    // Nothing is stored before every check has passed. With the server at 1060 and the device at
    // 1000 the difference is 60, which isInEvent() adds back to the device clock.
    m_dateString = TimeText::dateString(parsed);
    m_timeDiff = static_cast<int>(difference);
    return true;
}

long GameData::my_timegm(const std::tm* utc)
{
    return utc ? TimeText::timegm(*utc) : 0;
}

bool GameData::isInEvent() const
{
    if (m_dateString.empty())
        return false;
    // The sum is made in 64 bits, so a large difference cannot overflow it. While begin and end
    // both hold their initial 0, the window is the single second 0.
    const std::int64_t now = engine::Clock::getInstance().now() + m_timeDiff;
    return m_eventBeginTime <= now && now <= m_eventEndTime;
}

int GameData::getRandomCatId(int seedId) const
{
    const engine::VariantMap spot = getSpotData(UserData::getInstance()->getFishingSpot());
    // The spot is checked before the draw, so an unknown spot uses up no number of the shared
    // generator.
    if (spot.empty())
        return 0;
    const int r = engine::randomInt(1, 1000);
    // The seed's id is looked up in the cat table. An unknown id is not stopped here: catIdFor()
    // then receives an empty record.
    return LandingDraw::catIdFor(spot, getCatData(seedId), r);
}

int GameData::getRandomFriendId(int catId) const
{
    const engine::VariantMap spot = getSpotData(UserData::getInstance()->getFishingSpot());
    if (spot.empty())
        return 0;
    const engine::VariantMap cat = getCatData(catId);
    if (cat.empty())
        return 0;
    // 0 means that none of the cat's own friends was drawn. Only then is a second number taken, so
    // one call advances the shared generator by one or two steps.
    if (const int own = LandingDraw::friendIdFromCat(cat, engine::randomInt(1, 100)); own != 0)
        return own;
    const int r2 = engine::randomInt(1, 1000);
    return LandingDraw::friendIdFromSpot(spot, engine::lookup(cat, "rare").asInt(), r2);
}

std::string GameData::convertNumToStr(int n)
{
    if (Localization::isEnglish()) {
        // Thousands in groups, then tenths of thousands: "9,998", "12.3K".
        if (n <= 9998)
            return Localization::groupDigits(n);
        char number[64];
        std::snprintf(number, sizeof(number), "%.1f", static_cast<double>(n) / 1000.0);
        return number + Localization::getText(28);
    }
    if (n <= 9998)
        return std::to_string(n);
    // Counts in the game stay far below 99999998; larger ones keep the same form.
    char number[64];
    // 12345 becomes 1.2345 and is written as "1.2". The decimal sign follows the C locale of the
    // process.
    std::snprintf(number, sizeof(number), "%.1f", static_cast<double>(n) / 10000.0);
    return number + Localization::getText(28);
}

std::string GameData::getTextFromSeconds(int seconds)
{
    // Zero and negative values also take this branch and reach getLeftSeconds() unchanged.
    if (seconds <= 50)
        return Localization::getLeftSeconds(seconds);
    if (seconds <= 3300) {
        const double minutes = seconds / 60.0;
        const int whole = static_cast<int>(minutes);
        // Reached for 51 to 59 seconds, where the whole minutes are still 0.
        if (whole == 0)
            return Localization::getText(11);
        // Up to a tenth of a minute is dropped and more rounds up: 65 seconds (1.08) give 1
        // minute, 70 seconds (1.17) give 2.
        return Localization::getLeftMinutes(minutes - whole > 0.1 ? whole + 1 : whole);
    }
    const double hours = seconds / 3600.0;
    const int whole = static_cast<int>(hours);
    // Reached for 3301 to 3599 seconds, which are past the minutes branch but short of a full
    // hour.
    if (whole == 0)
        return Localization::getText(10);
    const double fraction = hours - whole;
    // The rest of the hour picks the text: 3900 s (1.08 h) gives 1 hour, 5400 s (1.5 h) the
    // half-hour text for 1, and 6000 s (1.67 h) rounds up to 2 hours.
    if (fraction <= 0.1)
        return Localization::getLeftHours(whole);
    if (fraction <= 0.6)
        return Localization::getLeftHalfHours(whole);
    return Localization::getLeftHours(whole + 1);
}

std::string GameData::encrypt(const std::string& text)
{
    // decrypt() takes the same key from the settings, so a text written under one key has to be
    // read before the key changes.
    return encryptWithKey(text, Settings::getInstance().getNewsTextKey());
}

std::string GameData::decrypt(const std::string& text)
{
    return decryptWithKey(text, Settings::getInstance().getNewsTextKey());
}

std::string GameData::encryptWithKey(const std::string& text, const std::string& key)
{
    return NewsCipher::encrypt(text, key);
}

std::string GameData::decryptWithKey(const std::string& text, const std::string& key)
{
    return NewsCipher::decrypt(text, key);
}

std::string GameData::randomHexadecimal(unsigned n)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n);
    // Both ends of randomInt() are included, so 0 to 15 covers the sixteen digits and never
    // reaches the closing zero byte of kDigits. With n = 0 the result is empty.
    for (unsigned i = 0; i < n; ++i)
        out += kDigits[engine::randomInt(0, 15)];
    return out;
}

std::string GameData::getAppToken()
{
    // Each call draws a new salt, so the token is not a fixed value to compare with; it is checked
    // by recomputing it from its own salt.
    return makeAppToken(Settings::getInstance().getTokenSecret(), randomHexadecimal(kAppTokenSaltLength));
}

std::string GameData::makeAppToken(const std::string& secret, const std::string& salt)
{
    return NewsCipher::makeAppToken(secret, salt);
}

} // namespace tama
