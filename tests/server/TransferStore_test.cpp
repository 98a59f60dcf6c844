/*
 * Checks what callers may rely on from a transfer store: result codes, ids, paths, keys and
 * expiry, run on SQLite and PostgreSQL alike, then the files the SQLite store keeps on disk. A
 * typical test uploads an archive, goes from the id to a path with lookUp and from the path to the
 * bytes with download, and ends with remove, whose lasting effect depends on whether a download
 * came first. The tests move time by hand through m_now, so periods pass without waiting; only the
 * lock test spends real time.
 */
#include "SqliteTransferStore.h"

#include "ServerTestSupport.h"
#include "StoreBackends.h"
#include "TransferCode.h"

#include "protocol/zipper/Unzipper.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>

namespace servertest {
namespace {

// upload hands back the id and the key; the path is learned by looking the id up, as a target
// device would.
TEST_P(StoreTest, IdsKeysAndPathsHaveTheirFormAndDiffer)
{
    auto store = openStore();
    const auto first = store->upload(saveArchive());
    const auto second = store->upload(saveArchive());
    ASSERT_EQ(first.errorCode, 0);
    ASSERT_EQ(second.errorCode, 0);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.key, second.key);
    EXPECT_TRUE(server::TransferStore::isWellFormedId(first.id)) << first.id;
    // npos means that no character outside the ten digits was found.
    EXPECT_EQ(first.key.find_first_not_of("0123456789"), std::string::npos);
    const std::string firstPath = store->lookUp(first.id).path;
    EXPECT_TRUE(server::TransferStore::isWellFormedPath(firstPath)) << firstPath;
    EXPECT_NE(firstPath, store->lookUp(second.id).path);
}

// Upload on the source, look-up (typed with a capital), download and finish on the target, and
// what both devices hear afterwards.
TEST_P(StoreTest, TheTwoDeviceSequence)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive(R"({"silver":777})"));
    ASSERT_EQ(sent.errorCode, 0);
    std::string typed = sent.id;
    // toupper takes an int that must fit an unsigned char, so a negative plain char has to be cast
    // first.
    typed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
    const auto found = store->lookUp(typed);
    ASSERT_EQ(found.errorCode, 0);
    const auto archive = store->download(found.path);
    ASSERT_TRUE(archive);
    // The key returned by upload is the password of the stored archive, so reading data.json back
    // proves that the key and the path belong together.
    zipper::Unzipper game(*archive, sent.key);
    std::vector<unsigned char> data;
    ASSERT_TRUE(game.extractEntryToMemory("data.json", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), R"({"silver":777})");

    EXPECT_EQ(store->lookUp(sent.id).errorCode, 0) << "fetched transfers are still found";
    EXPECT_EQ(store->remove(sent.id), server::kTransferOk);
    // A remove after a download counts as the finish: the id stays known as taken over, where a
    // remove without a download would leave it unknown.
    EXPECT_EQ(store->lookUp(sent.id).errorCode, server::kTransferTakenOver);
    EXPECT_EQ(store->remove(sent.id), server::kTransferTakenOver) << "the source is told it was taken over";
    EXPECT_FALSE(store->download(found.path));
}

// A lock on the index held by someone else (another process, an operator's session) for as long
// as it lives: SQLite's write lock, or every lock on PostgreSQL's transfers table.
class HeldLock {
public:
    // Failure does not throw; it leaves m_held false, so a test has to check isHeld() before it
    // relies on the lock.
    HeldLock(Backend backend, const server::ServerConfig& config)
    {
        if (backend == Backend::Sqlite) {
            const std::string index = config.dataDirectory + "/transfers.sqlite";
            // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
            // first write and block nobody until then.
            m_held = sqlite3_open(index.c_str(), &m_sqlite) == SQLITE_OK &&
                     sqlite3_exec(m_sqlite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            return;
        }
        m_postgres = PQconnectdb(config.databaseUrl.c_str());
        // PQexec returns the result of the last command in the string, so the status below is that
        // of LOCK TABLE. The transaction stays open, and the lock with it, until the connection
        // ends.
        PGresult* begun = PQexec(m_postgres, "BEGIN; LOCK TABLE transfers IN ACCESS EXCLUSIVE MODE");
        m_held = PQresultStatus(begun) == PGRES_COMMAND_OK;
        PQclear(begun);
    }
    ~HeldLock()
    {
        // Tested by the handle and not by m_held, because sqlite3_open normally yields a handle
        // that must be closed even when it fails.
        if (m_sqlite != nullptr) {
            sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_sqlite);
        }
        // Ending the connection makes the server roll back the open transaction, which releases
        // the table lock.
        if (m_postgres != nullptr)
            PQfinish(m_postgres);
    }
    bool isHeld() const { return m_held; }

private:
    // At most one of the two handles is set, depending on the backend; the destructor skips the
    // null one.
    sqlite3* m_sqlite = nullptr;
    PGconn* m_postgres = nullptr;
    bool m_held = false;
};

