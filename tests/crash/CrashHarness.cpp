// Kills the game with SIGKILL at random moments, again and again, against one data directory,
// and checks after every kill what a player would notice after a crash:
//  - the key-value store and the store inventory open and pass SQLite's integrity check;
//  - no balance ever goes down (the scripted play only earns: landings and gold packs);
//  - nothing is paid twice: over the whole run silver and gold grow by no more than the landings
//    recorded in the save (a cat's crop count grows by one per landing) and the catches still
//    waiting on their fields, and the gold packs begun, could pay;
//  - a landing series saved before a kill replays: the next start plays it on from the save.
// The play is a scenario for the headless runner; `mark` lines on its output tell the harness
// which moment it is in, and the kill comes a random time after a randomly chosen mark.
//
// crash_harness --game NYAMORI --data-dir DIR --cats-plist FILE [--kills N] [--seed S]
//               [--max-delay-ms MS] [--log FILE]
// Prints the counts; exit status 0 when every check held, 1 when one failed, 2 for bad usage.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The moments the play announces, in the order it reaches them.
// "landing-background" is a landing the player left for another app, which the phone then ended
// there (the runner's own `kill`); the next start must play the rest of its series.
const char* const kMoments[] = {"planting", "landing", "landing-background", "purchase"};

// One round of play: plant the starter cat, wait for its catch, land it and tap through the
// cards, buy the 200 gold pack. Repeated, so that a kill late in a run still finds work. Taps
// that find nothing after a restart in an odd state just fail the run, which the harness
// counts and restarts.
std::string playScenario(const std::string& clock)
{
    // Whatever a killed run left growing is ready by now (each start is 1000 s after the last):
    // land it first.
    const std::string landFirst = "mark landing\n"
                                  "swipe 535 1020 535 850\n"
                                  "wait 4.5\n"
                                  "tap 320 600\n"
                                  "wait 3\n"
                                  "tap 320 600\n"
                                  "wait 3\n";
    std::string round = "mark planting\n"
                        "tap 180 771\n"
                        "wait 0.3\n"
                        "tap-node SeedPopayer/Node1\n"
                        "tap 180 771\n"
                        "tap 460 771\n"
                        "wait 1.5\n"
                        "tap-node SeedPopayer/CloseButton\n"
                        "wait 121\n"
                        "mark landing\n"
                        "swipe 535 1020 535 850\n"
                        "wait 4.5\n"
                        "tap 320 600\n"
                        "wait 3\n"
                        "tap 320 600\n"
                        "wait 3\n"
                        "wait-node FoodPopLayer visible 4\n"
                        "tap-node FoodPopLayer/DivideButton\n"
                        "wait 2\n"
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
           "wait 3.5\n"
           "tap 180 771\n"
           "wait 0.3\n"
           "tap-node SeedPopayer/Node1\n"
           "tap 180 771\n"
           "wait 1.5\n"
           "tap-node SeedPopayer/CloseButton\n"
           "wait 121\n"
           "swipe 535 1020 535 850\n"
           "wait 1\n"
           "background\n"
           "mark landing-background\n"
           "kill\n";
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
           "wait-node FoodPopLayer visible 4\n"
           "tap-node FoodPopLayer/DivideButton\n"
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
    std::string landingQueue; // both saved queues, as stored
};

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

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(values, "SELECT key, value FROM entries", -1, &statement, nullptr) == SQLITE_OK) {
        static const std::regex cropKey("crop[0-9]+_number");
        static const std::regex fieldCatKey("field[1-6]_cat");
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(statement, 0);
            const std::string key(bytes ? static_cast<const char*>(bytes) : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
            if (std::regex_match(key, cropKey))
                snapshot.crops += sqlite3_column_int64(statement, 1);
            if (std::regex_match(key, fieldCatKey) && sqlite3_column_int64(statement, 1) > 0)
                ++snapshot.waitingCatches;
            if (key == "\blanding_queue" || key == "\blanding_tag_queue") {
                const unsigned char* text = sqlite3_column_text(statement, 1);
                const std::string queue = text ? reinterpret_cast<const char*>(text) : "";
                if (!queue.empty() && queue != "[]" && queue != "{}")
                    snapshot.landingPending = true;
                snapshot.landingQueue += queue + "|";
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(values);
    sqlite3_close(inventory);
    snapshot.ok = true;
    return snapshot;
}

struct Run {
    bool killed = false;     // the harness killed it
    bool sawTarget = false;  // the chosen mark was reached
    int exitStatus = -1;     // when it ended by itself
    std::vector<std::string> marks;
};

// Starts the game on the scenario; kills it `delayMs` after the mark `target` ("" never).
Run runGame(const std::string& game, const std::string& dataDir, const std::string& scenario, std::uint32_t seed,
            const std::string& target, int delayMs, const std::string& logFile)
{
    Run run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int log = ::open(logFile.empty() ? "/dev/null" : logFile.c_str(),
                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        const std::string seedText = std::to_string(seed);
        ::execl(game.c_str(), game.c_str(), "--headless", "--data-dir", dataDir.c_str(), "--seed", seedText.c_str(),
                "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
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
            if (!killAt && !target.empty() && run.marks.back() == target) {
                run.sawTarget = true;
                killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
            }
        }
    }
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

void usage()
{
    std::fputs("usage: crash_harness --game NYAMORI --data-dir DIR --cats-plist FILE [--kills N] [--seed S]\n"
               "                     [--max-delay-ms MS] [--log FILE]\n",
               stderr);
}

} // namespace

int main(int argc, char** argv)
{
    std::string game;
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
    if (game.empty() || dataDir.empty() || catsPlist.empty() || kills < 1 || maxDelayMs < 1) {
        usage();
        return 2;
    }
    const int silverPerLanding = maxCropSilver(catsPlist);
    constexpr int kGoldPerLanding = 5;
    constexpr int kGoldPerPack = 200;

    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    const std::string playFile = dataDir + "-play.scn";
    const std::string replayFile = dataDir + "-replay.scn";
    const std::string leaveFile = dataDir + "-leave.scn";
    // The device clock of every start: 1000 s after the one before, so time never runs back
    // between runs and whatever was growing is ready.
    long long clockSeconds = 1798020000; // 2026-12-23T10:00:00Z
    auto nextClock = [&] {
        clockSeconds += 1000;
        const std::time_t t = static_cast<std::time_t>(clockSeconds);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
        return std::string(text);
    };
    auto writeScenarios = [&] {
        const std::string clock = nextClock();
        std::ofstream(playFile, std::ios::trunc) << playScenario(clock);
        std::ofstream(leaveFile, std::ios::trunc) << leaveDuringLandingScenario(clock);
        std::ofstream(replayFile, std::ios::trunc) << replayScenario(clock);
    };

    std::mt19937 random(seed);
    std::map<std::string, int> killsAt;
    int ended = 0;
    int replays = 0;
    int failures = 0;
    int checks = 0;
    int purchasesBegun = 0;
    Snapshot last;
    last.ok = true;
    bool first = true;

    // Payments are checked against the whole run so far: a catch is paid a few writes before its
    // crop count is, so a kill in between leaves a payment whose landing is counted only when the
    // next start lands the same catch again (and pays nothing: the receipt). Such catches still
    // wait on their fields, which is the slack allowed; a second payment is never made up for.
    Snapshot origin;
    long long purchasesTotal = 0;
    auto check = [&](const Run& run, const char* what) {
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
        } else if (!first) {
            const long long landings = now.crops - origin.crops + now.waitingCatches;
            const long long purchases = purchasesTotal + purchasesBegun;
            const long long silverAllowed = landings * silverPerLanding;
            const long long goldAllowed = landings * kGoldPerLanding + purchases * kGoldPerPack;
            if (now.silver - origin.silver > silverAllowed)
                problem = "silver grew by " + std::to_string(now.silver - origin.silver) + " in all with " +
                          std::to_string(landings) + " landing(s) recorded or waiting: paid twice";
            else if (now.gold - origin.gold > goldAllowed)
                problem = "gold grew by " + std::to_string(now.gold - origin.gold) + " in all with " +
                          std::to_string(landings) + " landing(s) and " + std::to_string(purchases) +
                          " purchase(s) begun: paid twice";
        }
        if (!problem.empty()) {
            ++failures;
            std::printf("crash_harness: after %s: %s\n", what, problem.c_str());
        }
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

    std::uint32_t runSeed = seed;
    for (int done = 0; done < kills;) {
        const std::string target = kMoments[random() % std::size(kMoments)];
        const int delay = static_cast<int>(random() % static_cast<std::uint32_t>(maxDelayMs));
        writeScenarios();
        const bool leaving = target == std::string("landing-background");
        Run run = leaving ? runGame(game, dataDir, leaveFile, runSeed++, "", 0, logFile)
                          : runGame(game, dataDir, playFile, runSeed++, target, delay, logFile);
        // The scripted end in the background is a kill like the harness's own.
        if (leaving && run.exitStatus == 0 && !run.marks.empty() && run.marks.back() == target)
            run.killed = true;
        if (!run.killed) {
            ++ended;
            if (first && !fs::exists(dataDir + "/StoreInventory.sqlite"))
                continue;
        } else {
            ++done;
            ++killsAt[target];
        }
        const Snapshot after = check(run, run.killed ? ("a kill during " + target).c_str() : "a run that ended");
        if (after.ok && after.landingPending) {
            // The next start must take the queue up: run it alone and look.
            writeScenarios();
            const Run replay = runGame(game, dataDir, replayFile, runSeed++, "", 0, logFile);
            ++replays;
            const Snapshot replayed = check(replay, "the replay of a saved landing");
            if (std::find(replay.marks.begin(), replay.marks.end(), "replayed") == replay.marks.end() ||
                (replayed.ok && replayed.landingPending && replayed.landingQueue == after.landingQueue)) {
                ++failures;
                std::printf("crash_harness: the saved landing series did not replay (exit %d)\n", replay.exitStatus);
            }
        }
    }

    std::printf("crash_harness: %d kills (", kills);
    bool firstMoment = true;
    for (const char* moment : kMoments) {
        std::printf("%s%d during %s", firstMoment ? "" : ", ", killsAt[moment], moment);
        firstMoment = false;
    }
    std::printf("), %d runs that ended by themselves, %d landing replays, %d checks, %d failed; "
                "final silver %lld, gold %lld, landings %lld\n",
                ended, replays, checks, failures, last.silver, last.gold, last.crops);
    return failures == 0 ? 0 : 1;
}
