/*
 * Tests carrying a save to another device: exportData writes the save document and the album
 * photos into backup/ under the writable directory, packs that into backup.zip and returns the
 * archive's path, or an empty string when it fails. Results are examined through Unzipper, through
 * the plain files and, where installed, through unzip and python3. The fixture fixes the clock and
 * sets a server date, which an export requires. The last test follows the whole way, from export
 * through unzip and importData into fresh stores.
 */
#include "GameDataFixture.h"

#include "protocol/Json.h"
#include "data/SaveBackup.h"
#include "data/SaveDocument.h"
#include "protocol/zipper/Unzipper.h"

#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here. Tests that care about the difference also ask whether the file exists.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content)
{
    // The stream is a temporary, closed at the end of this statement, so the content has left its
    // buffer before the next line reads or zips the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Bytes that deflate barely shrinks, like a photo.
std::string photoBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    // The same size and seed give the same bytes on each run. Unsigned arithmetic wraps around by
    // definition, so the overflow here is intended.
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The shift picks bits 23 to 30 of the state. The low bits of such a generator repeat
        // after a short cycle, which deflate could exploit.
        byte = static_cast<char>(state >> 23);
    }
    return bytes;
}

// A set ignores the order of the entries, but it also hides a name stored twice. Where duplicates
// matter, the test counts reader.entries() as well.
std::set<std::string> entryNames(const std::string& archive)
{
    zipper::Unzipper reader(archive);
    std::set<std::string> names;
    for (const zipper::ZipEntry& entry : reader.entries())
        names.insert(entry.name);
    return names;
}

