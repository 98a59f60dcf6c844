/*
 * Checks path lookup, reading, atomic writing, directory handling and the writable path against a
 * real directory tree that is built afresh for each test and removed afterwards. The fixture swaps
 * in a log sink that collects lines, so a test can check how much was logged as well as what was
 * returned. Each test makes its own FileUtils object, so search paths and writable paths do not
 * carry over between tests.
 */
#include "engine/io/FileUtils.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern holds
        // the real directory name afterwards.
        std::string pattern = (fs::temp_directory_path() / "nyamori-fileutils-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The sink captures this, so it must not outlive the fixture; TearDown puts the saved one
        // back.
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        engine::setLogSink(m_previousSink);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    void touch(const std::string& relative, const std::string& text = "x") const
    {
        // An output stream does not create missing directories, so the parents come first. The
        // temporary stream closes at the end of its statement, before touch returns.
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }
    std::vector<std::string> entriesOf(const std::string& relative) const
    {
        // directory_iterator gives entries in no fixed order, so a caller comparing the whole list
        // has to sort it first.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root / relative))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path m_root;
    std::vector<std::string> m_log;
    engine::LogSink m_previousSink;
};

TEST_F(FileUtilsTest, NamesResolveThroughSearchPathsInOrder)
{
    touch("a/only-a.txt");
    touch("b/shared.txt");
    touch("c/shared.txt");
    touch("c/sub/deep.txt");
    touch("front/shared.txt");
    touch("abs/abs.txt");

    FileUtils files;
    files.setResourceRoot(m_root.string());
    files.setSearchPaths({"a", "b"});
    files.addSearchPath("c");
    files.addSearchPath("b"); // already listed: not repeated
    files.addSearchPath(path("abs"));
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"a", "b", "c", path("abs")}));

    struct Case {
        const char* name;
        std::string expected;
    };
    // A name found in two paths shows that order decides, and "sub" shows that directories resolve
    // too. An empty name gives an empty result, not the first search directory.
    const Case cases[] = {
        {"only-a.txt", path("a/only-a.txt")},
        {"shared.txt", path("b/shared.txt")}, // b comes before c
        {"sub/deep.txt", path("c/sub/deep.txt")},
        {"sub", path("c/sub")},
        {"abs.txt", path("abs/abs.txt")}, // an absolute search path
        {"missing.txt", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected);
    }

    // Passing true puts the path ahead of the existing ones, so shared.txt, which resolved to b
    // above, now resolves to front.
    files.addSearchPath("front", true);
    EXPECT_EQ(files.fullPathForFilename("shared.txt"), path("front/shared.txt"));

    // Absolute names bypass the search paths.
    EXPECT_EQ(files.fullPathForFilename(path("c/shared.txt")), path("c/shared.txt"));
    EXPECT_EQ(files.fullPathForFilename(path("nowhere.txt")), "");

    // Lookup finds files and directories alike, so these queries must tell the kinds apart after
    // resolving: sub leads to c/sub, which exists but is no file.
    EXPECT_TRUE(files.isFileExist("sub/deep.txt"));
    EXPECT_FALSE(files.isFileExist("sub"));
    EXPECT_TRUE(files.isDirectoryExist("sub"));
    EXPECT_FALSE(files.isDirectoryExist("only-a.txt"));
    EXPECT_EQ(files.getStringFromFile("only-a.txt"), "x");
}

TEST_F(FileUtilsTest, WithoutSearchPathsNamesResolveAgainstTheResourceRoot)
{
    touch("top.txt", "hello");
    FileUtils files;
    files.setResourceRoot(m_root.string());
    EXPECT_EQ(files.fullPathForFilename("top.txt"), path("top.txt"));
    EXPECT_EQ(files.getFileSize("top.txt"), 5);
}

