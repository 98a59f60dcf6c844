/*
 * Checks that the SQLite-backed store keeps typed values across reopening, process death, file
 * damage and an unusable location. Each test gets its own directory and database path, and usually
 * writes through one store object, lets it go, and reads through another so that the answers come
 * from disk. Captured log lines serve as evidence too: normal use must stay silent, while a
 * recovery or a fallback must log exactly once. The crash test forks a writer and learns through a
 * pipe which writes had finished.
 */
#include "engine/io/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Only the name is fixed here; the database does not exist until a test opens or writes
        // it.
        m_path = (m_dir / "store.sqlite").string();
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        engine::setLogSink(m_previousSink);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    static std::string readFile(const std::string& path)
    {
        // Binary mode keeps every byte, zeros included. A file that cannot be opened reads as an
        // empty string, so comparing with non-empty content also proves that it exists.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
    std::string m_path;
    std::vector<std::string> m_log;
    engine::LogSink m_previousSink;
};

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsAndSurvivesReopening)
{
    const std::string longText(10000, 'n');
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(m_path));
        EXPECT_EQ(store.getPath(), m_path);
        store.setBoolForKey("sound", true);
        store.setBoolForKey("tutorial", false);
        store.setIntegerForKey("theme", -12);
        store.setIntegerForKey("max", 2147483647);
        store.setDoubleForKey("ratio", 0.1);
        store.setStringForKey("app_version", "1.2.0");
        store.setStringForKey("name", "ねこ\b\n\0end");
        store.setStringForKey("long", longText);
        store.setStringForKey("empty", "");
        store.setIntegerForKey("replaced", 1);
        // The same key changes from integer to text, so the later write must replace the type
        // along with the value.
        store.setStringForKey("replaced", "now text");
    }
    // The first store was destroyed at the end of its block, so these reads depend on what reached
    // the file.
    KeyValueStore store;
    ASSERT_TRUE(store.open(m_path));
    EXPECT_TRUE(store.getBoolForKey("sound"));
    // The default is the opposite of the stored value, so a lost key would show; the empty string
    // below is checked the same way.
    EXPECT_FALSE(store.getBoolForKey("tutorial", true));
    EXPECT_EQ(store.getIntegerForKey("theme"), -12);
    EXPECT_EQ(store.getIntegerForKey("max"), 2147483647);
    EXPECT_EQ(store.getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(store.getStringForKey("app_version"), "1.2.0");
    EXPECT_EQ(store.getStringForKey("name"), std::string("ねこ\b\n\0end"));
    EXPECT_EQ(store.getStringForKey("long"), longText);
    EXPECT_EQ(store.getStringForKey("empty", "default"), "");
    EXPECT_EQ(store.getStringForKey("replaced"), "now text");
    EXPECT_TRUE(store.checkIntegrity());
    EXPECT_TRUE(m_log.empty());
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefaults)
{
    KeyValueStore store;
    ASSERT_TRUE(store.open(m_path));
    EXPECT_FALSE(store.getBoolForKey("missing"));
    EXPECT_TRUE(store.getBoolForKey("missing", true));
    EXPECT_EQ(store.getIntegerForKey("missing"), 0);
    EXPECT_EQ(store.getIntegerForKey("missing", 1), 1);
    EXPECT_EQ(store.getDoubleForKey("missing", 2.5), 2.5);
    EXPECT_EQ(store.getStringForKey("missing"), "");
    EXPECT_EQ(store.getStringForKey("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.hasKey("missing"));

    store.setIntegerForKey("gone", 4);
    EXPECT_TRUE(store.hasKey("gone"));
    store.deleteValueForKey("gone");
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getIntegerForKey("gone", 9), 9);
}

TEST_F(KeyValueStoreTest, ValuesReadAsAnotherTypeAreConverted)
{
    KeyValueStore store;
    ASSERT_TRUE(store.open(m_path));
    store.setIntegerForKey("int", 42);
    store.setIntegerForKey("zero", 0);
    store.setDoubleForKey("real", -2.75);
    store.setBoolForKey("bool", true);
    store.setStringForKey("time", "1734912000");
    store.setStringForKey("words", "cat");
    store.setStringForKey("false", "false");

    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        double asDouble;
        const char* asString;
    };
    // Reals lose their fraction towards zero, so -2.75 reads as -2. Text that is no number reads
    // as 0, not as the default, yet "cat" is true as a bool while "false" is not. A stored bool
    // reads as the word "true" but as the number 1.
    const Case cases[] = {
        {"int", true, 42, 42.0, "42"},
        {"zero", false, 0, 0.0, "0"},
        {"real", true, -2, -2.75, "-2.75"},
        {"bool", true, 1, 1.0, "true"},
        {"time", true, 1734912000, 1734912000.0, "1734912000"},
        {"words", true, 0, 0.0, "cat"},
        {"false", false, 0, 0.0, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each default differs from the expected value, so falling back to it instead of
        // converting the stored value fails the check.
        EXPECT_EQ(store.getBoolForKey(c.key, !c.asBool), c.asBool);
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store.getDoubleForKey(c.key, -1.0), c.asDouble);
        EXPECT_EQ(store.getStringForKey(c.key, "default"), c.asString);
    }
}

