// Moving a full save: every cat of the shipped master data with a full album of 30 photo-sized
// files (100-300 KB each, bytes that deflate barely shrinks, as PNG data is) and every other saved
// value filled. Measured in the same run, each iteration:
// - export_ms: tama::UserData::exportData() (photo copies, the document, the level-9 archive);
// - zip_command_ms: `zip -9 -j` of the same files (the backup directory), the yardstick;
// - import_ms: on a fresh install, UserData::unzip of that archive into the data directory and
//   UserData::importData of its document, as the restore does.
// Also photo_mb (what the album files weigh), archive_mb and zip_archive_mb (the two archives) and
// export_over_zip (export time over the zip command's).
#include "PhotoLikeFile.h"

#include "data/GameData.h"
#include "data/SaveBackup.h"
#include "data/UserData.h"
#include "data/PurchaseAssets.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMinPhotoBytes = 100 * 1024;
constexpr std::size_t kMaxPhotoBytes = 300 * 1024;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens (creating) the save and the store of a device directory and declares the game's assets.
void useDevice(const std::string& directory)
{
    fs::create_directories(directory);
    engine::FileUtils::getInstance().setWritablePath(directory);
    engine::KeyValueStore::getInstance().open(directory + "UserDefault.sqlite");
    store::StoreInventory::getInstance().open(directory + "StoreInventory.sqlite");
    store::StoreInventory::getInstance().initialize(PurchaseAssets::create());
    tama::UserData::getInstance()->resetRunState();
}

// Device A with the full save, made once for the whole run.
class FullSave {
public:
    FullSave()
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-export-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_root = pattern + "/";
        tama::SaveBackup::setPause({});
        engine::Clock::getInstance().setFixedTime(1798036200.0);
        tama::GameData* gameData = tama::GameData::getInstance();
        gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
        gameData->setDateString("20261223");
        useDevice(deviceA());
        fill();
    }
    ~FullSave()
    {
        std::error_code ignored;
        if (!m_root.empty())
            fs::remove_all(m_root, ignored);
    }

    bool isReady() const { return !m_root.empty() && m_photoBytes > 0; }
    std::string deviceA() const { return m_root + "a/"; }
    std::string deviceB(long n) const { return m_root + "b" + std::to_string(n) + "/"; }
    std::string root() const { return m_root; }
    std::uint64_t photoBytes() const { return m_photoBytes; }

private:
    void fill()
    {
        tama::UserData& u = *tama::UserData::getInstance();
        const tama::GameData& gameData = *tama::GameData::getInstance();
        u.init();
        u.addSilver(123456);
        u.addGold(789);
        u.setTutorialDone();
        u.setHouseTutorialDone();
        u.setLanguageCode(2);
        u.setFishingSpot(4);
        u.setLoginDays(29);
        bench::SplitMix random(20261223);
        long name = 1790000000L;
        for (const engine::Variant& item : gameData.getItems()) {
            const int id = engine::lookup(item.asMap(), "id").asInt();
            u.addItemNumber(id, 3 + id);
            u.setItemChecked(id);
        }
        for (const engine::Variant& friendRecord : gameData.getFriends()) {
            const int id = engine::lookup(friendRecord.asMap(), "id").asInt();
            u.setFriendNumber(id, id % 4);
            u.setFriendCame(id);
            for (const engine::Variant& food : gameData.getFoods())
                u.setFavoriteFoodKnew(id, engine::lookup(food.asMap(), "id").asInt());
        }
        for (int field = 1; field <= tama::UserData::kFieldCount; ++field) {
            u.setSeedIdForField(field, field + 2);
            u.setUpdateTimeForField(field, 1798030000L + field);
            u.setFriendId(field, field);
            u.setFriendComingTime(field, 1798031000L + field);
            u.setFriendStayingSeconds(field, 7200);
        }
        for (const engine::Variant& cat : gameData.getCats()) {
            const int id = engine::lookup(cat.asMap(), "id").asInt();
            u.addCatCropNumber(id, 40);
            u.setCatLevel(id, 3);
            u.setCatExp(id, 17);
            u.setCatAteTime(id, 1798020000L + id);
            std::vector<std::string> album;
            for (int i = 0; i < tama::UserData::kAlbumCapacity; ++i) {
                const std::string photo = std::to_string(name++) + ".png";
                const std::string bytes = bench::photoLikeFile(random, kMinPhotoBytes, kMaxPhotoBytes);
                std::ofstream(deviceA() + photo, std::ios::binary) << bytes;
                m_photoBytes += bytes.size();
                album.push_back(photo);
            }
            u.savePhotos(id, album);
            u.setBestShot(id, album.front());
        }
        for (int day = 1; day <= 23; day += 2)
            u.setLoginBonusGot("202612" + std::string(day < 10 ? "0" : "") + std::to_string(day));
    }

    std::string m_root;
    std::uint64_t m_photoBytes = 0;
};

FullSave& fullSave()
{
    static FullSave save;
    return save;
}

// One iteration: the export on device A, the zip command on the same backup directory, and the
// import on a fresh device B. The benchmark's time is the export plus the import.
void BM_ExportImport(benchmark::State& state)
{
    FullSave& save = fullSave();
    if (!save.isReady()) {
        state.SkipWithError("cannot make the full save");
        return;
    }
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        state.SkipWithError("the zip command is not installed");
        return;
    }
    const std::string backup = save.deviceA() + tama::SaveBackup::kDirectoryName;
    const std::string commandArchive = save.root() + "command.zip";
    const std::string command = "zip -9 -j -q -r '" + commandArchive + "' '" + backup + "'";
    double exportSeconds = 0;
    double importSeconds = 0;
    double commandSeconds = 0;
    std::string archive;
    long device = 0;
    for (auto _ : state) {
        useDevice(save.deviceA());
        auto start = std::chrono::steady_clock::now();
        archive = tama::UserData::getInstance()->exportData();
        const double exportTime = secondsSince(start);
        if (archive.empty()) {
            state.SkipWithError("the export failed");
            return;
        }

        fs::remove(commandArchive);
        start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the zip command failed");
            return;
        }
        commandSeconds += secondsSince(start);

        const std::string directory = save.deviceB(device++);
        useDevice(directory);
        tama::UserData::getInstance()->init();
        start = std::chrono::steady_clock::now();
        const bool extracted = tama::UserData::unzip(archive, directory.substr(0, directory.size() - 1), "");
        const bool imported =
            extracted && tama::UserData::getInstance()->importData(readWhole(directory + "data.json"));
        const double importTime = secondsSince(start);
        if (!imported) {
            state.SkipWithError("the import failed");
            return;
        }
        std::error_code ignored;
        fs::remove_all(directory, ignored);

        exportSeconds += exportTime;
        importSeconds += importTime;
        state.SetIterationTime(exportTime + importTime);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["photo_mb"] = static_cast<double>(save.photoBytes()) / 1e6;
    state.counters["archive_mb"] = static_cast<double>(fs::file_size(archive)) / 1e6;
    state.counters["zip_archive_mb"] = static_cast<double>(fs::file_size(commandArchive)) / 1e6;
    state.counters["export_ms"] = exportSeconds / iterations * 1000.0;
    state.counters["import_ms"] = importSeconds / iterations * 1000.0;
    state.counters["zip_command_ms"] = commandSeconds / iterations * 1000.0;
    state.counters["export_over_zip"] = exportSeconds / commandSeconds;
}

BENCHMARK(BM_ExportImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
