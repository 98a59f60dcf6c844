// Kills the game with SIGKILL at random moments, again and again, against one data directory,
// and checks after every kill what a player would notice after a crash:
//  - the key-value store and the store inventory open and pass SQLite's integrity check;
//  - no balance ever goes down (the scripted play only earns: landings and gold packs);
//  - nothing is paid twice: over the whole run silver and gold grow by no more than the landings
//    recorded in the save (a cat's crop count grows by one per landing) and the catches still
//    waiting on their fields, and the gold packs begun, could pay;
//  - a landing series saved before a kill replays: the next start plays it on from the save;
//  - no field is saved half planted (a seed without its countdown) or half emptied (no seed,
//    but the cat of its last catch), also when the game is ended inside those actions;
//  - a growing field's countdown is saved with the moment it was read or not at all: ended
//    inside the save of the fields' clocks (going to the background), the field ripens no
//    earlier than the save said just before;
//  - the version bonus is neither lost nor paid twice: ended inside its save or before its
//    gold is paid, a save that has the new version has the bonus paid (its receipt in the store
//    inventory) or owed (in the save), and the gold grows by the bonus once at most;
//  - a save export (the data transfer's upload, against a nyamori-server of the harness's own
//    that refuses the archive as too large, so the game never locks) changes nothing of the
//    save or the photos it copies; "backup.zip", whenever it is there, is a whole archive of
//    the document and every photo; once the upload is answered none of the export (an
//    unencrypted copy of the save) is left; and the next export, run at once, succeeds.
// The play is a scenario for the headless runner; `mark` lines on its output tell the harness
// which moment it is in, and the kill comes a random time after a randomly chosen mark, within
// the time that moment took when last seen whole (until then, within --max-delay-ms). The
// moments take turns in shuffled rounds, so each gets its share of the kills; a turn whose moment
// the play does not reach in kMaxRunsPerMoment runs is given up and counted apart.
//
// crash_harness --game NYAMORI --server NYAMORI_SERVER --data-dir DIR --cats-plist FILE
//               [--kills N] [--seed S] [--max-delay-ms MS] [--log FILE]
// Prints the counts, each moment's kills and given-up turns at the end; exit status 0 when every
// check of the save held, 1 when one failed, 2 for bad usage.
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

// The moments the play announces, in the order it reaches them.
// "landing-background" is a landing the player left for another app, which the phone then ended
// there (the runner's own `kill`); the next start must play the rest of its series. "export" is
// the save export of the data transfer's upload, a run of its own.
// "planting-inside", "pull-frame" and "field-saving" are killed by the game itself at a named
// place inside its own action (the runner's `kill-at`): between a planting's saved values, in a
// pull before its save is committed, before its fish are paid, or at its very end before the
// next frame, and between a growing field's counter and its update time as the app goes to the
// background. After them no field may hold a new seed without its countdown, nor an emptied
// field its last catch, nor a counter that has lost the moment it was read. "version-bonus"
// starts a save of the version that earns the update bonus and is killed by the game inside the
// bonus's save or after it, before the gold is paid.
const char* const kMoments[] = {"planting", "landing", "landing-background", "purchase", "export",
                                "planting-inside", "pull-frame", "field-saving", "version-bonus"};
// The places a version-bonus run is killed at, one chosen at random for each run.
const char* const kVersionBonusKillPoints[] = {"version-bonus", "version-bonus-paying"};
// The version whose start pays the bonus, once per store inventory by its receipt.
constexpr const char* kVersionBonusReceipt = "version-bonus:v1.0.2";
constexpr int kVersionBonusGold = 200;
// The places a pull-frame run is killed at, one chosen at random for each run.
const char* const kPullKillPoints[] = {"pull", "pull-paying", "pulled"};

// The album photos the export copies and zips: enough bytes that the export takes a while
// (deflate at level 9 barely shrinks them, as with real photos).
constexpr int kPhotoCount = 24;
constexpr std::size_t kPhotoBytes = 640 * 1024;
constexpr const char* kArchiveName = "backup.zip";
// What the game writes the archive as until it is whole.
constexpr const char* kPartialArchiveName = "backup.zip.part";
// A runner's start needs a few tries at most before a moment is reached; a moment missed this
// many runs in a row is one the play no longer reaches.
constexpr int kMaxRunsPerMoment = 15;

