/*
 * Drives AtomicFile against a real folder and checks what stands on disk after each step. Bytes go
 * to a temporary first; finish() completes it and replaceTarget() moves it over the target, while
 * commit() alone takes a written file all the way. The tests drop the object at different points,
 * or make a step fail, and count folder entries to prove that the old content survives and no
 * temporary is left.
 */
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using engine::AtomicFile;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-atomicfile-XXXXXX").string();
        // mkdtemp writes the unique suffix over the X's in place, so m_root may be set only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "files");
        // Both folders share one root, and so one file system, which a rename between them needs.
        fs::create_directories(m_root / "incoming");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload reports a failure instead of throwing out of the teardown.
        fs::remove_all(m_root, ec);
    }

    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    std::string read(const std::string& relative) const
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t entriesOf(const std::string& relative) const
    {
        // Counts direct entries only, whatever their names, so a leftover temporary shows up as
        // one too many.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_root / relative), {}));
    }

    fs::path m_root;
};

TEST_F(AtomicFileTest, TheTargetChangesOnlyAtCommitAndNoTemporaryStays)
{
    std::ofstream(path("files/a.txt")) << "old";
    {
        AtomicFile file(path("files/a.txt"));
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.write("new", 3));
        EXPECT_EQ(read("files/a.txt"), "old") << "nothing is replaced before commit";
        // Dropped without commit: as if the process had stopped here.
    }
    EXPECT_EQ(read("files/a.txt"), "old");
    EXPECT_EQ(entriesOf("files"), 1u);

    {
        AtomicFile file(path("files/a.txt"));
        ASSERT_TRUE(file.write("new, and longer", 15));
        // finish() alone must not touch the target: a.txt still reads "old" after the scope ends.
        ASSERT_TRUE(file.finish());
        // Finished but never moved into place (the caller's own step before it failed).
    }
    EXPECT_EQ(read("files/a.txt"), "old");
    EXPECT_EQ(entriesOf("files"), 1u);

    AtomicFile file(path("files/a.txt"));
    ASSERT_TRUE(file.write("new", 3));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(read("files/a.txt"), "new");
    // The object is still alive here, so it is the commit, not the destructor, that left a single
    // entry.
    EXPECT_EQ(entriesOf("files"), 1u);
    EXPECT_FALSE(file.write("more", 4)) << "a committed file takes no more bytes";
}

TEST_F(AtomicFileTest, ATemporaryFolderAndPermissionsOfTheCallers)
{
    AtomicFile file(path("files/upload.zip"), {.permissions = 0600, .temporaryFolder = path("incoming")});
    ASSERT_TRUE(file.write("zip", 3));
    ASSERT_TRUE(file.finish());
    EXPECT_EQ(entriesOf("incoming"), 1u) << "the temporary is made where the caller says";
    EXPECT_EQ(entriesOf("files"), 0u);
    ASSERT_TRUE(file.replaceTarget());
    EXPECT_EQ(read("files/upload.zip"), "zip");
    EXPECT_EQ(entriesOf("incoming"), 0u);
    struct stat info {};
    // st_mode also carries the file type; the 0777 mask keeps just the permission bits to compare.
    ASSERT_EQ(::stat(path("files/upload.zip").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, FailedStepsAreToldAndLeaveNothingBehind)
{
    // The parent folder does not exist, so creating the temporary already fails, and the later
    // calls must return false rather than work on a file that never opened.
    AtomicFile nowhere(path("missing/a.txt"));
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_EQ(nowhere.failedStep(), AtomicFile::Step::Create);
    EXPECT_NE(nowhere.error(), 0);
    EXPECT_FALSE(nowhere.write("x", 1));
    EXPECT_FALSE(nowhere.commit());

    // A non-empty folder stands where the file should go: the rename fails.
    fs::create_directories(m_root / "files/occupied/inside");
    AtomicFile occupied(path("files/occupied"));
    ASSERT_TRUE(occupied.write("x", 1));
    EXPECT_FALSE(occupied.commit());
    EXPECT_EQ(occupied.failedStep(), AtomicFile::Step::Replace);
    EXPECT_TRUE(fs::is_directory(path("files/occupied")));
    // The one entry is the folder itself. As `occupied` is still in scope, the failed commit must
    // have removed its temporary already.
    EXPECT_EQ(entriesOf("files"), 1u);
}

} // namespace