TEST_F(KeyValueStoreTest, KeysAreExactByteStrings)
{
    const std::string backspaced = "\bfishing_spot";
    // The explicit length of 3 keeps the zero byte; without it the key would end there and become
    // the same as "a".
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(m_path));
        store.setIntegerForKey(backspaced, 3);
        store.setIntegerForKey("fishing_spot", 5);
        store.setStringForKey(withNul, "nul");
        store.setStringForKey("a", "plain");
        store.setStringForKey("it's \"quoted\"; DROP TABLE entries; --", "harmless");
        store.setStringForKey("", "empty key");
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(m_path));
    EXPECT_EQ(store.getIntegerForKey(backspaced), 3);
    EXPECT_EQ(store.getIntegerForKey("fishing_spot"), 5);
    EXPECT_EQ(store.getStringForKey(withNul), "nul");
    EXPECT_EQ(store.getStringForKey("a"), "plain");
    EXPECT_EQ(store.getStringForKey("it's \"quoted\"; DROP TABLE entries; --"), "harmless");
    EXPECT_EQ(store.getStringForKey(""), "empty key");

    // Keys come back in byte order: the empty key, then the one starting with byte 8, then "a"
    // before its longer form with the zero byte, then f and i.
    EXPECT_EQ(store.getAllKeys(), (std::vector<std::string>{"", backspaced, "a", withNul, "fishing_spot",
                                                            "it's \"quoted\"; DROP TABLE entries; --"}));

    store.deleteValueForKey(backspaced);
    EXPECT_FALSE(store.hasKey(backspaced));
    EXPECT_EQ(store.getIntegerForKey("fishing_spot"), 5);
}

TEST_F(KeyValueStoreTest, FirstUseOpensTheDefaultFileInTheWritableDirectory)
{
    auto& files = engine::FileUtils::getInstance();
    // This FileUtils is shared by the whole process, so the path is reset below to keep later
    // tests off this directory.
    files.setWritablePath((m_dir / "data").string());
    {
        KeyValueStore store;
        // No open call comes first: the write itself has to open the default file, which getPath
        // then reports.
        store.setIntegerForKey("language_code", 2);
        EXPECT_EQ(store.getPath(), (m_dir / "data/UserDefault.sqlite").string());
        store.close();
        EXPECT_EQ(store.getPath(), "");
        EXPECT_EQ(store.getIntegerForKey("language_code"), 2); // reopens the same file
    }
    files.setWritablePath("");
    EXPECT_TRUE(fs::exists(m_dir / "data/UserDefault.sqlite"));
}

