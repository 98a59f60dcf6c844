/*
 * Finds a file name for a new photo by counting up from the given second until a name is free.
 * nextInDirectory supplies the test for next: it gathers the names in the cats' albums once, then
 * checks each candidate against that set and the disk.
 */
#include "album/PhotoFileName.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/io/FileUtils.h>

#include <cstdio>
#include <set>

namespace tama {

std::string PhotoFileName::format(long seconds)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%ld.png", seconds);
    return name;
}

std::string PhotoFileName::next(long seconds, const std::function<bool(const std::string&)>& isTaken)
{
    // With 100.png and 101.png taken, a start of 100 gives 102.png. Without a test the first name
    // is returned. Callers must handle the empty result as a failure.
    for (int i = 0; i < kMaxTries; ++i) {
        std::string name = format(seconds + i);
        if (!isTaken || !isTaken(name))
            return name;
    }
    return "";
}

std::string PhotoFileName::nextInDirectory(long seconds, const std::string& directory)
{
    // A listed name whose file was removed outside the game is still taken: reusing it would
    // list one name twice.
    std::set<std::string> listed;
    for (const engine::Variant& cat : GameData::getInstance()->getCats()) {
        const engine::VariantMap& record = cat.asMap();
        const auto id = record.find("id");
        if (id == record.end())
            continue;
        const int catId = id->second.asInt();
        for (const std::string& name : UserData::getInstance()->getPhotos(catId))
            listed.insert(name);
    }
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    return next(seconds, [&](const std::string& name) {
        // The set is asked first, which spares the disk check for listed names.
        return listed.count(name) > 0 || files.isFileExist(directory + name);
    });
}

} // namespace tama
