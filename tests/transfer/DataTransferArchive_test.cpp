/*
 * Checks the path a restored archive takes: its entry names are judged, it is unpacked into a
 * staging directory under size caps, and the photos are then moved to their final place. The tests
 * write real zip files with zipper::Zipper into temporary directories and hand their paths to
 * DataTransferArchive. Extraction has to succeed before the move, since the staging directory is
 * what links the two. A refused or failed archive must leave no staging directory behind.
 */
#include "transfer/DataTransferArchive.h"

#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace {

TEST(DataTransferArchive, OnlyTheDocumentAndPhotosMayBeExtracted)
{
    // The extension is matched without regard to case, as cat.PNG shows, and the stem of a photo
    // need not be a number.
    for (const char* name : {"data.json", "1798020000.png", "cat.PNG", "a.jpg", "b.jpeg"})
        EXPECT_TRUE(DataTransferArchive::isSaveEntryName(name)) << name;
    // Each name breaks a rule: a path separator, a colon (drive or stream), a leading dot, a
    // control character, or an ending that is not an image extension. A good extension is not
    // enough on its own, as ../1.png and C:evil.png show.
    for (const char* name : {"", "UserDefault.sqlite", "StoreInventory.sqlite-wal", "notifications.plist",
                             "restore.zip", "backup/1.png", "../1.png", "a\\1.png", ".png", ".hidden.png",
                             "data.json.png/", "png", "x.png.sqlite", "bad\n.png", "C:\\evil", "C:evil",
                             "C:evil.png", "1.png:stream"})
        EXPECT_FALSE(DataTransferArchive::isSaveEntryName(name)) << name;
}

std::string writeArchive(const std::string& directory, const std::vector<std::string>& names)
{
    // The calls share one path, so the old file is removed first and no entry of an earlier
    // archive can be carried over. An archive is therefore valid only until the next call with the
    // same directory.
    const std::string path = directory + "/archive.zip";
    std::filesystem::remove(path);
    zipper::Zipper writer(path);
    for (const std::string& name : names) {
        std::stringstream content("content of " + name);
        EXPECT_TRUE(writer.add(content, name));
    }
    // A zip keeps its directory at the end of the file, so the writer is closed before the caller
    // opens the path.
    writer.close();
    return path;
}

TEST(DataTransferArchive, AnArchiveWithAnyOtherEntryIsRefusedWhole)
{
    const std::string directory = testing::TempDir() + "transfer-archive";
    std::filesystem::create_directories(directory);
    EXPECT_TRUE(DataTransferArchive::holdsOnlySaveEntries(writeArchive(directory, {"data.json", "1.png"})));
    // One foreign entry is enough to refuse the archive, even with a valid data.json beside it.
    EXPECT_FALSE(DataTransferArchive::holdsOnlySaveEntries(writeArchive(directory, {"data.json", "UserDefault.sqlite"})));
    // A file that cannot be opened counts as refused, the same as one that is not a zip.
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

// A fresh directory for one test, removed afterwards.
class DataTransferArchiveFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X characters, so it needs the string's
        // own writable buffer, and pattern holds the real path afterwards.
        std::string pattern = testing::TempDir() + "transfer-archive-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets the tests append file names directly.
        m_directory = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(m_directory); }

    std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const std::string path = m_directory + "restore.zip";
        std::filesystem::remove(path);
        zipper::Zipper writer(path);
        for (const auto& [name, content] : entries) {
            std::stringstream stream(content);
            EXPECT_TRUE(writer.add(stream, name));
        }
        writer.close();
        return path;
    }
    std::string staging() const { return m_directory + DataTransferArchive::kStagingDirectoryName; }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    std::string m_directory;
};

