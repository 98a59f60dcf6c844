// The store inventory on a disk that refuses writes: a read-only folder at open, and a full disk
// (a file size limit in a child process) in the middle of a run. Balances stay right for the run,
// the refusal is reported, and the file keeps the balances saved before.
#include "store/StoreInventory.h"

#include "WithoutFileOverride.h"

#include <engine/io/StorageFailure.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using store::StoreInventory;

namespace {

// Declares the two currencies by the ids used in the tests. Each inventory is initialized with the
// same list after it is opened, before balances are read.
store::StoreAssets assets()
{
    store::StoreAssets declared;
    declared.currencies = {{"Silver", "", "currency_silver"}, {"Gold", "", "currency_gold"}};
    return declared;
}

class StoreInventoryRefusalTest : public ::testing::Test {
protected:
    // Saves 1000 silver and 30 gold while the disk still accepts writes; the inventory closes at
    // the end of the function, before the test body starts. The listener is set after the gifts,
    // so reports about them would not be counted.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-store-refusal-XXXXXX").string();
        // mkdtemp() replaces the X's in place, so it needs a string it may write to.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
        m_path = m_directory + "/StoreInventory.sqlite";
        StoreInventory inventory;
        ASSERT_TRUE(inventory.open(m_path));
        ASSERT_TRUE(inventory.initialize(assets()));
        ASSERT_TRUE(inventory.give("currency_silver", 1000).ok());
        ASSERT_TRUE(inventory.give("currency_gold", 30).ok());
        engine::StorageFailure::setListener([this](const std::string&) { ++m_reports; });
    }
    void TearDown() override
    {
        // The listener holds `this`, so it must go before the fixture does. The folder then gets
        // its rights back, because files cannot be removed from a folder without write permission.
        engine::StorageFailure::setListener({});
        std::error_code ec;
        fs::permissions(m_directory, fs::perms::owner_all, ec);
        fs::remove_all(m_directory, ec);
    }

    // Opens the file with a new inventory, so the numbers come from the disk and not from the
    // memory of the one under test.
    void expectSavedBalances()
    {
        StoreInventory inventory;
        ASSERT_TRUE(inventory.open(m_path));
        ASSERT_TRUE(inventory.initialize(assets()));
        EXPECT_EQ(inventory.balance("currency_silver").balance, 1000);
        EXPECT_EQ(inventory.balance("currency_gold").balance, 30);
    }

    std::string m_directory;
    std::string m_path;
    int m_reports = 0;
};

TEST_F(StoreInventoryRefusalTest, AReadOnlyFolderKeepsTheBalancesForTheRunAndOnDisk)
{
    // Files in the folder can still be found and read, but none can be created there, and that
    // includes journal files.
    fs::permissions(m_directory, fs::perms::owner_read | fs::perms::owner_exec);
    {
        WithoutFileOverride permissionsBind;
        StoreInventory inventory;
        EXPECT_TRUE(inventory.open(m_path));
        ASSERT_TRUE(inventory.initialize(assets()));
        EXPECT_EQ(inventory.balance("currency_silver").balance, 1000);
        // The balances move in memory, to 1000 + 55 = 1055 and 30 - 10 = 20, while the file stays
        // at 1000 and 30, as the last check shows.
        EXPECT_EQ(inventory.give("currency_silver", 55).balance, 1055);
        EXPECT_EQ(inventory.take("currency_gold", 10).balance, 20);
        EXPECT_EQ(inventory.balance("currency_silver").balance, 1055);
        EXPECT_GE(m_reports, 1);
    }
    fs::permissions(m_directory, fs::perms::owner_all);
    expectSavedBalances();
}

TEST_F(StoreInventoryRefusalTest, AFullDiskMidRunKeepsPayingAndLosesNothingSaved)
{
    // The size limit applies to a whole process, so it is set in a child and the test runner keeps
    // working. The child leaves with _exit(), which skips destructors and TearDown; otherwise it
    // would delete the folder the parent still needs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. When it is ignored, the write fails with an
        // error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        bool reported = false;
        // Replaces the fixture's listener, since a count raised in the child's copy of memory
        // would never reach the parent.
        engine::StorageFailure::setListener([&](const std::string&) { reported = true; });
        StoreInventory inventory;
        if (!inventory.open(m_path) || !inventory.initialize(assets()))
            _exit(2);
        std::error_code ec;
        // The limit holds for each file separately, so the larger of the database and its journal
        // is taken; the larger one cannot grow by a single byte.
        std::uintmax_t size = fs::file_size(m_path, ec);
        if (fs::exists(m_path + "-wal"))
            size = std::max(size, fs::file_size(m_path + "-wal", ec));
        // No room for even one more journal frame.
        const rlimit limit{size, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        int expected = 1000;
        // Each gift must show up in the balance whether or not it reached the disk. After 50 gifts
        // of 7 the run stands at 1350.
        for (int i = 0; i < 50; ++i) {
            expected += 7;
            if (inventory.give("currency_silver", 7).balance != expected)
                _exit(4);
        }
        if (inventory.balance("currency_silver").balance != expected || inventory.balance("currency_gold").balance != 30)
            _exit(5);
        _exit(reported ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the store was killed by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2 open, 3 limit, 4 a payment lost in the run, 5 a balance wrong, 6 no report";
    // The disk may have taken some of the gifts before it filled, never half of one.
    StoreInventory inventory;
    ASSERT_TRUE(inventory.open(m_path));
    ASSERT_TRUE(inventory.initialize(assets()));
    const int silver = inventory.balance("currency_silver").balance;
    // What was saved before is the lower bound. 1014 would mean that two gifts reached the disk;
    // 1010 would mean that a gift was written in part.
    EXPECT_GE(silver, 1000);
    EXPECT_EQ((silver - 1000) % 7, 0);
    EXPECT_EQ(inventory.balance("currency_gold").balance, 30);
}

} // namespace