// A query that waits for a lock held elsewhere gives up at the configured time-out with a clear
// answer (PostgreSQL: error 5, as when the database is away; SQLite: error 9, busy, try again),
// changes nothing, and the store answers as before once the lock is gone.
TEST_P(StoreTest, AQueryHeldUpByALockElsewhereGivesUpAtTheTimeOut)
{
    // Shortened before the store is opened, so that each refused call below waits only about 0.2
    // seconds.
    m_config.databaseTimeout = std::chrono::milliseconds(200);
    auto store = openStore();
    const auto sent = store->upload(saveArchive());
    ASSERT_EQ(sent.errorCode, 0);
    const int expected = GetParam() == Backend::Sqlite ? server::kTransferBusy : server::kTransferServerError;
    {
        // The block ends the lock's life before the checks after it, which need the index free
        // again.
        const HeldLock lock(GetParam(), m_config);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_EQ(store->remove(sent.id), expected);
        EXPECT_EQ(store->upload(saveArchive()).errorCode, expected);
        // Only PostgreSQL is asked here: ACCESS EXCLUSIVE conflicts even with a plain SELECT,
        // while SQLite's BEGIN IMMEDIATE shuts out other writers but not yet readers.
        if (GetParam() == Backend::Postgres) {
            EXPECT_EQ(store->lookUp(sent.id).errorCode, expected) << "PostgreSQL's reads wait for that lock too";
        }
    }
    EXPECT_EQ(store->lookUp(sent.id).errorCode, server::kTransferOk) << "the remove that gave up changed nothing";
    EXPECT_EQ(store->remove(sent.id), server::kTransferOk);
    EXPECT_EQ(store->upload(saveArchive()).errorCode, server::kTransferOk);
}

TEST_P(StoreTest, ACancelBeforeAnyDownloadForgetsTheTransfer)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive());
    // A look-up alone does not count as a download, so the remove that follows is still a cancel.
    const std::string path = store->lookUp(sent.id).path;
    EXPECT_EQ(store->remove(sent.id), server::kTransferOk);
    EXPECT_EQ(store->lookUp(sent.id).errorCode, server::kTransferNotFound);
    EXPECT_FALSE(store->download(path));
    EXPECT_EQ(store->remove(sent.id), server::kTransferNotFound);
}

TEST_P(StoreTest, UploadsExpireAtTheEndOfTheRetentionPeriod)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive());
    const std::string path = store->lookUp(sent.id).path;
    // The period is exclusive at its end: one second before it the upload is found, at exactly
    // retentionSeconds it is expired.
    m_now += m_config.retentionSeconds - 1;
    EXPECT_EQ(store->lookUp(sent.id).errorCode, 0);
    m_now += 1;
    // The download is tried before any look-up at this time, so it has to notice the expiry by
    // itself.
    EXPECT_FALSE(store->download(path));
    EXPECT_EQ(store->lookUp(sent.id).errorCode, server::kTransferExpired);
    EXPECT_EQ(store->remove(sent.id), server::kTransferOk) << "the source device is released";
    EXPECT_EQ(store->lookUp(sent.id).errorCode, server::kTransferExpired);
}

TEST_P(StoreTest, TheSweepExpiresEachDueUploadOnce)
{
    auto store = openStore();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(store->upload(saveArchive()).errorCode, 0);
    // Three uploads are a whole period old after the second step and the fourth only half of one,
    // hence the count of 3. With an odd whole number of seconds the two halves would fall one
    // second short.
    m_now += m_config.retentionSeconds / 2;
    const auto young = store->upload(saveArchive());
    m_now += m_config.retentionSeconds / 2;
    EXPECT_EQ(store->sweep(), 3u);
    EXPECT_EQ(store->sweep(), 0u);
    EXPECT_EQ(store->lookUp(young.id).errorCode, 0);
}