// Asks the shell whether the program can be found, so that checks with outside tools are skipped
// on machines that lack them.
bool hasCommand(const char* command)
{
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard output.
std::string run(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // pclose waits for the command and returns its wait status, not the bare exit code. It is 0
    // exactly when the command ended normally with code 0, which is what the callers compare with.
    status = ::pclose(pipe);
    return output;
}

class SaveBackupTest : public GameDataFixture {
protected:
    void SetUp() override
    {
        GameDataFixture::SetUp();
        engine::Clock::getInstance().setFixedTime(1798036200.0);
        // The date a server would have given. It is set here for the whole suite because an export
        // without it returns nothing.
        m_gameData->setDateString("20261223");
    }
    void TearDown() override
    {
        m_gameData->setDateString("");
        // One test installs a callback that refers to a vector on its own stack. It has to be
        // dropped before another export could call it.
        tama::SaveBackup::setPause({});
        engine::Clock::getInstance().useRealTime();
        GameDataFixture::TearDown();
    }

    // Ends with a slash, as m_directory does, because callers append file names directly.
    std::string backup() const { return m_directory + "backup/"; }
    std::string archive() const { return m_directory + "backup.zip"; }
};

TEST_F(SaveBackupTest, WithoutAServerDateNothingIsExported)
{
    m_gameData->setDateString("");
    EXPECT_EQ(m_userData->exportData(), "");
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_FALSE(fs::exists(archive()));
}

TEST_F(SaveBackupTest, TheArchiveHoldsTheDocumentAndEveryPhoto)
{
    const std::string photo1 = photoBytes(120000, 1);
    writeFile(m_directory + "1001.png", photo1);
    writeFile(m_directory + "1002.png", photoBytes(3000, 2));
    // Nothing has written missing.png; the album merely names it. The albums of two cats end up
    // side by side in one flat directory.
    m_userData->savePhotos(3, {"1001.png", "missing.png"});
    m_userData->savePhotos(5, {"1002.png"});

    const std::string path = m_userData->exportData();
    ASSERT_EQ(path, archive());
    EXPECT_EQ(entryNames(path), (std::set<std::string> {"data.json", "1001.png", "1002.png", "missing.png"}));
    EXPECT_EQ(readFile(backup() + "1001.png"), photo1);
    // A photo whose file is gone is carried as an empty file.
    EXPECT_TRUE(fs::exists(backup() + "missing.png"));
    EXPECT_EQ(fs::file_size(backup() + "missing.png"), 0u);
    // The document can be built again for comparison because the save has not changed since and
    // the clock stands still; its login bonus dates depend on the time.
    EXPECT_EQ(readFile(backup() + "data.json"), tama::SaveDocument::build(*m_userData));

    // The standard tools read it.
    if (hasCommand("unzip")) {
        int status = 0;
        const std::string listing = run("unzip -l '" + path + "'", status);
        EXPECT_EQ(status, 0);
        for (const char* name : {"data.json", "1001.png", "1002.png", "missing.png"})
            EXPECT_NE(listing.find(name), std::string::npos) << listing;
    }
    if (hasCommand("python3")) {
        // testzip returns None when the checksum of each entry is right. The script also compares
        // the photo with its source and requires it to be deflated rather than merely stored.
        const std::string script = "import sys, zipfile\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "assert z.testzip() is None\n"
                                   "assert z.read('1001.png') == open(sys.argv[2], 'rb').read()\n"
                                   "assert z.getinfo('1001.png').compress_type == zipfile.ZIP_DEFLATED\n"
                                   "print(' '.join(sorted(z.namelist())))\n";
        writeFile(m_directory + "check.py", script);
        int status = 0;
        const std::string names = run("python3 '" + m_directory + "check.py' '" + path + "' '" + m_directory +
                                          "1001.png'",
                                      status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(names, "1001.png 1002.png data.json missing.png\n");
    }
}

// Album names come from saves, imported ones too: a name that leads out of the writable
// directory is neither read nor written.
TEST_F(SaveBackupTest, PhotoNamesOutsideTheWritableDirectoryStayOutOfTheBackup)
{
    // m_directory ends with a slash, so parent_path only strips that slash and gives the test
    // directory itself. The next parent_path, below, is the real step up.
    const fs::path here = fs::path(m_directory).parent_path();
    const std::string outsideName = here.filename().string() + "-outside.png";
    const std::string outside = (here.parent_path() / outsideName).string();
    writeFile(outside, "secret");
    writeFile(m_directory + "1.png", "photo");
    // The album mixes one good name with a relative way out, an absolute path, "..", "." and a
    // name with a backslash; the doubled backslash is JSON's escape for a single one. Only 1.png
    // may be carried.
    ASSERT_TRUE(m_userData->importData(R"({"albums":{"album3":"1.png,../)" + outsideName + "," + outside +
                                       R"(,..,.,sub\\x.png"}})"));

    ASSERT_EQ(m_userData->exportData(), archive());
    EXPECT_EQ(entryNames(archive()), (std::set<std::string> {"data.json", "1.png"}));
    std::set<std::string> written;
    // The working directory is listed too, since a name could be kept out of the archive and still
    // have been written to disk.
    for (const auto& entry : fs::directory_iterator(backup()))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string> {"data.json", "1.png"}));
    EXPECT_EQ(readFile(outside), "secret");
    // This file lies beside the test directory, not in it, so the test removes it itself.
    fs::remove(outside);
}

TEST_F(SaveBackupTest, ExportingAgainReplacesTheBackupAndTheArchive)
{
    std::vector<double> pauses;
    // Records the requested pauses instead of waiting, which keeps the test quick and lets it
    // count the removals.
    tama::SaveBackup::setPause([&pauses](double seconds) { pauses.push_back(seconds); });
    writeFile(m_directory + "1.png", "one");
    m_userData->savePhotos(3, {"1.png"});
    ASSERT_EQ(m_userData->exportData(), archive());
    EXPECT_TRUE(pauses.empty()); // nothing to remove the first time

    m_userData->savePhotos(3, {});
    m_userData->setThemeId(9);
    // A file the export did not make. It must vanish with the old directory, or it would be zipped
    // along with the new files.
    writeFile(backup() + "stale.txt", "left over");
    ASSERT_EQ(m_userData->exportData(), archive());
    // The old directory and the old archive were removed, each followed by the settling pause.
    EXPECT_EQ(pauses, (std::vector<double> {0.5, 0.5}));
    EXPECT_EQ(entryNames(archive()), std::set<std::string> {"data.json"});
    zipper::Unzipper reader(archive());
    // The set above would not show data.json stored twice, as adding to the old archive would
    // leave it; the count does.
    EXPECT_EQ(reader.entries().size(), 1u);
    EXPECT_FALSE(fs::exists(backup() + "1.png"));
    EXPECT_FALSE(fs::exists(backup() + "stale.txt"));
    picojson::value document;
    ASSERT_TRUE(tama::parseJson(readFile(backup() + "data.json"), document));
    EXPECT_EQ(document.get("theme").get<std::int64_t>(), 9);
}