TEST_F(KeyValueStoreTest, AWriterKilledMidWriteLosesNothingItHadSaved)
{
    constexpr int kWantedCommits = 300;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        KeyValueStore store;
        // _exit skips the exit handlers and stream flushing inherited from the test process, which
        // the child must not run a second time.
        if (!store.open(m_path))
            _exit(2);
        for (int i = 0;; ++i) {
            store.setIntegerForKey("count" + std::to_string(i), i);
            store.setStringForKey("\btext" + std::to_string(i), std::string(200 + i % 50, 'x'));
            // Only after both sets have returned does the parent hear of them.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                _exit(3);
        }
    }
    // With the parent's copy of the write end closed, read returns 0 if the child stops early;
    // otherwise the loop below would wait forever.
    close(fds[1]);
    int committed = -1;
    int value = 0;
    // The loop ends once index 300 has been reported, so at least 301 pairs are finished. The
    // child may be further ahead, as unread indexes can still sit in the pipe; committed is
    // therefore a lower bound on what was saved.
    while (committed < kWantedCommits && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        committed = value;
    // The child loops without end, so the kill can land at any point of a write.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    // An exit with status 2 or 3 means the child failed to open the store or to report, so the
    // crash was never exercised.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with status " << status;
    ASSERT_GE(committed, kWantedCommits);

    KeyValueStore store;
    ASSERT_TRUE(store.open(m_path));
    EXPECT_TRUE(store.checkIntegrity());
    for (int i = 0; i <= committed; ++i) {
        ASSERT_EQ(store.getIntegerForKey("count" + std::to_string(i), -1), i) << "key " << i;
        // The length follows from the index: key 57 was written with 200 + 57 % 50 = 207
        // characters.
        ASSERT_EQ(store.getStringForKey("\btext" + std::to_string(i)).size(), 200u + i % 50) << "key " << i;
    }
    EXPECT_TRUE(m_log.empty());
}

TEST_F(KeyValueStoreTest, ADamagedDatabaseIsMovedAsideAndAFreshOneStarted)
{
    // A real store with enough rows to span many pages, cut in half.
    std::string truncated;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(m_path));
        // The values alone come to 400 * 300 = 120000 bytes, so half of the file still begins like
        // a genuine database but lacks many of its pages.
        for (int i = 0; i < 400; ++i)
            store.setStringForKey("key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
        store.close();
        ASSERT_FALSE(fs::exists(m_path + "-wal")); // a clean close folds the journal in
        const std::string whole = readFile(m_path);
        truncated = whole.substr(0, whole.size() / 2);
    }

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string(8192, '\x5a')},
        {"short garbage", "not a database"},
        {"truncated database", truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the directory makes the numbering start again at .corrupt-1 for each case.
        for (const auto& entry : fs::directory_iterator(m_dir))
            fs::remove_all(entry.path());
        std::ofstream(m_path, std::ios::binary) << c.bytes;
        // A journal belongs to the database beside it, so it has to move away with the damaged
        // file and not stay next to the fresh one.
        std::ofstream(m_path + "-wal", std::ios::binary) << "stale journal";

        m_log.clear();
        KeyValueStore store;
        EXPECT_TRUE(store.open(m_path));
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_NE(m_log[0].find(m_path), std::string::npos) << m_log[0];
        EXPECT_NE(m_log[0].find(".corrupt-1"), std::string::npos) << m_log[0];

        EXPECT_EQ(readFile(m_path + ".corrupt-1"), c.bytes);
        EXPECT_EQ(readFile(m_path + ".corrupt-1-wal"), "stale journal");

        // Even the truncated case must start empty, although its first half may still hold rows.
        EXPECT_FALSE(store.hasKey("key1"));
        store.setIntegerForKey("\bfishing_spot", 4);
        EXPECT_EQ(store.getIntegerForKey("\bfishing_spot"), 4);
        EXPECT_TRUE(store.checkIntegrity());
        EXPECT_EQ(m_log.size(), 1u);
    }

    // A second damaged file does not overwrite the first copy.
    {
        // The directory still holds the last case's files, so .corrupt-1 is taken and the new
        // damage must go to .corrupt-2. Closing a store that was never opened is allowed, and the
        // same object can be opened afterwards.
        KeyValueStore store;
        store.close();
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << std::string(4096, '\x01');
        EXPECT_TRUE(store.open(m_path));
        EXPECT_TRUE(fs::exists(m_path + ".corrupt-1"));
        EXPECT_EQ(readFile(m_path + ".corrupt-2"), std::string(4096, '\x01'));
    }
}

TEST_F(KeyValueStoreTest, AnUnusablePlaceFallsBackToMemoryForTheRun)
{
    // The parent "directory" is a file, so nothing can be created there.
    std::ofstream(m_dir / "file") << "x";
    const std::string impossible = (m_dir / "file/store.sqlite").string();
    KeyValueStore store;
    // open reports the failure, yet the store stays usable: the path is empty and values written
    // now can be read back from memory.
    EXPECT_FALSE(store.open(impossible));
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_EQ(store.getPath(), "");
    store.setIntegerForKey("theme", 3);
    EXPECT_EQ(store.getIntegerForKey("theme"), 3);
}

} // namespace
