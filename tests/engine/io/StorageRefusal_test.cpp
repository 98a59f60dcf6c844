// The key-value store on a disk that refuses writes: a read-only folder or file, and a full disk
// (a file size limit in a child process). The run goes on with every value, the refusal is
// reported, and the file keeps exactly what was saved before.
#include "engine/io/KeyValueStore.h"
#include "engine/io/StorageFailure.h"

#include "engine/core/Log.h"

#include "WithoutFileOverride.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::StorageFailure;

namespace {

// Gives each test its own temporary folder and gathers log lines and refusal reports in vectors.
// The log sink and the failure listener are set through the engine, outside the fixture object, so
// TearDown has to put both back.
class StorageRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the six X characters, so it needs a mutable buffer;
        // afterwards the same string holds the path of the created folder.
        std::string pattern = (fs::temp_directory_path() / "nyamori-refusal-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "UserDefault.sqlite").string();
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        StorageFailure::setListener([this](const std::string& what) { m_reports.push_back(what); });
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so they must be detached before it is destroyed; a
        // later report would otherwise write into a dead vector.
        StorageFailure::setListener({});
        engine::setLogSink(m_previousSink);
        std::error_code ec;
        // A case that stopped early may leave the folder without write permission, and its entries
        // could not be deleted then. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }

    void saveSome()
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(m_path));
        store.setIntegerForKey("silver", 1200);
        // The escape \b makes the first character of this key a backspace, so the store is also
        // tried with a control character in a key. expectSavedValues must use the same literal.
        store.setStringForKey("\blanding_queue", "[{\"field_tag\":2}]");
        store.setBoolForKey("tutorial", true);
        // Left unclosed on purpose below in some cases: a killed run leaves its journal.
    }

    void expectSavedValues(KeyValueStore& store)
    {
        EXPECT_EQ(store.getIntegerForKey("silver"), 1200);
        EXPECT_EQ(store.getStringForKey("\blanding_queue"), "[{\"field_tag\":2}]");
        EXPECT_TRUE(store.getBoolForKey("tutorial"));
    }

    fs::path m_dir;
    std::string m_path;
    std::vector<std::string> m_log;
    std::vector<std::string> m_reports;
    engine::LogSink m_previousSink;
};

TEST_F(StorageRefusalTest, AReadOnlySaveIsPlayedFromMemoryAndLeftAsItWas)
{
    struct Case {
        const char* name;
        fs::perms folder;
        fs::perms file;
    };
    // The folder keeps its execute bit in each case, because without it the path to the file could
    // not be followed at all. Without its write bit no new file, such as a journal, can be created
    // beside the save.
    const Case cases[] = {
        {"read-only folder", fs::perms::owner_read | fs::perms::owner_exec, fs::perms::owner_read | fs::perms::owner_write},
        {"read-only file", fs::perms::owner_all, fs::perms::owner_read},
        {"both", fs::perms::owner_read | fs::perms::owner_exec, fs::perms::owner_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(m_dir, fs::perms::owner_all);
        for (const auto& entry : fs::directory_iterator(m_dir))
            fs::remove_all(entry.path());
        saveSome();
        fs::permissions(m_path, c.file);
        fs::permissions(m_dir, c.folder);
        // Only reports made by the open and the changes below may count for this case, not those
        // of an earlier one.
        m_reports.clear();
        {
            WithoutFileOverride permissionsBind;
            KeyValueStore store;
            // The result is not checked: the case is judged by the values that can be read and by
            // the report.
            store.open(m_path);
            expectSavedValues(store);
            store.setIntegerForKey("silver", 1300);
            store.deleteValueForKey("tutorial");
            EXPECT_EQ(store.getIntegerForKey("silver"), 1300) << "the run goes on with its own changes";
            EXPECT_FALSE(store.hasKey("tutorial"));
            EXPECT_FALSE(m_reports.empty()) << "the refusal is reported";
        }
        fs::permissions(m_dir, fs::perms::owner_all);
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
        for (const auto& entry : fs::directory_iterator(m_dir))
            EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << "the save was moved aside";
        // A second store reads the file afresh. It must show 1200 and the tutorial flag again,
        // which proves that 1300 and the deletion stayed in memory.
        KeyValueStore again;
        ASSERT_TRUE(again.open(m_path));
        EXPECT_TRUE(again.checkIntegrity());
        expectSavedValues(again);
    }
}

TEST_F(StorageRefusalTest, AFullDiskKeepsEverySavedValueAndTheRunGoesOn)
{
    constexpr int kBefore = 50;
    saveSome();
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(m_path));
        for (int i = 0; i < kBefore; ++i)
            store.setStringForKey("before" + std::to_string(i), std::string(500, 'b'));
    }
    // The size limit holds for a whole process, so a child takes it on and the parent can reopen
    // the file without it. The child leaves through _exit, which skips the fixture's TearDown that
    // would delete the folder the parent still needs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past the limit fail with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        bool reported = false;
        StorageFailure::setListener([&](const std::string&) { reported = true; });
        KeyValueStore store;
        if (!store.open(m_path))
            _exit(2);
        std::error_code ec;
        std::uintmax_t size = fs::file_size(m_path, ec);
        if (fs::exists(m_path + "-wal"))
            size = std::max(size, fs::file_size(m_path + "-wal", ec));
        // The limit applies to each file separately, so it is taken from the larger of the
        // database and its -wal file. The 16384 bytes of room are far less than the 400 * 1000 =
        // 400000 bytes written below, so the writes must hit it.
        const rlimit limit{size + 16 * 1024, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        for (int i = 0; i < 400; ++i) {
            store.setStringForKey("after" + std::to_string(i), std::string(1000, 'a'));
            // Each value is read back at once, so the first one lost after the file stops growing
            // ends the child with code 4.
            if (store.getStringForKey("after" + std::to_string(i)).size() != 1000)
                _exit(4);
        }
        store.setIntegerForKey("silver", 9999);
        if (store.getIntegerForKey("silver") != 9999 || store.getStringForKey("before0").size() != 500)
            _exit(5);
        _exit(reported ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code exists only if the child ended by itself, so this check has to come before
    // WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status)) << "the writer was killed by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2 open, 3 limit, 4 a value lost in the run, 5 an old value lost, "
                                         "6 no report";

    KeyValueStore store;
    ASSERT_TRUE(store.open(m_path));
    EXPECT_TRUE(store.checkIntegrity());
    expectSavedValues(store);
    for (int i = 0; i < kBefore; ++i)
        ASSERT_EQ(store.getStringForKey("before" + std::to_string(i)).size(), 500u) << i;
    // What reached the disk before it filled is whole; nothing after it is half there.
    for (int i = 0; i < 400; ++i) {
        const std::string value = store.getStringForKey("after" + std::to_string(i));
        ASSERT_TRUE(value.empty() || value == std::string(1000, 'a')) << i;
    }
}

} // namespace