struct PhotoFile {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

std::uint32_t crcOf(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes the photos into the data directory, mostly random bytes with a short run now and then.
std::vector<PhotoFile> writePhotos(const std::string& dataDir, std::uint32_t seed)
{
    std::vector<PhotoFile> photos;
    std::mt19937_64 random(seed);
    for (int i = 1; i <= kPhotoCount; ++i) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        while (bytes.size() < kPhotoBytes) {
            const std::uint64_t word = random();
            if (word % 64 == 0)
                bytes.append(16 + word % 48, static_cast<char>(word >> 8));
            else
                bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
        }
        bytes.resize(kPhotoBytes);
        PhotoFile photo{"crash-photo-" + std::to_string(i) + ".png", bytes.size(), crcOf(bytes)};
        std::ofstream(dataDir + "/" + photo.name, std::ios::binary | std::ios::trunc) << bytes;
        photos.push_back(photo);
    }
    return photos;
}

// The player saves the game for another device from the settings, as the data transfer's upload
// does: the export, then the upload, which the harness's server refuses as too large (so the
// game is never locked for a transfer). The day's login bonus counts as taken, so nothing pops
// up and nothing is paid. The harness reads the save at `mark export`, just before the tap
// that starts the export, and compares it after the run.
std::string exportScenario(const std::string& clock, const std::string& date, const std::vector<PhotoFile>& photos)
{
    std::string album;
    for (const PhotoFile& photo : photos)
        album += (album.empty() ? "" : ",") + photo.name;
    return "# Written by crash_harness: export the save for a transfer, to be killed at any moment.\n"
           "save tutorial true\n"
           "save app_version v1.0.2\n"
           "save album1 " + album + "\n"
           "save bonus" + date + "_got true\n"
           "clock " + clock + "\n"
           "launch\n"
           "wait 3.5\n"
           "expect-scene MainScene\n"
           "tap-node MenuButton\n"
           "wait 0.5\n"
           "tap-node @MenuLayer/SettingsButton\n"
           "wait 0.5\n"
           "tap-node @SettingLayer/TransferButton\n"
           "wait 0.3\n"
           "tap-node @DataTransferSelectionLayer/PopImageView/UploadButton\n"
           "wait 0.3\n"
           "mark export\n"
           "tap-node @DataTransferConfirmLayer/PopImageView/PositiveButton\n"
           "wait 0.3\n"
           "wait-node @DataTransferStartLayer/loading absent 10\n"
           "mark exported\n"
           "tap-node @DataTransferStartLayer/PopImageView/OkButton\n"
           "wait 1\n"
           // Ended as the phone ends an app in the background: going there saves the fields'
           // times, which is no part of the export.
           "kill\n";
}

// Lands whatever waits on field 1 and taps through what follows: the cat's card, a friend who
// came with it (let go with the no-food choice, so it leaves the field and no eating show
// starts), then the notices of cats that have just become friendly (one tap each; two at
// most come from one landing). A series that ends early leaves the later taps on nothing.
const std::string kLandWhatWaits = "swipe 535 1020 535 850\n"
                                   "wait 4.5\n"
                                   "tap 320 600\n"
                                   "wait 3\n"
                                   "tap 320 600\n"
                                   "wait 3\n"
                                   "tap-node-if FoodPopLayer/DivideButton 4\n"
                                   "wait 2\n"
                                   "tap-node-if NewcomerPop/Backdrop 1\n"
                                   "wait 1\n"
                                   "tap-node-if NewcomerPop/Backdrop 1\n"
                                   "wait 1\n";

// Plants field 1 with the first cat of the seed popup, opened from the rod (it opens only when
// nothing waits to be landed). The first cat is the friendly cat of the lowest id that is not
// fishing: cat 1, 2 or the starter cat 3, since 3 is always friendly; it grows in at most
// kLongestGrowth seconds. A field 1 that is still growing takes no seed, and a field detail
// opened by a stray tap is closed, so the play goes on either way.
constexpr int kLongestGrowth = 240;
const std::string kPlantField1 = "tap-node RodPanel\n"
                                 "wait 0.3\n"
                                 "tap-node-if SeedPopayer/Node1 1\n"
                                 "tap 180 771\n"
                                 "wait 1.5\n"
                                 "tap-node-if SeedPopayer/CloseButton 1\n"
                                 "tap-node-if DetailPop/CloseButton 0.3\n"
                                 "wait 0.5\n";

// One round of play: plant, wait for the catch, land it and tap through what follows, buy the
// 200 gold pack. Repeated, so that a kill late in a run still finds work. Taps that find nothing
// after a restart in an odd state just fail the run, which the harness counts and restarts.
std::string playScenario(const std::string& clock)
{
    // Whatever a killed run left growing is ready by now (each start is 1000 s after the last):
    // land it first.
    const std::string landFirst = "mark landing\n" + kLandWhatWaits;
    std::string round = "mark planting\n" + kPlantField1 + "wait " + std::to_string(kLongestGrowth + 1) + "\n" +
                        "mark landing\n" + kLandWhatWaits +
                        "mark purchase\n"
                        "tap-node @HeaderLayer/GoldChargeButton\n"
                        "wait 1\n"
                        "tap 320 465\n"
                        "wait 0.5\n"
                        "tap-node @PurchaseLayer/CloseButton\n"
                        "wait 1\n";
    std::string text = "# Written by crash_harness: play that earns, to be killed at any moment.\n"
                       "save tutorial true\n"
                       "save app_version v1.0.2\n"
                       "clock " + clock + "\n"
                       "launch\n"
                       "wait 3.5\n" + landFirst;
    for (int i = 0; i < 3; ++i)
        text += round;
    return text + "quit\n";
}

// The player leaves during a landing and the phone ends the app in the background (the runner's
// `kill`: no handler runs); the next start replays the rest of the series.
std::string leaveDuringLandingScenario(const std::string& clock)
{
    return "# Written by crash_harness: land, leave for another app, be ended there.\n"
           "save tutorial true\n"
           "save app_version v1.0.2\n"
           "clock " + clock + "\n"
           "launch\n"
           "wait 3.5\n" + kLandWhatWaits + kPlantField1 + "wait " + std::to_string(kLongestGrowth + 1) + "\n" +
           "swipe 535 1020 535 850\n"
           "wait 1\n"
           "background\n"
           "mark landing-background\n"
           "kill\n";
}

// The start of a play that the game itself ends inside one of its actions (`kill-at point`):
// a save past the tutorial, the clock, the launch, and whatever a killed run left waiting
// landed first.
std::string killedByGameStart(const std::string& what, const std::string& clock, const std::string& point)
{
    return "# Written by crash_harness: " + what + ", killed by the game at " + point + ".\n"
           "save tutorial true\n"
           "save app_version v1.0.2\n"
           "clock " + clock + "\n"
           "kill-at " + point + "\n"
           "launch\n"
           "wait 3.5\n" + kLandWhatWaits +
           "tap 180 771\n"
           "wait 0.3\n"
           "tap-node SeedPopayer/Node1\n"
           "tap 180 771\n";
}

// Plants field 1 (field 2 when 1 is taken); the game ends between the planting's saved values.
std::string plantingInsideScenario(const std::string& clock)
{
    return killedByGameStart("plant", clock, "planting") + "tap 460 771\n"
                                                            "wait 1.5\n"
                                                            "quit\n";
}

// Plants and pulls; the game ends inside the first pull of the run (that of a catch left
// waiting, or this one), at `point`.
std::string pullFrameScenario(const std::string& clock, const std::string& point)
{
    return killedByGameStart("a pull", clock, point) + "wait 1.5\n"
                                                        "tap-node SeedPopayer/CloseButton\n"
                                                        "wait 121\n"
                                                        "swipe 535 1020 535 850\n"
                                                        "wait 1\n"
                                                        "quit\n";
}

// Plants field 1 (or 2), lets it grow a while and goes to the background; the game ends inside
// the save of the fields' clocks there. Just before, the save is dumped to `dump` as it stands.
std::string fieldSavingScenario(const std::string& clock, const std::string& dump)
{
    return killedByGameStart("plant and leave", clock, "field-saving") + "tap 460 771\n"
                                                                        "wait 1.5\n"
                                                                        "tap-node SeedPopayer/CloseButton\n"
                                                                        "wait 10\n"
                                                                        "dump-save " + dump + "\n"
                                                                        "background\n"
                                                                        "quit\n";
}

// Starts a save of the version before the bonus; the game ends in the bonus's save or before
// its gold is paid (at `point`).
std::string versionBonusScenario(const std::string& clock, const std::string& point)
{
    std::string text = killedByGameStart("the version bonus", clock, point);
    const std::string current = "save app_version v1.0.2\n";
    text.replace(text.find(current), current.size(), "save app_version v1.0.1\n");
    return text + "wait 2\n"
                  "quit\n";
}

// When each growing field ripens by what is saved of it: the update time plus the counter, by
// field, with its seed. `value` gives a saved value by key (0 when there is none).
struct Ripening {
    long long seed = 0;
    long long at = 0;
};
std::map<int, Ripening> ripeningOf(const std::function<long long(const std::string&)>& value)
{
    std::map<int, Ripening> fields;
    for (int field = 1; field <= 6; ++field) {
        const std::string prefix = "field" + std::to_string(field) + "_";
        const long long seed = value(prefix + "seed");
        const long long atmosphere = value(prefix + "atmosphere");
        if (seed > 0 && value(prefix + "cat") == 0 && atmosphere > 0)
            fields[field] = Ripening{seed, value(prefix + "update_time") + atmosphere};
    }
    return fields;
}

// The same from a `dump-save` file: "key": number or "key": "digits".
std::map<int, Ripening> ripeningInDump(const std::string& path)
{
    const std::string text = readWhole(path);
    return ripeningOf([&](const std::string& key) {
        const std::regex entry("\"" + key + "\"\\s*:\\s*\"?(-?[0-9]+)");
        std::smatch found;
        return std::regex_search(text, found, entry) ? std::stoll(found[1]) : 0LL;
    });
}

// The same from the key-value store of the data directory.
std::map<int, Ripening> ripeningInSave(const std::string& dataDir)
{
    sqlite3* db = nullptr;
    std::map<std::string, long long> values;
    if (sqlite3_open_v2((dataDir + "/UserDefault.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const void* bytes = sqlite3_column_blob(statement, 0);
                const std::string key(bytes ? static_cast<const char*>(bytes) : "",
                                      static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
                if (key.rfind("field", 0) == 0)
                    values[key] = sqlite3_column_int64(statement, 1);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return ripeningOf([&](const std::string& key) {
        const auto found = values.find(key);
        return found == values.end() ? 0LL : found->second;
    });
}

// What is wrong with the fields' clocks after a kill inside their save, "" when nothing: a field
// growing the same seed that would now ripen earlier than the save said before the save began
// (a second of the step's rounding aside) kept its new counter without the moment it was read.
std::string ripeningProblem(const std::map<int, Ripening>& before, const std::map<int, Ripening>& after)
{
    for (const auto& [field, was] : before) {
        const auto now = after.find(field);
        if (now == after.end() || now->second.seed != was.seed)
            continue;
        if (now->second.at < was.at - 1)
            return "field " + std::to_string(field) + " ripens " + std::to_string(was.at - now->second.at) +
                   " s earlier than saved before the save of its clock: its counter was kept without its time";
    }
    return {};
}

// A start after a kill that left a landing series in the save: the main scene takes the series up
// and plays on from where it was; a few taps move it along, then this run is killed too. The
// saved series must have moved (or ended): one that stays as it was did not replay.
std::string replayScenario(const std::string& clock)
{
    return "# Written by crash_harness: start, let a saved landing replay, be killed.\n"
           "clock " + clock + "\n"
           "launch\n"
           "wait 3.5\n"
           "expect-scene MainScene\n"
           "mark replayed\n"
           "wait 4\n"
           "tap 320 600\n"
           "wait 3\n"
           "tap 320 600\n"
           "wait 3\n"
           "tap 320 600\n"
           "wait 3\n"
           "tap-node-if FoodPopLayer/DivideButton 4\n"
           "wait 2\n"
           "kill\n";
}

struct Snapshot {
    bool ok = false;
    std::string problem;
    long long silver = 0;
    long long gold = 0;
    long long crops = 0; // landings recorded: the sum of every cat's crop count
    long long waitingCatches = 0; // fields whose catch waits to be landed
    bool landingPending = false;
    std::string appVersion;
    bool versionBonusPaid = false; // its receipt is in the store inventory
    bool versionBonusOwed = false; // the save owes it
    std::string landingQueue; // both saved queues, as stored
    std::string fieldProblem; // a field saved half planted or half emptied
};

// What is wrong with the saved fields, "" when nothing: a seed without its countdown and
// without a cat (ripe at once: a planting torn from its countdown), or a field without a seed
// that keeps its last catch (a landing torn from the clearing of its field).
std::string fieldsProblem(const std::map<std::string, long long>& values)
{
    auto value = [&](int field, const char* what) {
        const auto found = values.find("field" + std::to_string(field) + "_" + what);
        return found == values.end() ? 0LL : found->second;
    };
    for (int field = 1; field <= 6; ++field) {
        const std::string name = "field " + std::to_string(field);
        const long long seed = value(field, "seed");
        const long long cat = value(field, "cat");
        if (seed > 0 && cat == 0 && value(field, "atmosphere") == 0)
            return name + " holds seed " + std::to_string(seed) + " with no countdown and no cat";
        if (seed == 0 && (cat > 0 || value(field, "finished_time") > 0))
            return name + " has no seed but keeps the cat " + std::to_string(cat) + " of its last catch";
    }
    return {};
}

// Reads one value of an SQL query; "" and ok=false on failure.
std::optional<std::string> queryText(sqlite3* db, const char* sql, const std::string& bind = {})
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    if (!bind.empty())
        sqlite3_bind_blob(statement, 1, bind.data(), static_cast<int>(bind.size()), SQLITE_TRANSIENT);
    std::optional<std::string> result;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        result = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    } else if (rc == SQLITE_DONE) {
        result = std::string();
    }
    sqlite3_finalize(statement);
    return result;
}

bool openChecked(const std::string& path, sqlite3*& db, std::string& problem)
{
    db = nullptr;
    if (!fs::exists(path)) {
        problem = path + " is missing";
        return false;
    }
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = path + " does not open: " + sqlite3_errmsg(db);
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    const auto verdict = queryText(db, "PRAGMA integrity_check");
    if (!verdict || *verdict != "ok") {
        problem = path + " fails the integrity check: " + verdict.value_or("(no answer)");
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    return true;
}

Snapshot readSnapshot(const std::string& dataDir)
{
    Snapshot snapshot;
    sqlite3* inventory = nullptr;
    sqlite3* values = nullptr;
    if (!openChecked(dataDir + "/StoreInventory.sqlite", inventory, snapshot.problem))
        return snapshot;
    if (!openChecked(dataDir + "/UserDefault.sqlite", values, snapshot.problem)) {
        sqlite3_close(inventory);
        return snapshot;
    }
    auto balance = [&](const char* item) {
        sqlite3_stmt* statement = nullptr;
        long long value = 0;
        if (sqlite3_prepare_v2(inventory, "SELECT balance FROM balances WHERE item_id = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, item, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        return value;
    };
    snapshot.silver = balance("currency_silver");
    snapshot.gold = balance("currency_gold");
    {
        sqlite3_stmt* receipt = nullptr;
        if (sqlite3_prepare_v2(inventory, "SELECT 1 FROM receipts WHERE id = ?1", -1, &receipt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(receipt, 1, kVersionBonusReceipt, -1, SQLITE_STATIC);
            snapshot.versionBonusPaid = sqlite3_step(receipt) == SQLITE_ROW;
        }
        sqlite3_finalize(receipt);
    }

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(values, "SELECT key, value FROM entries", -1, &statement, nullptr) == SQLITE_OK) {
        static const std::regex cropKey("crop[0-9]+_number");
        static const std::regex fieldCatKey("field[1-6]_cat");
        static const std::regex fieldStateKey("field[1-6]_(seed|cat|atmosphere|finished_time)");
        std::map<std::string, long long> fieldValues;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(statement, 0);
            const std::string key(bytes ? static_cast<const char*>(bytes) : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
            if (std::regex_match(key, cropKey))
                snapshot.crops += sqlite3_column_int64(statement, 1);
            if (std::regex_match(key, fieldCatKey) && sqlite3_column_int64(statement, 1) > 0)
                ++snapshot.waitingCatches;
            if (std::regex_match(key, fieldStateKey))
                fieldValues[key] = sqlite3_column_int64(statement, 1);
            if (key == "app_version" || key == "landing_payments") {
                const unsigned char* text = sqlite3_column_text(statement, 1);
                const std::string value = text ? reinterpret_cast<const char*>(text) : "";
                if (key == "app_version")
                    snapshot.appVersion = value;
                else
                    snapshot.versionBonusOwed = value.find(kVersionBonusReceipt) != std::string::npos;
            }
            if (key == "\blanding_queue" || key == "\blanding_tag_queue") {
                const unsigned char* text = sqlite3_column_text(statement, 1);
                const std::string queue = text ? reinterpret_cast<const char*>(text) : "";
                if (!queue.empty() && queue != "[]" && queue != "{}")
                    snapshot.landingPending = true;
                snapshot.landingQueue += queue + "|";
            }
        }
        snapshot.fieldProblem = fieldsProblem(fieldValues);
    }
    sqlite3_finalize(statement);
    sqlite3_close(values);
    sqlite3_close(inventory);
    snapshot.ok = true;
    return snapshot;
}

// Everything stored in one database, table by table and row by row, as text: what an export
// must leave as it found it. Opened read-only, so it may be read while the game runs.
std::string contentOf(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "(" + path + " does not open)";
    }
    sqlite3_busy_timeout(db, 2000);
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    std::string text;
    for (const std::string& table : tables) {
        const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY 1";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            text += table + ": (unreadable)\n";
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            text += table + ":";
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const void* bytes = sqlite3_column_blob(statement, column);
                text += " [" + std::to_string(sqlite3_column_type(statement, column)) + "]";
                text.append(bytes ? static_cast<const char*>(bytes) : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
            }
            text += "\n";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text;
}

// Both databases' content, but for the fields' own values: the main scene under the transfer
// screens goes on keeping its fields' clocks (update times, atmosphere), which is no part of the
// export.
std::string saveContent(const std::string& dataDir)
{
    static const std::regex fieldValue("entries: \\[[0-9]+\\]field[1-6]_.*");
    std::istringstream values(contentOf(dataDir + "/UserDefault.sqlite"));
    std::string content;
    for (std::string line; std::getline(values, line);)
        if (!std::regex_match(line, fieldValue))
            content += line + "\n";
    return content + contentOf(dataDir + "/StoreInventory.sqlite");
}

// The first line where two save contents differ, for the message.
std::string firstDifference(const std::string& before, const std::string& after)
{
    std::istringstream a(before);
    std::istringstream b(after);
    for (std::string lineA, lineB;;) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "(none)";
        if (!moreA || !moreB || lineA != lineB)
            return "\"" + (moreA ? lineA : "(nothing)") + "\" became \"" + (moreB ? lineB : "(nothing)") + "\"";
    }
}

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Reads a zip archive on its own (no code of the game's): the end record, the central directory,
// and every entry inflated and checked against its size and CRC. "" when it is whole, with its
// entries by name (size and CRC) and the text of its "data.json"; otherwise what is wrong.
std::string readArchive(const std::string& path, std::map<std::string, PhotoFile>& entries, std::string& document)
{
    const std::string bytes = readWhole(path);
    constexpr std::size_t kEndRecord = 22;
    if (bytes.size() < kEndRecord)
        return "it holds " + std::to_string(bytes.size()) + " bytes";
    std::size_t end = std::string::npos;
    for (std::size_t at = bytes.size() - kEndRecord + 1; at-- > 0 && bytes.size() - at <= kEndRecord + 0xffff;) {
        if (littleEndian(bytes, at, 4) == 0x06054b50 && at + kEndRecord + littleEndian(bytes, at + 20, 2) == bytes.size()) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos)
        return "no end of central directory (cut short?)";
    const std::uint32_t count = littleEndian(bytes, end + 10, 2);
    const std::uint32_t directorySize = littleEndian(bytes, end + 12, 4);
    const std::uint32_t directory = littleEndian(bytes, end + 16, 4);
    if (static_cast<std::uint64_t>(directory) + directorySize != end)
        return "the central directory does not end where the end record is";
    std::size_t at = directory;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > end || littleEndian(bytes, at, 4) != 0x02014b50)
            return "central directory entry " + std::to_string(i) + " is damaged";
        const std::uint32_t flags = littleEndian(bytes, at + 8, 2);
        const std::uint32_t method = littleEndian(bytes, at + 10, 2);
        const std::uint32_t crc = littleEndian(bytes, at + 16, 4);
        const std::uint32_t packed = littleEndian(bytes, at + 20, 4);
        const std::uint32_t size = littleEndian(bytes, at + 24, 4);
        const std::uint32_t nameLength = littleEndian(bytes, at + 28, 2);
        const std::size_t skip = 46 + nameLength + littleEndian(bytes, at + 30, 2) + littleEndian(bytes, at + 32, 2);
        const std::uint32_t local = littleEndian(bytes, at + 42, 4);
        const std::string name = bytes.substr(at + 46, nameLength);
        at += skip;
        if ((flags & 1) != 0 || (method != 0 && method != 8))
            return name + " is encrypted or packed in an unknown way";
        if (static_cast<std::uint64_t>(local) + 30 > directory || littleEndian(bytes, local, 4) != 0x04034b50)
            return name + ": its local header is damaged";
        const std::size_t data = local + 30 + littleEndian(bytes, local + 26, 2) + littleEndian(bytes, local + 28, 2);
        if (data + packed > directory)
            return name + ": its data runs past the central directory";
        std::string content;
        if (method == 0) {
            content = bytes.substr(data, packed);
        } else {
            content.resize(size);
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return "zlib does not start";
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
            stream.avail_in = packed;
            stream.next_out = reinterpret_cast<Bytef*>(content.data());
            stream.avail_out = size;
            const int inflated = inflate(&stream, Z_FINISH);
            const bool whole = inflated == Z_STREAM_END && stream.total_out == size;
            inflateEnd(&stream);
            if (!whole)
                return name + " does not inflate to its " + std::to_string(size) + " bytes";
        }
        if (content.size() != size || crcOf(content) != crc)
            return name + " does not match its CRC";
        entries[name] = PhotoFile{name, size, crc};
        if (name == "data.json")
            document = content;
    }
    return {};
}

// What is wrong with the archive an export left, "" when it is a whole export: the document
// (with the balances of `save` when given) and every photo as it is on disk.
std::string archiveProblem(const std::string& path, const std::vector<PhotoFile>& photos, const Snapshot* save)
{
    std::map<std::string, PhotoFile> entries;
    std::string text;
    if (std::string problem = readArchive(path, entries, text); !problem.empty())
        return problem;
    if (entries.count("data.json") == 0)
        return "it holds no data.json";
    if (text.empty() || text.front() != '{' || text.back() != '}')
        return "its data.json is not one JSON object";
    for (const auto& [member, value] : {std::pair<const char*, long long>{"silver", save ? save->silver : 0},
                                        {"gold", save ? save->gold : 0}}) {
        const std::string expected = "\"" + std::string(member) + "\":" + std::to_string(value) + ",";
        if (save && text.find(expected) == std::string::npos)
            return std::string("its data.json does not carry the save's ") + member + " balance " + std::to_string(value);
    }
    if (entries.size() != photos.size() + 1)
        return "it holds " + std::to_string(entries.size()) + " entries for " + std::to_string(photos.size()) +
               " photos and the document";
    for (const PhotoFile& photo : photos) {
        const auto entry = entries.find(photo.name);
        if (entry == entries.end())
            return "it lacks " + photo.name;
        if (entry->second.size != photo.size || entry->second.crc != photo.crc)
            return photo.name + " in it is not the photo";
    }
    return {};
}

// "" when the photo files are as the harness wrote them.
std::string photosProblem(const std::string& dataDir, const std::vector<PhotoFile>& photos)
{
    for (const PhotoFile& photo : photos) {
        const std::string bytes = readWhole(dataDir + "/" + photo.name);
        if (bytes.size() != photo.size || crcOf(bytes) != photo.crc)
            return "the photo " + photo.name + " changed";
    }
    return {};
}

struct Mark {
    std::string name;
    SteadyClock::time_point at;
};

struct Run {
    bool killed = false;     // the harness killed it
    bool sawTarget = false;  // the chosen mark was reached
    int exitStatus = -1;     // when it ended by itself
    std::vector<std::string> marks;
    std::vector<Mark> timedMarks;
    SteadyClock::time_point endedAt;
};

// Starts the game on the scenario with extra arguments; kills it `delayMs` after the
// `occurrence`-th (from 0) mark `target` ("" never). onMark hears every mark as it comes.
Run runGame(const std::string& game, const std::string& dataDir, const std::string& scenario, std::uint32_t seed,
            const std::vector<std::string>& extraArguments, const std::string& target, int occurrence, int delayMs,
            const std::string& logFile, const std::function<void(const std::string&)>& onMark = {})
{
    Run run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    const std::string seedText = std::to_string(seed);
    std::vector<const char*> arguments = {game.c_str(),      "--headless", "--data-dir", dataDir.c_str(),
                                          "--seed",          seedText.c_str(), "--scenario", scenario.c_str()};
    for (const std::string& argument : extraArguments)
        arguments.push_back(argument.c_str());
    arguments.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int log = ::open(logFile.empty() ? "/dev/null" : logFile.c_str(),
                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        ::execv(game.c_str(), const_cast<char* const*>(arguments.data()));
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    std::string pending;
    std::optional<std::chrono::steady_clock::time_point> killAt;
    for (;;) {
        int timeout = -1;
        if (killAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && killAt) {
            ::kill(child, SIGKILL);
            run.killed = true;
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break; // it ended by itself
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind("mark: ", 0) != 0)
                continue;
            run.marks.push_back(line.substr(6));
            run.timedMarks.push_back({run.marks.back(), SteadyClock::now()});
            if (!killAt && !target.empty() && run.marks.back() == target && occurrence-- == 0) {
                run.sawTarget = true;
                killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
            }
            if (onMark)
                onMark(run.marks.back());
        }
    }
    run.endedAt = SteadyClock::now();
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!run.killed)
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

int maxCropSilver(const std::string& catsPlist)
{
    std::ifstream in(catsPlist);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    static const std::regex cropMax("<key>crop_max</key>\\s*<integer>(-?[0-9]+)</integer>");
    int best = 0;
    for (std::sregex_iterator it(content.begin(), content.end(), cropMax), end; it != end; ++it)
        best = std::max(best, std::stoi((*it)[1]));
    // A record whose range is upside down pays up to one more than its top.
    return best + 1;
}

// A nyamori-server of the harness's own on a free loopback port, for the export runs: it
// answers the game's date request (an export needs the server date), with the device's clock
// through the clock file the game writes, and refuses any upload over 1 KiB. It stops with the
// harness.
struct Server {
    pid_t pid = -1;
    std::string url;
    std::string clockFile;
};

Server startServer(const std::string& executable, const std::string& directory, long long clockSeconds,
                   const std::string& logFile)
{
    Server server;
    std::error_code ec;
    fs::remove_all(directory, ec);
    fs::create_directories(directory + "/data", ec);
    std::ofstream(directory + "/data/news.json", std::ios::trunc) << "{}\n";
    const std::string settings = directory + "/settings.json";
    std::ofstream(settings, std::ios::trunc) << "{\"server_max_upload_bytes\": 1024}\n";
    server.clockFile = directory + "/clock";
    std::ofstream(server.clockFile, std::ios::trunc) << clockSeconds << "\n";
    const std::string portFile = directory + "/port";
    const std::string data = directory + "/data";
    const pid_t child = ::fork();
    if (child == 0) {
        const int log = ::open(logFile.empty() ? "/dev/null" : logFile.c_str(),
                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execl(executable.c_str(), executable.c_str(), "--data-dir", data.c_str(), "--port", "0", "--port-file",
                portFile.c_str(), "--clock-file", server.clockFile.c_str(), "--settings", settings.c_str(),
                "--stop-with-parent", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    if (child < 0)
        return server;
    server.pid = child;
    // Waiting for another process to listen (up to 30 s), not for game time.
    for (int i = 0; i < 3000 && !fs::exists(portFile, ec); ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            server.pid = -1;
            return server;
        }
        ::usleep(10000);
    }
    const std::string port = readWhole(portFile);
    if (!port.empty())
        server.url = "http://127.0.0.1:" + port.substr(0, port.find('\n'));
    return server;
}

void stopServer(Server& server)
{
    if (server.pid <= 0)
        return;
    ::kill(server.pid, SIGTERM);
    int status = 0;
    while (::waitpid(server.pid, &status, 0) < 0 && errno == EINTR) {
    }
    server.pid = -1;
}

// How long each moment took when last seen whole, from its mark to the next mark or the run's
// end, milliseconds, by moment and occurrence ("landing#2"): the kill comes within it.
void measureMoments(const Run& run, std::map<std::string, double>& spans)
{
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < run.timedMarks.size(); ++i) {
        const Mark& mark = run.timedMarks[i];
        const std::string key = mark.name + "#" + std::to_string(seen[mark.name]++);
        SteadyClock::time_point next;
        if (i + 1 < run.timedMarks.size())
            next = run.timedMarks[i + 1].at;
        else if (!run.killed && run.exitStatus == 0)
            next = run.endedAt;
        else
            continue;
        spans[key] = std::chrono::duration<double, std::milli>(next - mark.at).count();
    }
}

void usage()
{
    std::fputs("usage: crash_harness --game NYAMORI --server NYAMORI_SERVER --data-dir DIR --cats-plist FILE\n"
               "                     [--kills N] [--seed S] [--max-delay-ms MS] [--log FILE]\n",
               stderr);
}

} // namespace

int main(int argc, char** argv)
{
    std::string game;
    std::string serverExecutable;
    std::string dataDir;
    std::string catsPlist;
    std::string logFile;
    int kills = 200;
    std::uint32_t seed = 1;
    int maxDelayMs = 700;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (option == "--game")
            game = value;
        else if (option == "--server")
            serverExecutable = value;
        else if (option == "--data-dir")
            dataDir = value;
        else if (option == "--cats-plist")
            catsPlist = value;
        else if (option == "--log")
            logFile = value;
        else if (option == "--kills")
            kills = std::atoi(value.c_str());
        else if (option == "--seed")
            seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--max-delay-ms")
            maxDelayMs = std::atoi(value.c_str());
        else {
            usage();
            return 2;
        }
    }
    if (game.empty() || serverExecutable.empty() || dataDir.empty() || catsPlist.empty() || kills < 1 ||
        maxDelayMs < 1) {
        usage();
        return 2;
    }
    // The export hands the upload its archive by full path.
    dataDir = fs::absolute(dataDir).lexically_normal().string();
    const int silverPerLanding = maxCropSilver(catsPlist);
    constexpr int kGoldPerLanding = 5;
    constexpr int kGoldPerPack = 200;

    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    const std::string playFile = dataDir + "-play.scn";
    const std::string replayFile = dataDir + "-replay.scn";
    const std::string leaveFile = dataDir + "-leave.scn";
    const std::string plantingInsideFile = dataDir + "-planting-inside.scn";
    const std::string pullFrameFile = dataDir + "-pull-frame.scn";
    const std::string fieldSavingFile = dataDir + "-field-saving.scn";
    const std::string fieldSavingDump = dataDir + "-field-saving.json";
    const std::string versionBonusFile = dataDir + "-version-bonus.scn";
    std::string versionBonusKillPoint = kVersionBonusKillPoints[0];
    bool versionBonusBegun = false; // the bonus may have been paid (once)
    std::string pullKillPoint = kPullKillPoints[0];
    const std::string exportFile = dataDir + "-export.scn";
    const std::vector<PhotoFile> photos = writePhotos(dataDir, seed);
    // The device clock of every start: 1000 s after the one before, so time never runs back
    // between runs and whatever was growing is ready.
    long long clockSeconds = 1798020000; // 2026-12-23T10:00:00Z
    Server server = startServer(serverExecutable, dataDir + "-server", clockSeconds, logFile);
    if (server.url.empty()) {
        std::printf("crash_harness: %s did not start (see %s)\n", serverExecutable.c_str(), logFile.c_str());
        stopServer(server);
        return 1;
    }
    const std::vector<std::string> withServer = {"--server", server.url, "--server-clock", server.clockFile};
    auto nextClock = [&] {
        clockSeconds += 1000;
        const std::time_t t = static_cast<std::time_t>(clockSeconds);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
        char date[16];
        std::strftime(date, sizeof date, "%Y%m%d", &utc); // the server's date, as the game reads it
        return std::pair<std::string, std::string>(text, date);
    };
    auto writeScenarios = [&] {
        const auto [clock, date] = nextClock();
        std::ofstream(playFile, std::ios::trunc) << playScenario(clock);
        std::ofstream(leaveFile, std::ios::trunc) << leaveDuringLandingScenario(clock);
        std::ofstream(plantingInsideFile, std::ios::trunc) << plantingInsideScenario(clock);
        std::ofstream(pullFrameFile, std::ios::trunc) << pullFrameScenario(clock, pullKillPoint);
        std::ofstream(fieldSavingFile, std::ios::trunc) << fieldSavingScenario(clock, fieldSavingDump);
        std::ofstream(versionBonusFile, std::ios::trunc) << versionBonusScenario(clock, versionBonusKillPoint);
        std::ofstream(replayFile, std::ios::trunc) << replayScenario(clock);
        std::ofstream(exportFile, std::ios::trunc) << exportScenario(clock, date, photos);
    };

    std::mt19937 random(seed);
    std::map<std::string, int> killsAt;
    std::map<std::string, int> missedTurns; // turns given up: the play did not reach the moment
    std::map<std::string, double> spans; // see measureMoments
    int ended = 0;
    int replays = 0;
    int reExports = 0;
    int failures = 0;
    int checks = 0;
    int purchasesBegun = 0;
    // Where the kills during an export found it: before the archive was begun, while it was
    // being written, or with the archive done.
    int exportKillsBeforeArchive = 0;
    int exportKillsWhileArchiving = 0;
    int exportKillsAfterArchive = 0;
    Snapshot last;
    last.ok = true;
    bool first = true;

    // Payments are checked against the whole run so far: a catch is paid a few writes before its
    // crop count is, so a kill in between leaves a payment whose landing is counted only when the
    // next start lands the same catch again (and pays nothing: the receipt). Such catches still
    // wait on their fields, which is the slack allowed; a second payment is never made up for.
    Snapshot origin;
    long long purchasesTotal = 0;
    auto fail = [&](const std::string& problem) {
        ++failures;
        std::printf("crash_harness: %s\n", problem.c_str());
    };
    auto check = [&](const Run& run, const std::string& what) {
        ++checks;
        for (const std::string& mark : run.marks)
            purchasesBegun += mark == "purchase";
        const Snapshot now = readSnapshot(dataDir);
        std::string problem;
        if (!now.ok) {
            problem = now.problem;
        } else if (now.silver < last.silver || now.gold < last.gold) {
            problem = "a balance went down (silver " + std::to_string(last.silver) + " -> " + std::to_string(now.silver) +
                      ", gold " + std::to_string(last.gold) + " -> " + std::to_string(now.gold) + ")";
        } else if (now.crops < last.crops) {
            problem = "landings recorded went down";
        } else if (!now.fieldProblem.empty()) {
            problem = now.fieldProblem;

        } else if (!first) {
            const long long landings = now.crops - origin.crops + now.waitingCatches;
            const long long purchases = purchasesTotal + purchasesBegun;
            const long long silverAllowed = landings * silverPerLanding;
            const long long goldAllowed =
                landings * kGoldPerLanding + purchases * kGoldPerPack + (versionBonusBegun ? kVersionBonusGold : 0);
            if (now.silver - origin.silver > silverAllowed)
                problem = "silver grew by " + std::to_string(now.silver - origin.silver) + " in all with " +
                          std::to_string(landings) + " landing(s) recorded or waiting: paid twice";
            else if (now.gold - origin.gold > goldAllowed)
                problem = "gold grew by " + std::to_string(now.gold - origin.gold) + " in all with " +
                          std::to_string(landings) + " landing(s) and " + std::to_string(purchases) +
                          " purchase(s) begun: paid twice";
        }
        if (!problem.empty())
            fail("after " + what + ": " + problem);
        if (now.ok) {
            if (first)
                origin = now; // after the first-run grant
            else
                purchasesTotal += purchasesBegun;
            last = now;
            first = false;
            purchasesBegun = 0;
        }
        return now;
    };

    // An export run, killed or not: the save as it was at `mark export` (read while the game ran),
    // the photos as written, and "backup.zip" whole whenever it is there; once the run reached
    // `mark exported` (the upload answered) nothing of the export may be left. Returns where a
    // kill found the archive (0 before it was begun or after it was removed, 1 while it was
    // written, 2 done).
    std::string contentAtExport;
    auto onExportMark = [&](const std::string& mark) {
        if (mark == "export")
            contentAtExport = saveContent(dataDir);
    };
    auto checkExport = [&](const Run& run, const Snapshot& after, const std::string& what) {
        const bool began = std::find(run.marks.begin(), run.marks.end(), "export") != run.marks.end();
        const bool done = std::find(run.marks.begin(), run.marks.end(), "exported") != run.marks.end();
        const std::string archive = dataDir + "/" + kArchiveName;
        const bool hasArchive = fs::exists(archive, ec);
        const bool hasPartial = fs::exists(dataDir + "/" + kPartialArchiveName, ec);
        if (began) {
            const std::string content = saveContent(dataDir);
            if (content != contentAtExport)
                fail("after " + what + ": the export changed the save: " + firstDifference(contentAtExport, content));
        }
        if (const std::string problem = photosProblem(dataDir, photos); !problem.empty())
            fail("after " + what + ": " + problem);
        if (hasArchive && after.ok) {
            // One from an earlier export (a kill before this one removed it) is whole too, but
            // carries the balances of its own day.
            if (const std::string problem = archiveProblem(archive, photos, done ? &after : nullptr); !problem.empty())
                fail("after " + what + ": " + kArchiveName + " is there but is not a whole export: " + problem);
        }
        if (done && hasArchive)
            fail("after " + what + ": the upload was answered but left " + std::string(kArchiveName) +
                 ", a copy of the save");
        if (done && fs::exists(dataDir + "/backup", ec))
            fail("after " + what + ": the upload was answered but left the export's backup/");
        if (done && hasPartial)
            fail("after " + what + ": the export was done but left " + std::string(kPartialArchiveName));
        return hasPartial ? 1 : hasArchive ? 2 : 0;
    };

    // The moments take turns in shuffled rounds; a moment stays the target until a kill comes
    // during it.
    std::vector<std::string> turns;
    std::string target;
    int runsForTarget = 0;
    std::uint32_t runSeed = seed;
    for (int done = 0; done < kills;) {
        if (target.empty()) {
            if (turns.empty()) {
                turns.assign(std::begin(kMoments), std::end(kMoments));
                std::shuffle(turns.begin(), turns.end(), random);
            }
            target = turns.back();
            turns.pop_back();
            runsForTarget = 0;
        }
        if (++runsForTarget > kMaxRunsPerMoment) {
            // Not a fault of the save: the scripted play lost its way. Counted apart, and that
            // turn goes to the next moment.
            ++missedTurns[target];
            std::printf("crash_harness: the play did not reach %s in %d runs\n", target.c_str(), kMaxRunsPerMoment);
            target.clear();
            continue;
        }
        // Which of the moment's marks in the run (the play reaches most of them more than once),
        // and when after it.
        const int occurrences = target == "landing" ? 4 : (target == "planting" || target == "purchase") ? 3 : 1;
        const int occurrence = static_cast<int>(random() % static_cast<std::uint32_t>(occurrences));
        const auto span = spans.find(target + "#" + std::to_string(occurrence));
        const double windowMs = span != spans.end() ? std::max(1.0, span->second) : maxDelayMs;
        const int delay = static_cast<int>(random() % static_cast<std::uint32_t>(std::ceil(windowMs)));
        // Which place inside the game ends the run, for the moments the game ends itself.
        const bool plantingInside = target == "planting-inside";
        const bool pullFrame = target == "pull-frame";
        const bool fieldSaving = target == "field-saving";
        const bool versionBonus = target == "version-bonus";
        if (pullFrame)
            pullKillPoint = kPullKillPoints[random() % std::size(kPullKillPoints)];
        if (versionBonus) {
            versionBonusKillPoint = kVersionBonusKillPoints[random() % std::size(kVersionBonusKillPoints)];
            versionBonusBegun = true;
        }
        const std::string killedAt = plantingInside ? "planting"
                                     : pullFrame    ? pullKillPoint
                                     : fieldSaving  ? "field-saving"
                                     : versionBonus ? versionBonusKillPoint
                                                    : "";
        writeScenarios();
        const bool leaving = target == "landing-background";
        const bool exporting = target == "export";
        contentAtExport.clear();
        fs::remove(fieldSavingDump, ec);
        Run run = leaving           ? runGame(game, dataDir, leaveFile, runSeed++, {}, "", 0, 0, logFile)
                  : plantingInside  ? runGame(game, dataDir, plantingInsideFile, runSeed++, {}, "", 0, 0, logFile)
                  : pullFrame       ? runGame(game, dataDir, pullFrameFile, runSeed++, {}, "", 0, 0, logFile)
                  : fieldSaving     ? runGame(game, dataDir, fieldSavingFile, runSeed++, {}, "", 0, 0, logFile)
                  : versionBonus    ? runGame(game, dataDir, versionBonusFile, runSeed++, {}, "", 0, 0, logFile)
                  : exporting ? runGame(game, dataDir, exportFile, runSeed++, withServer, target, occurrence, delay,
                                        logFile, onExportMark)
                              : runGame(game, dataDir, playFile, runSeed++, {}, target, occurrence, delay, logFile);
        measureMoments(run, spans);
        // The scripted end in the background is a kill like the harness's own.
        if (leaving && run.exitStatus == 0 && !run.marks.empty() && run.marks.back() == target)
            run.killed = true;
        // So is the game's own end at the armed place.
        if (!killedAt.empty() && run.exitStatus == 0 && !run.marks.empty() && run.marks.back() == killedAt)
            run.killed = true;
        if (!run.killed) {
            ++ended;
            if (first && !fs::exists(dataDir + "/StoreInventory.sqlite"))
                continue;
        } else {
            ++done;
            ++killsAt[target];
        }
        const std::string what = run.killed ? "a kill during " + target : "a run that ended";
        Snapshot after = check(run, what);
        if (fieldSaving && run.killed) {
            if (const std::string problem = ripeningProblem(ripeningInDump(fieldSavingDump), ripeningInSave(dataDir));
                !problem.empty())
                fail("after " + what + ": " + problem);
        }
        // The other plays save the new version themselves: only a version-bonus run's own save
        // tells whether the bonus went with it.
        if (versionBonus && run.killed && after.ok && after.appVersion == "v1.0.2" && !after.versionBonusPaid &&
            !after.versionBonusOwed)
            fail("after " + what + ": the save has the new version but its bonus was neither paid nor owed: lost");
        if (exporting) {
            const int found = checkExport(run, after, what);
            if (run.killed)
                ++(found == 0 ? exportKillsBeforeArchive : found == 1 ? exportKillsWhileArchiving : exportKillsAfterArchive);
        }
        if (after.ok && after.landingPending) {
            // The next start must take the queue up: run it alone and look.
            writeScenarios();
            const Run replay = runGame(game, dataDir, replayFile, runSeed++, {}, "", 0, 0, logFile);
            ++replays;
            const Snapshot replayed = check(replay, "the replay of a saved landing");
            if (std::find(replay.marks.begin(), replay.marks.end(), "replayed") == replay.marks.end() ||
                (replayed.ok && replayed.landingPending && replayed.landingQueue == after.landingQueue))
                fail("the saved landing series did not replay (exit " + std::to_string(replay.exitStatus) + ")");
            after = replayed;
        }
        if (exporting && run.killed && after.ok && !after.landingPending) {
            // Exporting again works, and leaves a whole archive.
            writeScenarios();
            contentAtExport.clear();
            const Run again = runGame(game, dataDir, exportFile, runSeed++, withServer, "", 0, 0, logFile, onExportMark);
            ++reExports;
            const Snapshot exported = check(again, "the export after a kill during one");
            checkExport(again, exported, "the export after a kill during one");
            if (again.exitStatus != 0 || std::find(again.marks.begin(), again.marks.end(), "exported") == again.marks.end())
                fail("the export after a kill during one did not finish (exit " + std::to_string(again.exitStatus) + ")");
        }
        if (run.killed)
            target.clear();
    }
    stopServer(server);

    std::printf("crash_harness: %d kills (", kills);
    bool firstMoment = true;
    for (const char* moment : kMoments) {
        std::printf("%s%d during %s", firstMoment ? "" : ", ", killsAt[moment], moment);
        firstMoment = false;
    }
    std::printf("); the export kills came %d before the archive was begun, %d while it was written, %d after it "
                "was done; %d runs that ended by themselves, %d landing replays, %d exports again after a kill, "
                "%d checks, %d failed; final silver %lld, gold %lld, landings %lld\n",
                exportKillsBeforeArchive, exportKillsWhileArchiving, exportKillsAfterArchive, ended, replays,
                reExports, checks, failures, last.silver, last.gold, last.crops);
    for (const char* moment : kMoments)
        std::printf("crash_harness: %-18s %4d kills, %d turns given up unreached\n", moment, killsAt[moment],
                    missedTurns[moment]);
    // Only a failed check of the save fails the run; a moment the play missed shows in the counts.
    return failures == 0 ? 0 : 1;
}
