// Write-through sets through KeyValueStore next to the same rows inserted with bare SQLite
// (one prepared statement, autocommit, the same pragmas), so the cost of the store's own layer
// shows as a ratio printed after the runs.

#include "engine/io/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Distinct keys written in turn; after the first round every set replaces a row, as in play.
constexpr int kKeyCount = 1000;

std::vector<std::string> makeKeys()
{
    std::vector<std::string> keys;
    // Every fifth key starts with a backspace byte: i = 5 gives "\bkey_5", i = 6 gives plain
    // "key_6".
    for (int i = 0; i < kKeyCount; ++i)
        keys.push_back((i % 5 == 0 ? "\b" : "") + std::string("key_") + std::to_string(i));
    return keys;
}

// Built on the first call and then shared, so the store and bare SQLite write the same keys in the
// same order. The strings live until the process exits, so references to them stay valid across
// iterations.
const std::vector<std::string>& keys()
{
    static const std::vector<std::string> all = makeKeys();
    return all;
}

const std::string kText = "{\"0\":{\"cat_id\":12,\"cat_showed\":false,\"field_tag\":3,\"friend_id\":0}}";

// A scratch directory for one benchmark run. If mkdtemp fails, m_path stays empty: ok() then
// returns false and the destructor has nothing to remove.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    std::string file(const char* name) const { return (fs::path(m_path) / name).string(); }
    bool ok() const { return !m_path.empty(); }

private:
    std::string m_path;
};

void storeSetInteger(benchmark::State& state)
{
    TempDir dir;
    engine::KeyValueStore store;
    if (!dir.ok() || !store.open(dir.file("store.sqlite"))) {
        state.SkipWithError("cannot open the store");
        return;
    }
    // i picks the key and is also the value: iteration 1000 comes back to key 0 and writes 1000
    // over the earlier 0, so a replaced row really changes.
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey(keys()[i % kKeyCount], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void storeSetText(benchmark::State& state)
{
    TempDir dir;
    engine::KeyValueStore store;
    if (!dir.ok() || !store.open(dir.file("store.sqlite"))) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        store.setStringForKey(keys()[i % kKeyCount], kText);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: what SQLite itself costs for the same upsert under the same settings.
class BareDatabase {
public:
    // Any failing step leaves m_upsert null, which is what ok() tests. The destructor still works
    // then, as SQLite accepts null in both of its calls.
    explicit BareDatabase(const std::string& path)
    {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            return;
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE entries (key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
        if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        // Prepared once here, so parsing the SQL stays out of the timed loop.
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &m_upsert, nullptr);
    }
    ~BareDatabase()
    {
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has an unfinalized statement.
        sqlite3_finalize(m_upsert);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_upsert != nullptr; }

    // bindValue must bind parameter 3 on every call, because sqlite3_reset keeps old bindings and
    // a skipped one would write the previous value again. With no transaction open, each call
    // commits by itself.
    template <class BindValue>
    bool upsert(const std::string& key, int type, BindValue bindValue)
    {
        // SQLITE_STATIC makes SQLite read the key in place, so it must stay unchanged until the
        // step is done.
        sqlite3_bind_blob(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_upsert, 2, type);
        bindValue(m_upsert);
        const bool done = sqlite3_step(m_upsert) == SQLITE_DONE;
        // Without the reset, the binds of the next call would be rejected as misuse.
        sqlite3_reset(m_upsert);
        return done;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
};

void bareInsertInteger(benchmark::State& state)
{
    // Declared before db, so it is destroyed after it: the database is closed before its directory
    // is deleted.
    TempDir dir;
    BareDatabase db(dir.file("bare.sqlite"));
    if (!dir.ok() || !db.ok()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        db.upsert(keys()[i % kKeyCount], 2, [i](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, i); });
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void bareInsertText(benchmark::State& state)
{
    TempDir dir;
    BareDatabase db(dir.file("bare.sqlite"));
    if (!dir.ok() || !db.ok()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        db.upsert(keys()[i % kKeyCount], 4, [](sqlite3_stmt* s) {
            // Not copied either; kText is a constant that outlives the statement.
            sqlite3_bind_text(s, 3, kText.data(), static_cast<int>(kText.size()), SQLITE_STATIC);
        });
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(storeSetInteger);
BENCHMARK(bareInsertInteger);
BENCHMARK(storeSetText);
BENCHMARK(bareInsertText);

// Prints as usual and remembers each benchmark's mean time per iteration for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows, failed runs and zero iterations are left out. The accumulated time
            // is in seconds: 0.5 s over 100,000 iterations stores 0.000005. With repetitions, the
            // last one reported overwrites the earlier ones.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Removes the flags it recognises from argv, so whatever remains is reported as an error by
    // the next check.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ratio = [&](const char* store, const char* bare) {
        const auto s = reporter.seconds.find(store);
        const auto b = reporter.seconds.find(bare);
        // A benchmark that was filtered out or failed has no entry, so its pair prints no line.
        if (s == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0.0)
            return;
        // Seconds become microseconds: 0.000006 against 0.000004 prints 1.50x (6.00 us vs 4.00 us
        // per set).
        std::printf("%s / %s: %.2fx (%.2f us vs %.2f us per set)\n", store, bare, s->second / b->second,
                    s->second * 1e6, b->second * 1e6);
    };
    ratio("storeSetInteger", "bareInsertInteger");
    ratio("storeSetText", "bareInsertText");
    return 0;
}
