/*
 * Runs the transfer store on a real temporary directory with a clock that the tests move by hand.
 * A test opens a store, uploads an archive and follows it by id or by path through lookUp,
 * download and remove. The disk and the store's records are two views of the same uploads, so the
 * restart cases change files behind the store's back and let a second store on the same directory
 * bring the two back in line in open().
 */
#include "TransferStore.h"

#include "ServerTestSupport.h"
#include "TransferCode.h"

#include <fstream>

namespace servertest {
namespace {

class TransferStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        m_config.dataDirectory = m_root;
        // The lambda reads m_now on every call, so a test that changes m_now later also moves the
        // time of a store that is already open.
        m_config.clock = [this] { return m_now; };
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string m_root;
    std::int64_t m_now = kStartTime;
    server::ServerConfig m_config;
};

TEST_F(TransferStoreTest, IdsKeysAndPathsHaveTheirFormAndDiffer)
{
    server::TransferStore store(m_config);
    ASSERT_TRUE(store.open());
    const auto first = store.upload(saveArchive());
    const auto second = store.upload(saveArchive());
    ASSERT_EQ(first.errorCode, 0);
    ASSERT_EQ(second.errorCode, 0);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.key, second.key);
    EXPECT_EQ(first.key.find_first_not_of("0123456789"), std::string::npos);
    const std::string firstPath = store.lookUp(first.id).path;
    EXPECT_TRUE(server::TransferStore::isWellFormedPath(firstPath)) << firstPath;
    EXPECT_NE(firstPath, store.lookUp(second.id).path);
}

TEST_F(TransferStoreTest, OpeningRemovesWhatAnInterruptedRunLeftBehind)
{
    std::string livePath;
    {
        server::TransferStore store(m_config);
        ASSERT_TRUE(store.open());
        const auto live = store.upload(saveArchive());
        // The path has to outlive the store, which is destroyed at the end of this block so that
        // the leftovers are planted with no store running.
        livePath = store.lookUp(live.id).path;
    }
    // Thirty times the letter c is a file name with no transfer behind it. Its folder is checked
    // below as well, because a folder left empty has to go too.
    const std::string orphan = m_root + "/uploads/ab/" + std::string(30, 'c') + ".zip";
    const std::string partial = m_root + "/incoming/0123456789abcdef.part";
    std::filesystem::create_directories(m_root + "/uploads/ab");
    std::ofstream(orphan) << "no transfer knows me";
    std::ofstream(partial) << "half an upload";

    server::TransferStore reopened(m_config);
    ASSERT_TRUE(reopened.open());
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_FALSE(std::filesystem::exists(m_root + "/uploads/ab"));
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_TRUE(std::filesystem::exists(m_root + "/uploads/" + livePath + ".zip"));
}

TEST_F(TransferStoreTest, AnUploadWhoseFileWentMissingExpires)
{
    server::TransferStore store(m_config);
    ASSERT_TRUE(store.open());
    const auto sent = store.upload(saveArchive());
    // The record is still there and just the file is gone, so the reopened store must answer
    // "expired" for a known id.
    std::filesystem::remove(m_root + "/uploads/" + store.lookUp(sent.id).path + ".zip");

    server::TransferStore reopened(m_config);
    ASSERT_TRUE(reopened.open());
    EXPECT_EQ(reopened.lookUp(sent.id).errorCode, server::kTransferExpired);
}

TEST_F(TransferStoreTest, FinishedTransfersAreRememberedForTheTombstonePeriodOnly)
{
    server::TransferStore store(m_config);
    ASSERT_TRUE(store.open());
    const auto sent = store.upload(saveArchive());
    ASSERT_TRUE(store.download(store.lookUp(sent.id).path));
    ASSERT_EQ(store.remove(sent.id), server::kTransferOk);

    // With a finish at T and a period of N seconds, the transfer is still known at T + N - 1 and
    // is forgotten by the sweep at T + N. The remove in between must not start the period again.
    m_now += m_config.tombstoneSeconds - 1;
    EXPECT_EQ(store.remove(sent.id), server::kTransferTakenOver);
    m_now += 1;
    store.sweep();
    EXPECT_EQ(store.remove(sent.id), server::kTransferNotFound);
}

TEST_F(TransferStoreTest, ADownloadAfterTheFinishIsRefused)
{
    server::TransferStore store(m_config);
    ASSERT_TRUE(store.open());
    const auto sent = store.upload(saveArchive());
    const std::string path = store.lookUp(sent.id).path;
    ASSERT_TRUE(store.download(path));
    // Downloading does not finish a transfer, so a broken download can be repeated. It is remove()
    // that closes the path.
    ASSERT_TRUE(store.download(path)) << "a second try of the same target";
    ASSERT_EQ(store.remove(sent.id), server::kTransferOk);
    EXPECT_FALSE(store.download(path));
}

} // namespace
} // namespace servertest
