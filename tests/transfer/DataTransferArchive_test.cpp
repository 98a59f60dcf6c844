#include "transfer/DataTransferArchive.h"

#include "transfer/zipper/Zipper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(DataTransferArchive, OnlyTheDocumentAndPhotosMayBeExtracted)
{
    for (const char* name : {"data.json", "1798020000.png", "cat.PNG", "a.jpg", "b.jpeg"})
        EXPECT_TRUE(DataTransferArchive::isSaveEntryName(name)) << name;
    for (const char* name : {"", "UserDefault.sqlite", "StoreInventory.sqlite-wal", "notifications.plist",
                             "restore.zip", "backup/1.png", "../1.png", "a\\1.png", ".png", ".hidden.png",
                             "data.json.png/", "png", "x.png.sqlite", "bad\n.png", "C:\\evil", "C:evil",
                             "C:evil.png", "1.png:stream"})
        EXPECT_FALSE(DataTransferArchive::isSaveEntryName(name)) << name;
}

std::string writeArchive(const std::string& directory, const std::vector<std::string>& names)
{
    const std::string path = directory + "/archive.zip";
    std::filesystem::remove(path);
    zipper::Zipper writer(path);
    for (const std::string& name : names) {
        std::stringstream content("content of " + name);
        EXPECT_TRUE(writer.add(content, name));
    }
    writer.close();
    return path;
}

TEST(DataTransferArchive, AnArchiveWithAnyOtherEntryIsRefusedWhole)
{
    const std::string directory = testing::TempDir() + "transfer-archive";
    std::filesystem::create_directories(directory);
    EXPECT_TRUE(DataTransferArchive::holdsOnlySaveEntries(writeArchive(directory, {"data.json", "1.png"})));
    EXPECT_FALSE(DataTransferArchive::holdsOnlySaveEntries(writeArchive(directory, {"data.json", "UserDefault.sqlite"})));
    EXPECT_FALSE(DataTransferArchive::holdsOnlySaveEntries(directory + "/missing.zip"));
    {
        std::FILE* file = std::fopen((directory + "/garbage.zip").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a zip archive", file);
        std::fclose(file);
    }
    EXPECT_FALSE(DataTransferArchive::holdsOnlySaveEntries(directory + "/garbage.zip"));
    std::filesystem::remove_all(directory);
}

} // namespace
