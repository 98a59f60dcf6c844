// The cost of saving one field through tama::UserData (the eight per-field setters the game calls
// when a seed is planted or a field is cleared) next to eight bare key-value sets of the same
// keys and values, measured in the same run. Reported: microseconds per field save for both and
// their ratio (what the typed accessors add over the store's own write-through).
#include "data/UserData.h"

#include <store/StoreInventory.h>

#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Creates a fresh directory and ends the process if that fails. The trailing slash lets callers
// append file names directly.
std::string makeDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern + "/";
}

void BM_FieldSave(benchmark::State& state)
{
    const std::string directory = makeDirectory();
    // The writable path and both stores are set up in the new directory before UserData is
    // fetched, so its saves are measured against these files.
    engine::FileUtils::getInstance().setWritablePath(directory);
    engine::KeyValueStore& kv = engine::KeyValueStore::getInstance();
    kv.open(directory + "UserDefault.sqlite");
    store::StoreInventory::getInstance().open(directory + "StoreInventory.sqlite");
    store::StoreAssets assets;
    assets.currencies = {{"silver", "", "currency_silver"}, {"gold", "", "currency_gold"}};
    assets.goods = {{"food", "", "item_3"}};
    store::StoreInventory::getInstance().initialize(assets);
    tama::UserData* userData = tama::UserData::getInstance();

    using Clock = std::chrono::steady_clock;
    double userDataSeconds = 0.0;
    double bareSeconds = 0.0;
    // Grows by one per iteration, so the update time differs on each save while the other seven
    // values stay constant.
    long time = 1800000000L;
    int field = 1;
    for (auto _ : state) {
        const std::string prefix = "field" + std::to_string(field) + "_";
        const auto start = Clock::now();
        userData->setSeedIdForField(field, 12);
        userData->setCatIdForField(field, 0);
        userData->setAtmosphereForField(field, 2700);
        userData->setUpdateTimeForField(field, time);
        userData->setGrowthFinishedTime(field, 0);
        userData->setFriendId(field, 0);
        userData->setFriendComingTime(field, 0);
        userData->setFriendStayingSeconds(field, 0);
        const auto middle = Clock::now();
        // These keys, values and types have to mirror the eight setters above. If a setter changes
        // what it stores, this half must follow, or the ratio compares different work.
        kv.setIntegerForKey(prefix + "seed", 12);
        kv.setIntegerForKey(prefix + "cat", 0);
        kv.setIntegerForKey(prefix + "atmosphere", 2700);
        kv.setStringForKey(prefix + "update_time", std::to_string(time));
        kv.setStringForKey(prefix + "finished_time", "0");
        kv.setIntegerForKey(prefix + "friend_id", 0);
        kv.setStringForKey(prefix + "friend_coming_time", "0");
        kv.setIntegerForKey(prefix + "friend_staying_seconds", 0);
        const auto end = Clock::now();

        const double userDataPart = std::chrono::duration<double>(middle - start).count();
        userDataSeconds += userDataPart;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        // Only the UserData half is reported as the benchmark's time; the bare half appears in the
        // counters alone.
        state.SetIterationTime(userDataPart);
        ++time;
        // Walks through fields 1 to kFieldCount and starts over: with a count of 6, field 5 is
        // followed by 6 and 6 by 1.
        field = field % tama::UserData::kFieldCount + 1;
    }

    const double saves = static_cast<double>(state.iterations());
    // Seconds per save turned into microseconds: 0.002 s over 100 saves is 20.
    state.counters["userdata_us"] = userDataSeconds / saves * 1e6;
    state.counters["bare_us"] = bareSeconds / saves * 1e6;
    state.counters["ratio"] = bareSeconds > 0.0 ? userDataSeconds / bareSeconds : 0.0;

    // The stores are process-wide and the library may run this function several times while it
    // settles the iteration count. Each run therefore closes both before deleting its directory,
    // and the next one opens new files.
    kv.close();
    store::StoreInventory::getInstance().close();
    engine::FileUtils::getInstance().setWritablePath("");
    std::filesystem::remove_all(directory);
}

BENCHMARK(BM_FieldSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
