// Several sets and deletes of the key-value store as one transaction: all of them reach the file
// at the commit, none before, none after a rollback or a kill, and a disk that refuses keeps the
// run going with the whole transaction while the file keeps what it had.
#include "engine/io/KeyValueStore.h"
#include "engine/io/StorageFailure.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// Each test gets its own database in a fresh folder, filled with the values of m_before. m_store
// is the connection under test; fromFile() looks at the same file through a second one, so that
// pending and committed state can be told apart.
class KeyValueTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-kvtx-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "UserDefault.sqlite").string();
        // The lambda holds `this`, so TearDown has to put the previous sink back before the
        // fixture goes away.
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        ASSERT_TRUE(m_store.open(m_path));
        // A field as an earlier action left it.
        m_store.setIntegerForKey("field1_seed", 0);
        m_store.setIntegerForKey("field1_atmosphere", 0);
        m_store.setIntegerForKey("field1_cat", 12);
        m_store.setStringForKey("field1_update_time", "1798020000");
    }
    void TearDown() override
    {
        // Closed first, while the capturing sink is still in place and before the folder under the
        // database is removed.
        m_store.close();
        engine::setLogSink(m_previousSink);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // One planting: four keys changed, one removed.
    void plant(KeyValueStore& store)
    {
        // These values must stay in step with m_planted; the deleted cat shows there as -1, the
        // default readField() passes.
        store.setIntegerForKey("field1_seed", 3);
        store.setIntegerForKey("field1_atmosphere", 120);
        store.setStringForKey("field1_update_time", "1798021000");
        store.setBoolForKey("field1_planted", true);
        store.deleteValueForKey("field1_cat");
    }

    // What another connection (another process, or the next start) reads from the file.
    struct Field {
        // -1 marks a missing key, which a default of 0 would confuse with the stored zeros of seed
        // and atmosphere.
        int seed = -1;
        int atmosphere = -1;
        int cat = -1;
        std::string updateTime;
        bool planted = false;
        // Compares all five members, and also provides the != used in the child process below.
        bool operator==(const Field&) const = default;
    };
    Field readField(KeyValueStore& store)
    {
        return {store.getIntegerForKey("field1_seed", -1), store.getIntegerForKey("field1_atmosphere", -1),
                store.getIntegerForKey("field1_cat", -1), store.getStringForKey("field1_update_time"),
                store.getBoolForKey("field1_planted")};
    }
    Field fromFile()
    {
        KeyValueStore other;
        // EXPECT rather than ASSERT, since the fatal form can't be used in a function that returns
        // a value.
        EXPECT_TRUE(other.open(m_path));
        EXPECT_TRUE(other.checkIntegrity());
        return readField(other);
    }

    // In the order of Field's members. `planted` is false here because SetUp never writes that
    // key.
    const Field m_before{0, 0, 12, "1798020000", false};
    const Field m_planted{3, 120, -1, "1798021000", true};

    fs::path m_dir;
    std::string m_path;
    KeyValueStore m_store;
    std::vector<std::string> m_log;
    engine::LogSink m_previousSink;
};

