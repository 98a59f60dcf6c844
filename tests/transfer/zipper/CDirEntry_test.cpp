/*
 * Checks the path helpers the zip code builds on: folding and splitting path strings, making,
 * listing and removing directories, and sizing and checksumming streams. The string cases are
 * tables run through one loop, so a new case is one more row. The disk cases work on paths built
 * by the temporary-directory fixture, and several pair a CDirEntry method with the free function
 * that should agree with it. Streams come from memory, or from a pipe-like buffer when the size
 * must be unknown.
 */
#include "protocol/zipper/CDirEntry.h"

#include "ZipTestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

using namespace zipper;
using ziptest::writeFile;

namespace {

struct PathCase {
    const char* input;
    const char* expected;
};

// Only the tests that touch the disk use this fixture. It needs a suite name other than CDirEntry
// because GoogleTest fails a suite that mixes TEST and TEST_F.
class CDirEntryTest : public ziptest::TempDirTest {};

} // namespace

TEST(CDirEntry, NormalizeFoldsDotsAndDoubleSlashesInOrder)
{
    // In the first row "./" and "/." vanish and "//" becomes "/", leaving "a/b/c/../d"; then ".."
    // takes "c" with it, giving "a/b/d".
    const PathCase cases[] = {
        {"./a//b/./c/../d", "a/b/d"},
        {"././a", "a"},
        {"a/b/../c", "a/c"},
        {"a/b/c/../../d", "a/d"},
        {"/a/../b", "/b"},
        {"a/../../b", "../b"},      // the ".." left at the front has nothing before it
        {"../../a", "../../a"},
        {"//net/a", "//net/a"},     // a leading "//" is kept
        {"a///b", "a/b"},
        {"a/./././b", "a/b"},
        {"", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(CDirEntry::normalize(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(CDirEntry, FileNameAndDirNameSplitAtTheLastSlash)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* dirName;
    };
    // Only the last slash is cut away: "export//data.json" keeps the first one and gives
    // "export/". "/file" and "file.txt" both give an empty directory, so the result does not tell
    // the root from no directory.
    const Case cases[] = {
        {"dir/sub/file.txt", "file.txt", "dir/sub"},
        {"file.txt", "file.txt", ""},
        {"dir/", "", "dir"},
        {"/file", "file", ""},
        {"export//data.json", "data.json", "export/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDirEntry::fileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(fileNameFromPath(c.path), c.fileName) << c.path;
        EXPECT_EQ(CDirEntry::dirName(c.path), c.dirName) << c.path;
        EXPECT_EQ(parentDirectory(c.path), c.dirName) << c.path;
    }
}

TEST_F(CDirEntryTest, CreateDirMakesMissingAncestorsAndAcceptsExistingOnes)
{
    EXPECT_TRUE(makedir(path("a/b/c")));
    EXPECT_TRUE(CDirEntry::isDir(path("a/b/c")));
    EXPECT_TRUE(makedir(path("a/b/c")));          // existing and writable counts as created
    EXPECT_TRUE(makedir(path("x/./y//z/")));      // normalised, trailing "/" tolerated
    EXPECT_TRUE(CDirEntry::isDir(path("x/y/z")));

    EXPECT_TRUE(CDirEntry::createDir("child", path("a")));
    EXPECT_TRUE(CDirEntry::isDir(path("a/child")));
    // With a separate parent the parent must already exist; only the child is made.
    EXPECT_FALSE(CDirEntry::createDir("child", path("missing")));

    // A plain file in the place of an ancestor makes the whole call fail.
    writeFile(path("file"), "x");
    EXPECT_FALSE(makedir(path("file/sub")));
}

TEST_F(CDirEntryTest, PredicatesTellFilesFromDirectories)
{
    writeFile(path("f.txt"), "x");
    EXPECT_TRUE(CDirEntry::isFile(path("f.txt")));
    EXPECT_FALSE(CDirEntry::isDir(path("f.txt")));
    EXPECT_TRUE(CDirEntry::isDir(dir()));
    EXPECT_TRUE(checkFileExists(path("f.txt")));
    EXPECT_TRUE(isDirectory(dir()));
    EXPECT_FALSE(CDirEntry::exist(path("none")));
    EXPECT_TRUE(CDirEntry::isReadable(path("f.txt")));
    EXPECT_TRUE(CDirEntry::isWritable(path("f.txt")));

    // The same call removes a file and an empty directory.
    EXPECT_TRUE(CDirEntry::remove(path("f.txt")));
    EXPECT_FALSE(CDirEntry::exist(path("f.txt")));
    ASSERT_TRUE(makedir(path("d")));
    EXPECT_TRUE(CDirEntry::remove(path("d")));
    EXPECT_FALSE(CDirEntry::exist(path("d")));
}

TEST_F(CDirEntryTest, FilesFromDirectoryDescendsAndKeepsTheGivenPrefix)
{
    writeFile(path("export/data.json"), "{}");
    writeFile(path("export/sub/deep/photo.png"), "png");
    ASSERT_TRUE(makedir(path("export/empty")));
    // A link back up would loop forever if followed.
    ASSERT_EQ(::symlink("..", path("export/sub/up").c_str()), 0);

    // The given prefix is kept as it stands and a slash is added, hence the "//" in the results.
    // The empty directory adds nothing, and sorting is needed because directory order is
    // unspecified.
    std::vector<std::string> files = filesFromDirectory(path("export/"));
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected = {path("export//data.json"), path("export//sub/deep/photo.png")};
    EXPECT_EQ(files, expected);
}

TEST_F(CDirEntryTest, RemoveFolderRemovesEverythingBelowButNotLinkTargets)
{
    writeFile(path("keep/precious.txt"), "keep");
    writeFile(path("tree/a.txt"), "a");
    writeFile(path("tree/sub/b.txt"), "b");
    // The link must go as a link; following it would delete the file in "keep".
    ASSERT_EQ(::symlink(path("keep").c_str(), path("tree/link").c_str()), 0);

    EXPECT_TRUE(removeFolder(path("tree")));
    EXPECT_FALSE(CDirEntry::exist(path("tree")));
    EXPECT_EQ(ziptest::readFile(path("keep/precious.txt")), "keep");
}

TEST(CDirEntry, FileCrcMatchesZlibAndRewindsTheStream)
{
    const std::string text = ziptest::compressibleText(500); // several buffer-sized pieces
    std::istringstream stream(text);
    std::vector<char> buffer(1000);
    unsigned long crc = 0;
    getFileCrc(stream, buffer, crc);
    EXPECT_EQ(crc, ::crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    // The caller can read the same stream again from the start, as the next lines do.
    EXPECT_EQ(stream.tellg(), 0);
    std::string again((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(again, text);
}

TEST(CDirEntry, LargeFileWhenTheSizeIsUnknown)
{
    std::istringstream small("tiny");
    EXPECT_FALSE(isLargeFile(small));
    EXPECT_EQ(small.tellg(), 0);

    // A stream that cannot tell its size counts as large, since it may turn out to be.
    ziptest::PipeBuffer pipe("data");
    std::istream unsized(&pipe);
    EXPECT_TRUE(isLargeFile(unsized));
}

TEST(CDirEntry, CurrentPathIsTheWorkingDirectory)
{
    EXPECT_EQ(currentPath(), std::filesystem::current_path().string());
}