TEST_F(DataTransferArchiveFiles, ExtractionIsHeldToTheCapsAndLeavesNothingWhenItFails)
{
    // The first cap is for one entry, the second for the whole archive. Two photos of 1000 bytes
    // and a document of 2 make 2002 and pass; 1001 breaks the first cap; three photos of 900 each
    // fit it but make 2700, over 2500.
    const DataTransferArchive::Limits limits{1000, 2500};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool extracted;
    } const cases[] = {
        {"within both caps", {{"data.json", "{}"}, {"1.png", std::string(1000, 'p')}, {"2.png", std::string(1000, 'q')}}, true},
        {"one entry past its cap", {{"data.json", "{}"}, {"1.png", std::string(1001, 'p')}}, false},
        {"past the cap in all", {{"1.png", std::string(900, 'p')}, {"2.png", std::string(900, 'q')},
                                 {"3.png", std::string(900, 'r')}}, false},
        {"an entry that is no save's", {{"data.json", "{}"}, {"UserDefault.sqlite", "x"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier restore left is never mixed in.
        std::filesystem::create_directories(staging());
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before the extraction starts.
        std::ofstream(staging() + "/old.png") << "old";
        EXPECT_EQ(DataTransferArchive::extractToStaging(archiveOf(c.entries), staging(), "", limits), c.extracted);
        EXPECT_FALSE(exists(staging() + "/old.png"));
        // The staging directory exists exactly when the extraction succeeded, so its presence can
        // be compared with the expected result.
        EXPECT_EQ(exists(staging()), c.extracted) << "a failed extraction leaves its staging directory";
    }
}

TEST_F(DataTransferArchiveFiles, ABombThatUnderstatesItsSizeWritesNoMoreThanItDeclares)
{
    const std::string path = archiveOf({{"1.png", std::string(1 << 20, '\0')}});
    // The sizes the directory record (and the local header, when it has them) declare: 100.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Overwrites a four-byte little-endian size with 100. A field of zeros is left alone: in a
    // local header it means that the real size follows the data instead.
    const auto patch = [&bytes](std::size_t at) {
        const unsigned char small[4] = {100, 0, 0, 0};
        if (bytes.compare(at, 4, std::string(4, '\0')) != 0)
            bytes.replace(at, 4, reinterpret_cast<const char*>(small), 4);
    };
    patch(22); // local header: uncompressed size
    // This signature starts a central directory record, whose uncompressed size lies 24 bytes in.
    // The archive has one entry, so there is one record to patch.
    const std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    patch(central + 24);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    // The reader stops at the declared size (and the entry then fails its check)...
    zipper::Unzipper reader(path);
    EXPECT_FALSE(reader.extract(m_directory + "raw"));
    reader.close();
    // file_size throws when the file is missing, so this also requires that the reader created the
    // entry before it failed.
    EXPECT_LE(std::filesystem::file_size(m_directory + "raw/1.png"), 100u);
    // ...and the restore keeps nothing of it.
    EXPECT_FALSE(DataTransferArchive::extractToStaging(path, staging(), ""));
    EXPECT_FALSE(exists(staging()));
}

TEST_F(DataTransferArchiveFiles, MovingIntoPlaceTakesThePhotosAndLeavesNoStaging)
{
    const std::string target = m_directory + "writable/";
    std::filesystem::create_directories(target);
    // A photo of the same name is already in the target, to show that the restored one replaces
    // it.
    std::ofstream(target + "1.png") << "the device's own";
    ASSERT_TRUE(DataTransferArchive::extractToStaging(
        archiveOf({{"data.json", R"({"silver": 1})"}, {"1.png", "restored"}, {"2.jpg", "also"}}), staging(), ""));
    EXPECT_TRUE(DataTransferArchive::moveIntoPlace(staging(), target));
    EXPECT_FALSE(exists(staging()));
    std::ifstream one(target + "1.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(one), std::istreambuf_iterator<char>()), "restored");
    EXPECT_TRUE(exists(target + "2.jpg"));
    EXPECT_FALSE(exists(target + "data.json")) << "the document has served";
}

} // namespace