// An export cut short (the app killed while zipping) leaves its partial archive under another
// name; the next export starts that file afresh rather than adding to it.
TEST_F(SaveBackupTest, APartialArchiveLeftByAnExportCutShortIsReplacedWhole)
{
    writeFile(m_directory + "1.png", photoBytes(40000, 3));
    m_userData->savePhotos(3, {"1.png"});
    const std::string partial = m_directory + tama::SaveBackup::kPartialArchiveName;
    // The four bytes open a zip entry and what follows is noise. The explicit length states that
    // exactly these four bytes are taken.
    writeFile(partial, std::string("PK\x03\x04", 4) + photoBytes(5000, 4));

    ASSERT_EQ(m_userData->exportData(), archive());
    EXPECT_FALSE(fs::exists(partial));
    zipper::Unzipper reader(archive());
    EXPECT_EQ(entryNames(archive()), (std::set<std::string> {"data.json", "1.png"}));
    std::vector<unsigned char> photo;
    // Names are listed from the directory at the end of the archive. Extracting the photo shows
    // that the data they point to is whole as well.
    ASSERT_TRUE(reader.extractEntryToMemory("1.png", photo));
    EXPECT_EQ(std::string(photo.begin(), photo.end()), readFile(m_directory + "1.png"));
}

// The central directory is written when the archive is closed; a disk that refuses it then
// leaves an archive that no reader can open, which must not count as zipped. The disk is a file
// size limit in a child that leaves room for the entries but not for the end of the archive.
TEST_F(SaveBackupTest, AnArchiveWhoseEndTheDiskRefusesIsAFailedZip)
{
    fs::create_directories(backup());
    writeFile(backup() + "data.json", "{}");
    writeFile(backup() + "1.png", photoBytes(100000, 5));
    const std::string whole = m_directory + "whole.zip";
    // A complete archive of the same files is made first, because its size tells where to set the
    // limit.
    ASSERT_TRUE(tama::UserData::zip(backup(), whole));
    const std::uintmax_t size = fs::file_size(whole);

    // The limit holds for a whole process and would hamper the remaining tests, so it is set in a
    // child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process that exceeds the limit. Ignored, it turns the
        // excess into an ordinary write error that zip can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The closing record of a zip takes at least 22 bytes, so a limit 10 bytes short of the
        // full size falls inside it, after the entries.
        const rlimit limit{size - 10, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        // _exit leaves without running the exit handlers and flushing the buffers copied from the
        // parent. The code is 0 when zip reports failure, the result wanted here.
        _exit(tama::UserData::zip(backup(), m_directory + "cut.zip") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 the cut archive counted as zipped, 3 no limit";
    EXPECT_LT(fs::file_size(m_directory + "cut.zip"), size);
}

TEST_F(SaveBackupTest, AnUnwritableDirectoryGivesNoArchive)
{
    // "backup" taken by a file: the working directory cannot be made.
    writeFile(m_directory + "backup", "not a directory");
    EXPECT_EQ(m_userData->exportData(), "");
    EXPECT_FALSE(fs::exists(archive()));
}

// Device A exports; device B, a fresh install, extracts the archive as the restore does and
// imports the document: every exported value and balance and every photo is then B's.
TEST_F(SaveBackupTest, ExportThenImportOnAFreshInstallRestoresEverything)
{
    tama::UserData& u = *m_userData;
    engine::KeyValueStore& kv = engine::KeyValueStore::getInstance();
    u.init();
    u.addSilver(2345);
    u.addGold(67);
    u.addItemNumber(4, 9);
    u.setAppVersion("1.4.0");
    u.setNewsVersion(12);
    u.setLanguageCode(3);
    u.setTutorialDone();
    u.setHouseTutorialDone();
    u.setSilence(true);
    u.setNotificationDisable(true);
    u.setThemeId(5);
    u.setReviewDone();
    u.setLoginDays(17);
    u.setTimeForShopVideoAd(1798000000L);
    u.setHouseThemeId(41);
    kv.setStringForKey("house_cats", "3,7");
    u.setUpdateTimeForHouse(1798000100L);
    u.addPresentFieldThemeIds(37);
    u.setFishingSpot(4);
    u.setLandingQueue(tama::LandingQueue::fromList({engine::VariantMap {{"cat_id", 2}, {"got_silver", 30}}}));
    u.setLandingTagQueue({2});
    u.addNewcomer(13);
    u.addNewFriendlyCat(12);
    u.setFriendNumber(6, 3);
    u.setFriendCame(6);
    u.setFavoriteFoodKnew(6, 2);
    u.setSeedIdForField(2, 12);
    u.setCatIdForField(2, 14);
    u.setUpdateTimeForField(2, 1798000200L);
    u.setGrowthFinishedTime(2, 1798000300L);
    u.setFriendId(2, 6);
    u.setFriendComingTime(2, 1798000400L);
    u.setFriendStayingSeconds(2, 7200);
    u.addCatCropNumber(12, 25);
    u.setCatLevel(12, 3);
    u.setCatExp(12, 40);
    u.setCatAteTime(12, 1798000500L);
    u.setItemChecked(4);
    u.setLoginBonusGot("20261223");
    // Both dates lie within the 30 days that the document covers, counted back from the fixed day,
    // so both are carried over.
    u.setLoginBonusGot("20261201");
    const std::string photoA = photoBytes(50000, 7);
    writeFile(m_directory + "1798000600.png", photoA);
    writeFile(m_directory + "1798000700.png", "second");
    u.savePhotos(12, {"1798000600.png", "1798000700.png"});
    u.setBestShot(12, "1798000700.png");

    const std::string documentA = tama::SaveDocument::build(u);
    const std::string archiveA = u.exportData();
    ASSERT_FALSE(archiveA.empty());
    const std::string carried = m_directory + "carried.zip";
    // Moved aside under another name, as if copied to the other device.
    fs::rename(archiveA, carried);

    // Device B: a fresh save that has had its first-run grant and some play of its own.
    const std::string deviceB = m_directory + "deviceB/";
    fs::create_directories(deviceB);
    // The same objects serve as device B: the writable path and both stores are pointed at new
    // files, and u is reset before init, so that nothing of A remains except the archive.
    engine::FileUtils::getInstance().setWritablePath(deviceB);
    ASSERT_TRUE(kv.open(deviceB + "UserDefault.sqlite"));
    ASSERT_TRUE(store::StoreInventory::getInstance().open(deviceB + "StoreInventory.sqlite"));
    u.resetRunState();
    u.init();
    // Play that A does not have. The import must bring item 7 back to 0 and cat 1 to A's level.
    u.addItemNumber(7, 4);
    u.setCatLevel(1, 2);
    ASSERT_EQ(u.getSilver(), 1000);

    // The target directory is passed without its final slash.
    ASSERT_TRUE(tama::UserData::unzip(carried, deviceB.substr(0, deviceB.size() - 1), ""));
    ASSERT_TRUE(u.importData(readFile(deviceB + "data.json")));

    EXPECT_EQ(tama::SaveDocument::build(u), documentA);
    // A had 1000 from init and added 2345, which makes 3345. Adding to B's own 1000 instead of
    // replacing it would give 4345.
    EXPECT_EQ(u.getSilver(), 2345 + 1000);
    EXPECT_EQ(u.getGold(), 67);
    EXPECT_EQ(u.getItemNumber(3), 5);
    EXPECT_EQ(u.getItemNumber(4), 9);
    EXPECT_EQ(u.getItemNumber(7), 0);
    EXPECT_EQ(u.getLanguageCode(), 3);
    EXPECT_EQ(u.getFishingSpot(), 4);
    // The literal is split after \x08 because a hex escape takes in all hex digits that follow,
    // and the f of fishing_spot is one.
    EXPECT_TRUE(kv.hasKey("\x08" "fishing_spot"));
    EXPECT_EQ(u.getLandingQueue().size(), 1u);
    EXPECT_EQ(u.getCatLevel(12), 3);
    // The album stores bare file names; the path is formed with the current writable directory, so
    // it now points into B's.
    EXPECT_EQ(u.getPhotoName(12), deviceB + "1798000700.png");
    EXPECT_EQ(readFile(deviceB + "1798000600.png"), photoA);
}

} // namespace
