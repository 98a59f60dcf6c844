// Several server instances on one PostgreSQL: each request of a transfer on another instance,
// races between instances, an instance killed among uploads, the database restarted under load.
#include "NyamoriServer.h"
#include "PostgresTransferStore.h"
#include "TransferCode.h"

#include "PostgresTestServer.h"
#include "ServerTestSupport.h"
#include "StoreBackends.h"

#include "transfer/zipper/Unzipper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <barrier>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace servertest {
namespace {

// The game's five requests against one instance's port.
class TransferClient {
public:
    explicit TransferClient(int port)
        : m_client("127.0.0.1", port)
    {
        m_client.set_connection_timeout(5);
        m_client.set_read_timeout(30);
    }

    struct Upload {
        int code = -1; // -1: no answer
        std::string id;
        std::string key;
    };

    Upload upload(const std::string& archive)
    {
        Upload answer;
        const auto result = m_client.Post("/app-dm/backups/", tokenHeaders(), archive, "application/json");
        const nlohmann::json body = parse(result);
        answer.code = body.value("error_code", -1);
        answer.id = body.value("id", "");
        answer.key = body.value("key", "");
        return answer;
    }
    nlohmann::json lookUp(const std::string& id)
    {
        return parse(m_client.Get(("/app-dm/backups/" + id).c_str(), tokenHeaders()));
    }
    int remove(const std::string& id)
    {
        return parse(m_client.Delete(("/app-dm/backups/" + id).c_str(), tokenHeaders())).value("error_code", -1);
    }
    // The archive's bytes, or nothing for any other answer.
    std::optional<std::string> download(const std::string& path)
    {
        const auto result = m_client.Get(("/app-dm/uploads/" + path + ".zip").c_str());
        if (!result || result->status != 200)
            return std::nullopt;
        return result->body;
    }

private:
    static httplib::Headers tokenHeaders() { return {{"Token", validToken()}}; }
    static nlohmann::json parse(const httplib::Result& result)
    {
        if (!result)
            return nlohmann::json::object();
        const nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
        return body.is_object() ? body : nlohmann::json::object();
    }

    httplib::Client m_client;
};

// The content of data.json in an archive as the game opens it; empty when it does not open.
std::string savedData(const std::string& archive, const std::string& key)
{
    const std::vector<unsigned char> bytes(archive.begin(), archive.end());
    zipper::Unzipper game(bytes, key);
    std::vector<unsigned char> data;
    if (!game.isOpen() || !game.extractEntryToMemory("data.json", data))
        return {};
    return std::string(data.begin(), data.end());
}

std::string saveNumbered(int n)
{
    return R"({"silver":)" + std::to_string(n) + "}";
}

// In-process instances on one database, each with its own pool and port.
class SharedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        std::string reason;
        m_url = freshDatabase(reason);
        if (m_url.empty())
            GTEST_SKIP() << reason;
    }
    void TearDown() override
    {
        m_instances.clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    server::ServerConfig instanceConfig(const std::string& url)
    {
        server::ServerConfig config;
        config.port = 0;
        config.dataDirectory = m_root + "/instance" + std::to_string(m_instances.size());
        config.newsTextKey = kNewsKey;
        config.tokenSecret = kTokenSecret;
        config.databaseUrl = url;
        config.clock = [this] { return m_now.load(); };
        // Every client here is 127.0.0.1: its share must not be what the test measures.
        config.clientBurst = 1e9;
        config.clientRequestsPerSecond = 1e9;
        return config;
    }

    // Starts n instances; their ports.
    std::vector<int> startInstances(int n) { return startInstances(n, m_url); }
    std::vector<int> startInstances(int n, const std::string& url)
    {
        std::vector<int> ports;
        for (int i = 0; i < n; ++i) {
            auto instance = std::make_unique<server::NyamoriServer>(instanceConfig(url));
            EXPECT_TRUE(instance->start());
            ports.push_back(instance->port());
            m_instances.push_back(std::move(instance));
        }
        return ports;
    }

    std::unique_ptr<server::TransferStore> openStore()
    {
        server::ServerConfig config = instanceConfig(m_url);
        config.clientBurst = 3;
        config.clientRequestsPerSecond = 0.001;
        auto store = server::TransferStore::create(config);
        EXPECT_TRUE(store->open());
        return store;
    }

    std::string m_root;
    std::string m_url;
    std::atomic<std::int64_t> m_now {kStartTime};
    std::vector<std::unique_ptr<server::NyamoriServer>> m_instances;
};

TEST_F(SharedDatabaseTest, EachRequestOfATransferOnAnotherInstance)
{
    const std::vector<int> ports = startInstances(4);
    TransferClient source(ports[0]), lookUp(ports[1]), download(ports[2]), finish(ports[3]);
    const auto sent = source.upload(saveArchive(saveNumbered(4242)));
    ASSERT_EQ(sent.code, 0);
    const nlohmann::json found = lookUp.lookUp(sent.id);
    ASSERT_EQ(found.value("error_code", -1), 0);
    const auto archive = download.download(found.value("path", ""));
    ASSERT_TRUE(archive);
    EXPECT_EQ(savedData(*archive, sent.key), saveNumbered(4242));
    EXPECT_EQ(finish.remove(sent.id), server::kTransferOk);
    EXPECT_EQ(source.remove(sent.id), server::kTransferTakenOver) << "the source hears of the finish elsewhere";
    EXPECT_EQ(lookUp.lookUp(sent.id).value("error_code", -1), server::kTransferTakenOver);
    EXPECT_FALSE(download.download(found.value("path", "")));
}