TEST_F(KeyValueTransactionTest, TheFileSeesNothingUntilTheCommitAndThenEverything)
{
    {
        // The inner scope ends the transaction object before inTransaction() is checked below.
        KeyValueStore::Transaction planting(m_store);
        EXPECT_TRUE(m_store.inTransaction());
        plant(m_store);
        EXPECT_TRUE(readField(m_store) == m_planted) << "the store reads its own pending writes";
        EXPECT_TRUE(fromFile() == m_before) << "another reader sees none of them before the commit";
        EXPECT_TRUE(planting.commit());
        EXPECT_FALSE(planting.commit()) << "a second commit does nothing";
    }
    EXPECT_FALSE(m_store.inTransaction());
    EXPECT_TRUE(fromFile() == m_planted);
    EXPECT_TRUE(readField(m_store) == m_planted);
    // After the transaction a set is written through on its own again.
    m_store.setIntegerForKey("field1_seed", 5);
    KeyValueStore other;
    ASSERT_TRUE(other.open(m_path));
    EXPECT_EQ(other.getIntegerForKey("field1_seed"), 5);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(KeyValueTransactionTest, AnyPartThatIsNotCommittedUndoesTheWhole)
{
    // `written` is true only when both levels commit. In the second row the outer commit is
    // called, yet must return false because the inner part was already undone.
    struct Case {
        const char* name;
        bool innerCommits;
        bool outerCommits;
        bool written;
    } cases[] = {
        {"the scope ends without a commit", true, false, false},
        {"an inner part ends without a commit", false, true, false},
        {"inner and outer commit", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_store.open(m_path));
        m_store.setIntegerForKey("field1_seed", 0);
        m_store.setIntegerForKey("field1_atmosphere", 0);
        m_store.setIntegerForKey("field1_cat", 12);
        m_store.setStringForKey("field1_update_time", "1798020000");
        // SetUp never writes this key, so it has to be removed, not reset, to match m_before.
        m_store.deleteValueForKey("field1_planted");
        bool outerResult = false;
        {
            KeyValueStore::Transaction landing(m_store);
            // The five changes are spread over the outer part before the inner one, the inner
            // part, and the outer part after it. Together they make up m_planted, so losing any
            // stretch shows in the comparison.
            m_store.setIntegerForKey("field1_seed", 3);
            {
                KeyValueStore::Transaction clearing(m_store);
                m_store.setIntegerForKey("field1_atmosphere", 120);
                if (c.innerCommits) {
                    EXPECT_TRUE(clearing.commit()) << "an inner commit joins the outer transaction";
                }
            }
            EXPECT_TRUE(fromFile() == m_before) << "an inner commit writes nothing yet";
            // Writes after a part was undone are not made either.
            m_store.setStringForKey("field1_update_time", "1798021000");
            m_store.setBoolForKey("field1_planted", true);
            m_store.deleteValueForKey("field1_cat");
            if (!c.innerCommits) {
                // The outer scope is still open, but seed, set to 3 before the inner part, must
                // read 0 again, and the three changes just above must have had no effect.
                EXPECT_TRUE(readField(m_store) == m_before) << "the undone transaction is gone at once";
            }
            if (c.outerCommits)
                outerResult = landing.commit();
        }
        EXPECT_EQ(outerResult, c.written);
        const Field expected = c.written ? m_planted : m_before;
        EXPECT_TRUE(readField(m_store) == expected);
        EXPECT_TRUE(fromFile() == expected);
        EXPECT_FALSE(m_store.inTransaction());
    }
}

TEST_F(KeyValueTransactionTest, AProcessKilledBeforeTheCommitLeavesTheFileAsItWas)
{
    // The uncommitted pass has to come first: the reset below does not remove the fillers, so
    // after a committed pass the check that filler0 is missing would fail.
    for (bool commits : {false, true}) {
        SCOPED_TRACE(commits ? "killed after the commit" : "killed before the commit");
        ASSERT_TRUE(m_store.open(m_path));
        m_store.setIntegerForKey("field1_seed", 0);
        m_store.setIntegerForKey("field1_atmosphere", 0);
        m_store.setIntegerForKey("field1_cat", 12);
        m_store.setStringForKey("field1_update_time", "1798020000");
        m_store.deleteValueForKey("field1_planted");
        // A SQLite connection must not be carried across a fork, so the parent closes its own and
        // the child opens another.
        m_store.close();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit or a signal, never by returning: it would otherwise run
        // the fixture's teardown and delete the folder the parent is about to read.
        if (child == 0) {
            KeyValueStore store;
            if (!store.open(m_path))
                _exit(2);
            KeyValueStore::Transaction planting(store);
            plant(store);
            // Enough further writes that the pending pages do not all fit in the cache.
            for (int i = 0; i < 3000; ++i)
                store.setStringForKey("filler" + std::to_string(i), std::string(1000, 'f'));
            if (commits && !planting.commit())
                _exit(3);
            // SIGKILL can't be caught, so no destructor gets to roll back or close. What the
            // parent finds rests on the file alone.
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped with status " << WEXITSTATUS(status);
        EXPECT_TRUE(fromFile() == (commits ? m_planted : m_before));
        KeyValueStore other;
        ASSERT_TRUE(other.open(m_path));
        // The last and the first filler are both checked, so a batch written in part would show at
        // one end.
        EXPECT_EQ(other.hasKey("filler2999"), commits);
        EXPECT_EQ(other.hasKey("filler0"), commits);
    }
}

// The disk fills during the transaction (its pages spill before the commit) or at the commit:
// the run goes on in memory with the whole transaction, the refusal is reported, and the file
// keeps exactly what it held before the transaction began.
TEST_F(KeyValueTransactionTest, ADiskThatRefusesKeepsTheWholeTransactionInMemoryAndNoneOfItInTheFile)
{
    m_store.close();
    // Both counts exceed the 8192 bytes of room given below: 20 fillers hold 20,000 bytes and are
    // refused at the commit, 3000 hold about 3 MB and spill earlier.
    for (int fillers : {20, 3000}) {
        SCOPED_TRACE(fillers);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes past the limit fail with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            bool reported = false;
            // Set before the store opens, so that a refusal at any point of the child's run is
            // noticed.
            engine::StorageFailure::setListener([&](const std::string&) { reported = true; });
            KeyValueStore store;
            if (!store.open(m_path))
                _exit(2);
            std::error_code ec;
            // RLIMIT_FSIZE applies to each file by itself, so the larger of the database and its
            // write-ahead log sets the base. With 20480 bytes as the larger, the limit becomes
            // 20480 + 8192 = 28672. Measuring after the open counts what opening itself wrote.
            std::uintmax_t size = fs::file_size(m_path, ec);
            if (fs::exists(m_path + "-wal"))
                size = std::max(size, fs::file_size(m_path + "-wal", ec));
            const rlimit limit{size + 8 * 1024, RLIM_INFINITY};
            // Set in the child, so the parent and the next pass keep their own limit.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
            KeyValueStore::Transaction planting(store);
            plant(store);
            for (int i = 0; i < fillers; ++i)
                store.setStringForKey("filler" + std::to_string(i), std::string(1000, 'f'));
            // commit() must return true even though the disk refused: the values live on in
            // memory, and the refusal is told through the listener instead.
            if (!planting.commit())
                _exit(4);
            // The last filler is the write furthest past the refusal; its full 1000 characters
            // show that later sets were kept too.
            if (readField(store) != m_planted || store.getStringForKey("filler" + std::to_string(fillers - 1)).size() != 1000)
                _exit(5);
            // The run goes on: a later transaction works too.
            KeyValueStore::Transaction next(store);
            store.setIntegerForKey("field1_seed", 7);
            if (!next.commit() || store.getIntegerForKey("field1_seed") != 7)
                _exit(6);
            _exit(reported ? 0 : 7);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A SIGXFSZ that was not ignored would end the child by signal and be caught here, before
        // the exit code is read.
        ASSERT_TRUE(WIFEXITED(status)) << "the writer was killed by signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "2 open, 3 limit, 4 commit refused, 5 a value lost in the run, "
                                             "6 the next transaction failed, 7 no report";
        // Seed must be 0, neither the 3 of the refused transaction nor the 7 of the one after it.
        // The second pass relies on this as well, since nothing resets the fields between passes.
        EXPECT_TRUE(fromFile() == m_before);
        KeyValueStore other;
        ASSERT_TRUE(other.open(m_path));
        // The first filler is among the earliest pages to spill, so it would be the likeliest
        // trace of a half-written transaction.
        EXPECT_FALSE(other.hasKey("filler0"));
    }
}

} // namespace