TEST_F(FileUtilsTest, MissingFilesGiveTheSafeValues)
{
    FileUtils files;
    files.setResourceRoot(m_root.string());
    const std::string missing = path("missing.bin");

    EXPECT_EQ(files.getDataFromFile("missing.bin"), std::nullopt);
    EXPECT_EQ(files.getDataFromFile(missing), std::nullopt);
    EXPECT_EQ(files.getStringFromFile(missing), "");
    // The value is -1 because 0 is the size of an existing empty file.
    EXPECT_EQ(files.getFileSize(missing), -1);
    EXPECT_FALSE(files.isFileExist(missing));
    EXPECT_FALSE(files.isDirectoryExist(missing));
    EXPECT_TRUE(files.listFiles(path("no-dir")).empty());
    EXPECT_FALSE(files.removeFile(missing));
    EXPECT_FALSE(files.removeDirectory(path("no-dir")));
    EXPECT_FALSE(files.renameFile(missing, path("other.bin")));
    EXPECT_FALSE(fs::exists(path("other.bin")));

    // Earlier calls may have logged, so the count restarts here and covers just the two plist
    // reads.
    m_log.clear();
    EXPECT_TRUE(files.getValueListFromFile(missing).empty());
    EXPECT_TRUE(files.getValueMapFromFile("missing.plist").empty());
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(FileUtilsTest, AtomicWritesReplaceTheFileAndLeaveNoTemporary)
{
    FileUtils files;
    fs::create_directories(m_root / "save");
    const std::string target = path("save/data.json");

    ASSERT_TRUE(files.writeStringToFile("first", target));
    ASSERT_TRUE(files.writeStringToFile("second, longer", target));
    EXPECT_EQ(files.getStringFromFile(target), "second, longer");
    const std::vector<std::uint8_t> bytes{0x00, 0x08, 0xff, 0x00};
    ASSERT_TRUE(files.writeDataToFile(bytes, path("save/blob.bin")));
    EXPECT_EQ(files.getDataFromFile(path("save/blob.bin")), bytes);
    ASSERT_TRUE(files.writeStringToFile("", path("save/empty.txt")));
    EXPECT_EQ(files.getFileSize(path("save/empty.txt")), 0);

    // A target that cannot be replaced (a non-empty directory stands there) fails after the
    // temporary was written; it must be cleaned up and the directory left alone.
    touch("save/occupied/inside.txt");
    m_log.clear();
    EXPECT_FALSE(files.writeStringToFile("lost", path("save/occupied")));
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_TRUE(fs::is_directory(path("save/occupied")));

    // So must a write into a directory that does not exist.
    EXPECT_FALSE(files.writeStringToFile("lost", path("save/none/data.json")));

    // Comparing the complete listing catches a leftover temporary whatever its name, and shows
    // that the failed write did not create save/none.
    std::vector<std::string> names = entriesOf("save");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blob.bin", "data.json", "empty.txt", "occupied"}));
}

TEST_F(FileUtilsTest, DirectoriesAreCreatedAndRemovedRecursively)
{
    FileUtils files;
    ASSERT_TRUE(files.createDirectory(path("one/two/three")));
    EXPECT_TRUE(files.createDirectory(path("one/two/three"))); // already there
    ASSERT_TRUE(files.writeStringToFile("a", path("one/two/three/a.txt")));
    ASSERT_TRUE(files.writeStringToFile("b", path("one/b.txt")));

    // Only direct children are listed, as full paths with a slash marking a directory, so three is
    // absent. The comparison depends on order, so b.txt has to come before two.
    EXPECT_EQ(files.listFiles(path("one")), (std::vector<std::string>{path("one/b.txt"), path("one/two") + "/"}));

    EXPECT_FALSE(files.removeDirectory(path("one/b.txt"))); // a file is not a directory
    EXPECT_FALSE(files.removeFile(path("one/two")));        // nor the other way round
    EXPECT_TRUE(fs::exists(path("one/b.txt")));
    EXPECT_TRUE(fs::exists(path("one/two")));

    EXPECT_TRUE(files.renameFile(path("one/b.txt"), path("one/two/c.txt")));
    EXPECT_EQ(files.getStringFromFile(path("one/two/c.txt")), "b");
    EXPECT_TRUE(files.removeFile(path("one/two/c.txt")));

    // The tree still holds two/three/a.txt here, so success requires the contents to go as well.
    EXPECT_TRUE(files.removeDirectory(path("one")));
    EXPECT_FALSE(fs::exists(path("one")));

    touch("blocker", "file");
    EXPECT_FALSE(files.createDirectory(path("blocker/sub")));
}

// Overrides one environment variable for a scope, or removes it when value is null, and restores
// the earlier state on destruction. The name is kept as a pointer, so it must outlive the object;
// string literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change, because setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty means the variable was not set at all, which differs from being set to empty text, so
    // the destructor unsets it.
    std::optional<std::string> m_old;
};

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemandAndEndsWithASlash)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", path("xdg").c_str());
        FileUtils files;
        EXPECT_EQ(files.getWritablePath(), path("xdg") + "/nyamori/");
        EXPECT_TRUE(fs::is_directory(path("xdg/nyamori")));
    }
    {
        // A relative XDG_DATA_HOME is passed over, so the result has to be built from HOME, with
        // .local/share added.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnv home("HOME", path("home").c_str());
        FileUtils files;
        EXPECT_EQ(files.getWritablePath(), path("home") + "/.local/share/nyamori/");
        EXPECT_TRUE(fs::is_directory(path("home/.local/share/nyamori")));

        files.setWritablePath(path("explicit"));
        EXPECT_EQ(files.getWritablePath(), path("explicit") + "/");
        EXPECT_TRUE(fs::is_directory(path("explicit")));

        // A relative one (nyamori --data-dir data) is kept absolute, so a file written there is
        // found again rather than looked for among the resources.
        const std::string relative = fs::relative(path("relative"), fs::current_path()).string();
        ASSERT_FALSE(fs::path(relative).is_absolute());
        files.setWritablePath(relative);
        EXPECT_EQ(files.getWritablePath(), path("relative") + "/");
        const std::string written = files.getWritablePath() + "photo.png";
        ASSERT_TRUE(files.writeStringToFile("picture", written));
        EXPECT_TRUE(files.isFileExist(written));

        // An empty path drops the explicit choice and the environment decides again, so this must
        // run while the HOME override is alive.
        files.setWritablePath("");
        EXPECT_EQ(files.getWritablePath(), path("home") + "/.local/share/nyamori/");
    }
}

} // namespace
