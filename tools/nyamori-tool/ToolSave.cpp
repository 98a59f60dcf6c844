#include "ToolSave.h"

#include "data/GameData.h"
#include "protocol/ResourceRoot.h"
#include "data/SaveBackup.h"
#include "data/PurchaseAssets.h"

#include <store/StoreInventory.h>

#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <filesystem>
#include <system_error>

namespace {

// A function-local static is built on first use and lives until exit, so references to it stay
// valid.
std::string& openedDirectory()
{
    static std::string directory;
    return directory;
}

} // namespace

bool ToolSave::open(const std::string& dataDirectory, bool mustExist, std::string& problem)
{
    std::error_code error;
    if (dataDirectory.empty() || !std::filesystem::is_directory(dataDirectory, error)) {
        problem = "the data directory " + (dataDirectory.empty() ? std::string("\"\"") : dataDirectory) +
                  " does not exist";
        return false;
    }
    // Made absolute and ended with exactly one separator, because file names are appended as plain
    // text: "d" under /w becomes "/w/d/".
    std::string directory = std::filesystem::absolute(dataDirectory, error).lexically_normal().string();
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    const std::string savePath = directory + "UserDefault.sqlite";
    if (mustExist && !std::filesystem::is_regular_file(savePath, error)) {
        problem = dataDirectory + " holds no save (no UserDefault.sqlite)";
        return false;
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(tama::ResourceRoot::find());
    files.setWritablePath(directory);
    tama::SaveBackup::setPause({});
    if (!engine::KeyValueStore::getInstance().open(savePath)) {
        problem = "cannot open the save " + savePath;
        return false;
    }
    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    if (!inventory.open(directory + store::StoreInventory::kDefaultFileName)) {
        problem = "cannot open the store inventory in " + dataDirectory;
        return false;
    }
    const tama::GameData* gameData = tama::GameData::getInstance();
    // Checked after the resource root is set; empty lists mean the data was not found.
    if (gameData->getItems().empty() || gameData->getCats().empty()) {
        problem = "the game's master data (res/data-ja) was not found beside the tool";
        return false;
    }
    if (!inventory.initialize(PurchaseAssets::create())) {
        problem = "the store refused the game's asset declarations";
        return false;
    }
    // Reached only when every step succeeded; after a failure the previous value remains,
    // initially an empty string.
    openedDirectory() = directory;
    return true;
}

const std::string& ToolSave::directory()
{
    return openedDirectory();
}