TEST_P(StoreTest, MalformedIdsAndPathsFindNothing)
{
    auto store = openStore();
    ASSERT_EQ(store->upload(saveArchive()).errorCode, 0);
    for (const std::string id : {"", "short", "abcdefghjkmn1", "abcdefghjkm0", "'; DROP TABLE", "abcdefghjkm%"}) {
        EXPECT_EQ(store->lookUp(id).errorCode, server::kTransferNotFound) << id;
        EXPECT_EQ(store->remove(id), server::kTransferNotFound) << id;
    }
    // Only the last path has the right form and must be refused for being unknown; the two before
    // it differ from it by a letter that is not accepted and by one missing character.
    for (const std::string& path : std::vector<std::string> {"", "../../etc/passwd", "ab/" + std::string(30, 'g'), "ab/" + std::string(29, 'a'),
                                   "ab/" + std::string(30, 'a') /* well formed, unknown */}) {
        EXPECT_FALSE(store->download(path)) << path;
    }
}

TEST_P(StoreTest, FinishedTransfersAreRememberedForTheTombstonePeriodOnly)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive());
    // Without this download the remove would be a cancel and leave nothing to remember.
    ASSERT_TRUE(store->download(store->lookUp(sent.id).path));
    ASSERT_EQ(store->remove(sent.id), server::kTransferOk);

    m_now += m_config.tombstoneSeconds - 1;
    EXPECT_EQ(store->remove(sent.id), server::kTransferTakenOver);
    m_now += 1;
    store->sweep();
    EXPECT_EQ(store->remove(sent.id), server::kTransferNotFound);
}

TEST_P(StoreTest, ADownloadAfterTheFinishIsRefused)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive());
    const std::string path = store->lookUp(sent.id).path;
    ASSERT_TRUE(store->download(path));
    ASSERT_TRUE(store->download(path)) << "a second try of the same target";
    ASSERT_EQ(store->remove(sent.id), server::kTransferOk);
    EXPECT_FALSE(store->download(path));
}

TEST_P(StoreTest, ReopeningKeepsTheTransfers)
{
    std::string id;
    {
        // The first store is destroyed at the end of this block, so the second can only know the
        // id from what was written down.
        auto store = openStore();
        id = store->upload(saveArchive()).id;
    }
    auto reopened = openStore();
    const auto found = reopened->lookUp(id);
    ASSERT_EQ(found.errorCode, 0);
    EXPECT_TRUE(reopened->download(found.path));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

// What the SQLite store keeps in files.
class SqliteStoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        m_config.dataDirectory = m_root;
        // The clock stands still, so nothing in these tests expires through age.
        m_config.clock = [] { return kStartTime; };
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string m_root;
    server::ServerConfig m_config;
};

TEST_F(SqliteStoreFilesTest, OpeningRemovesWhatAnInterruptedRunLeftBehind)
{
    std::string livePath;
    {
        server::SqliteTransferStore store(m_config);
        ASSERT_TRUE(store.open());
        const auto live = store.upload(saveArchive());
        livePath = store.lookUp(live.id).path;
    }
    // The name has the form of a real upload, but no row in the index points to it.
    const std::string orphan = m_root + "/uploads/ab/" + std::string(30, 'c') + ".zip";
    const std::string partial = m_root + "/incoming/0123456789abcdef.part";
    std::filesystem::create_directories(m_root + "/uploads/ab");
    // Both streams are temporaries, closed at the end of their statement, so the files are
    // complete before the store opens again.
    std::ofstream(orphan) << "no transfer knows me";
    std::ofstream(partial) << "half an upload";

    server::SqliteTransferStore reopened(m_config);
    ASSERT_TRUE(reopened.open());
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_FALSE(std::filesystem::exists(m_root + "/uploads/ab"));
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_TRUE(std::filesystem::exists(m_root + "/uploads/" + livePath + ".zip"));
}

TEST_F(SqliteStoreFilesTest, AnUploadWhoseFileWentMissingExpires)
{
    server::SqliteTransferStore store(m_config);
    ASSERT_TRUE(store.open());
    const auto sent = store.upload(saveArchive());
    // The row stays in the index while its file goes; the next open has to notice the difference
    // and mark the transfer expired, not forget it.
    std::filesystem::remove(m_root + "/uploads/" + store.lookUp(sent.id).path + ".zip");

    server::SqliteTransferStore reopened(m_config);
    ASSERT_TRUE(reopened.open());
    EXPECT_EQ(reopened.lookUp(sent.id).errorCode, server::kTransferExpired);
}

} // namespace
} // namespace servertest