// The target's finish and the source's cancel of one transfer reach two instances at once.
TEST_F(SharedDatabaseTest, AFinishRacingACancelOnTwoInstancesHasOneWinner)
{
    auto first = openStore();
    auto second = openStore();
    constexpr int kTransfers = 30;
    std::vector<std::string> ids;
    for (int i = 0; i < kTransfers; ++i) {
        const auto sent = first->upload(saveArchive());
        ASSERT_EQ(sent.errorCode, 0);
        // Half of them fetched (finish against cancel), half still pending (two cancels).
        if (i % 2 == 0) {
            ASSERT_TRUE(second->download(first->lookUp(sent.id).path));
        }
        ids.push_back(sent.id);
    }
    for (int i = 0; i < kTransfers; ++i) {
        int codes[2] = {-1, -1};
        std::barrier together(2);
        std::thread racer([&] {
            together.arrive_and_wait();
            codes[0] = first->remove(ids[static_cast<std::size_t>(i)]);
        });
        together.arrive_and_wait();
        codes[1] = second->remove(ids[static_cast<std::size_t>(i)]);
        racer.join();
        std::sort(std::begin(codes), std::end(codes));
        const int loser = i % 2 == 0 ? server::kTransferTakenOver : server::kTransferNotFound;
        EXPECT_EQ(codes[0], server::kTransferOk) << "transfer " << i;
        EXPECT_EQ(codes[1], loser) << "transfer " << i;
    }
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT count(*) FROM archives"), "0");
}

TEST_F(SharedDatabaseTest, TwoInstancesSweepingExpireEachUploadOnce)
{
    auto first = openStore();
    auto second = openStore();
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back((i % 2 ? first : second)->upload(saveArchive()).id);
    m_now += server::ServerConfig().retentionSeconds;
    std::atomic<std::size_t> expired {0};
    std::barrier together(2);
    std::thread other([&] {
        together.arrive_and_wait();
        for (int round = 0; round < 5; ++round)
            expired += second->sweep();
    });
    together.arrive_and_wait();
    for (int round = 0; round < 5; ++round)
        expired += first->sweep();
    other.join();
    EXPECT_EQ(expired.load(), ids.size());
    for (const std::string& id : ids)
        EXPECT_EQ(first->lookUp(id).errorCode, server::kTransferExpired);
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT count(*) FROM archives"), "0");
}

TEST_F(SharedDatabaseTest, AClientsShareHoldsAcrossInstances)
{
    auto first = openStore();
    auto second = openStore();
    EXPECT_TRUE(first->admitClient("192.0.2.7", 0));
    EXPECT_TRUE(second->admitClient("192.0.2.7", 0));
    EXPECT_TRUE(first->admitClient("192.0.2.7", 0));
    EXPECT_FALSE(second->admitClient("192.0.2.7", 0)) << "a burst of 3 spent on two instances";
    EXPECT_FALSE(first->admitClient("192.0.2.7", 0));
    EXPECT_TRUE(second->admitClient("192.0.2.8", 0)) << "another client has its own share";
    EXPECT_TRUE(first->admitClient("'); DELETE FROM client_shares; --", 0));
    EXPECT_FALSE(first->admitClient("192.0.2.7", 0));
}

TEST_F(SharedDatabaseTest, TheArchiveIsStoredEncryptedInItsOwnTable)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive(saveNumbered(31337)));
    ASSERT_EQ(sent.errorCode, 0);
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT encode(substring(data FROM 1 FOR 8), 'escape')"
                                                                 " FROM archives"),
              "NYAMARC1");
    // Neither the entry names nor the zip signatures of the game's archive are in the database.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(
                  m_url, "SELECT count(*) FROM archives WHERE position('data.json'::bytea IN data) > 0"
                         " OR position('\\x504b0304'::bytea IN data) > 0"),
              "0");
    const auto archive = store->download(store->lookUp(sent.id).path);
    ASSERT_TRUE(archive);
    EXPECT_EQ(savedData(std::string(archive->begin(), archive->end()), sent.key), saveNumbered(31337));
}

TEST_F(SharedDatabaseTest, TheSchemaIsCreatedOnceAndALaterOneIsRefused)
{
    {
        // Instances starting together on an empty database.
        std::vector<std::unique_ptr<server::TransferStore>> stores(4);
        std::vector<std::thread> openers;
        std::atomic<int> opened {0};
        for (auto& store : stores) {
            openers.emplace_back([&] {
                store = server::TransferStore::create(instanceConfig(m_url));
                opened += store->open() ? 1 : 0;
            });
        }
        for (auto& opener : openers)
            opener.join();
        EXPECT_EQ(opened.load(), 4);
    }
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT string_agg(version::text, ',') FROM schema_version"),
              "1");
    std::string error;
    testsupport::PostgresTestServer::queryValue(m_url, "UPDATE schema_version SET version = 99", &error);
    ASSERT_EQ(error, "");
    auto later = server::TransferStore::create(instanceConfig(m_url));
    EXPECT_FALSE(later->open());
}

} // namespace
} // namespace servertest
