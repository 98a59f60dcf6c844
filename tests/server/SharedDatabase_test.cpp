// Several server instances on one PostgreSQL: each request of a transfer on another instance,
// races between instances, an instance killed among uploads, the database restarted under load.
#include "NyamoriServer.h"
#include "PostgresTransferStore.h"
#include "TransferCode.h"

#include "PostgresTestServer.h"
#include "ServerTestSupport.h"
#include "StoreBackends.h"

#include "protocol/zipper/Unzipper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <barrier>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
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
        // Bounds each request, so an instance that hangs shows up as a missing answer (code -1)
        // instead of blocking the test for good.
        m_client.set_connection_timeout(5);
        m_client.set_read_timeout(30);
    }

    struct Upload {
        int code = -1; // -1: no answer
        std::string id;
        std::string key;
    };

    // A missing or unreadable answer leaves the code at -1 and both strings empty, so callers can
    // tell it from any code the server sends.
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
        // The same request serves as the target's finish and the source's cancel; which one it
        // means depends on whether the archive has been fetched.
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
    // Gives back an object whatever arrived, because value() throws on any other JSON type. The
    // last argument of json::parse turns exceptions off, so a broken body becomes a discarded
    // value and ends up here as an empty object.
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
    // Opened with the key from the upload answer, as the game would, so a match proves both the
    // bytes and the key.
    zipper::Unzipper game(bytes, key);
    std::vector<unsigned char> data;
    if (!game.isOpen() || !game.extractEntryToMemory("data.json", data))
        return {};
    return std::string(data.begin(), data.end());
}

// Gives each upload content of its own, so a mixed-up archive is noticed: 4242 becomes
// {"silver":4242}.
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
        // Without a database the test is skipped, not failed. TearDown still runs after a skip and
        // removes the directory.
        if (m_url.empty())
            GTEST_SKIP() << reason;
    }
    void TearDown() override
    {
        // The instances go first, since they work in directories below m_root and their clocks
        // read m_now.
        m_instances.clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    server::ServerConfig instanceConfig(const std::string& url)
    {
        server::ServerConfig config;
        config.port = 0;
        // The number of instances already started serves as the directory's name, so the first
        // gets instance0 and the next instance1.
        config.dataDirectory = m_root + "/instance" + std::to_string(m_instances.size());
        config.newsTextKey = kNewsKey;
        config.tokenSecret = kTokenSecret;
        config.databaseUrl = url;
        // Reads the fixture's time on each call, so moving m_now moves the clock of all instances
        // at once. It is atomic because server threads read it.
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
            // The configuration is built before the instance joins m_instances, which is what
            // keeps the directory numbers apart.
            auto instance = std::make_unique<server::NyamoriServer>(instanceConfig(url));
            EXPECT_TRUE(instance->start());
            ports.push_back(instance->port());
            m_instances.push_back(std::move(instance));
        }
        return ports;
    }

    // A store on the shared database without a server around it, for tests that call the
    // operations directly. The tiny share replaces the huge one of instanceConfig: three requests
    // at once, then one more per 1000 seconds, so that nothing refills noticeably during a test.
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
    // Declared before m_instances, so it is destroyed after the instances whose clocks refer to
    // it.
    std::atomic<std::int64_t> m_now {kStartTime};
    std::vector<std::unique_ptr<server::NyamoriServer>> m_instances;
};

TEST_F(SharedDatabaseTest, EachRequestOfATransferOnAnotherInstance)
{
    const std::vector<int> ports = startInstances(4);
    // One client per instance, so no step can succeed from something that only the previous
    // instance remembers.
    TransferClient source(ports[0]), lookUp(ports[1]), download(ports[2]), finish(ports[3]);
    const auto sent = source.upload(saveArchive(saveNumbered(4242)));
    ASSERT_EQ(sent.code, 0);
    const nlohmann::json found = lookUp.lookUp(sent.id);
    ASSERT_EQ(found.value("error_code", -1), 0);
    const auto archive = download.download(found.value("path", ""));
    ASSERT_TRUE(archive);
    EXPECT_EQ(savedData(*archive, sent.key), saveNumbered(4242));
    // The archive has been downloaded by now, so this removal counts as the target's finish.
    EXPECT_EQ(finish.remove(sent.id), server::kTransferOk);
    EXPECT_EQ(source.remove(sent.id), server::kTransferTakenOver) << "the source hears of the finish elsewhere";
    EXPECT_EQ(lookUp.lookUp(sent.id).value("error_code", -1), server::kTransferTakenOver);
    // After the finish the path is spent, on the very instance that served it before.
    EXPECT_FALSE(download.download(found.value("path", "")));
}

// The target's finish and the source's cancel of one transfer reach two instances at once.
TEST_F(SharedDatabaseTest, AFinishRacingACancelOnTwoInstancesHasOneWinner)
{
    // Two stores with separate connections stand in for two instances; a lock inside one process
    // would not decide this race.
    auto first = openStore();
    auto second = openStore();
    constexpr int kTransfers = 30;
    std::vector<std::string> ids;
    for (int i = 0; i < kTransfers; ++i) {
        const auto sent = first->upload(saveArchive());
        ASSERT_EQ(sent.errorCode, 0);
        // Half of them fetched (finish against cancel), half still pending (two cancels).
        if (i % 2 == 0) {
            // Fetching through the other store moves the transfer on from pending, which changes
            // what the loser of the race must hear.
            ASSERT_TRUE(second->download(first->lookUp(sent.id).path));
        }
        ids.push_back(sent.id);
    }
    for (int i = 0; i < kTransfers; ++i) {
        int codes[2] = {-1, -1};
        // Releases both threads together, so that the two removals overlap as closely as possible.
        // A new barrier is made for each transfer.
        std::barrier together(2);
        std::thread racer([&] {
            together.arrive_and_wait();
            codes[0] = first->remove(ids[static_cast<std::size_t>(i)]);
        });
        together.arrive_and_wait();
        codes[1] = second->remove(ids[static_cast<std::size_t>(i)]);
        racer.join();
        // Either side may win, so the codes are sorted: kTransferOk is 0 and comes first,
        // whichever thread received it.
        std::sort(std::begin(codes), std::end(codes));
        // For a fetched transfer the second caller learns that it was taken over. For a pending
        // one the first cancel removed it, so the second finds nothing.
        const int loser = i % 2 == 0 ? server::kTransferTakenOver : server::kTransferNotFound;
        EXPECT_EQ(codes[0], server::kTransferOk) << "transfer " << i;
        EXPECT_EQ(codes[1], loser) << "transfer " << i;
    }
    // Each winner must also have deleted the archive, so none of the 30 is left.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT count(*) FROM archives"), "0");
}

TEST_F(SharedDatabaseTest, TwoInstancesSweepingExpireEachUploadOnce)
{
    auto first = openStore();
    auto second = openStore();
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back((i % 2 ? first : second)->upload(saveArchive()).id);
    // Moves the clock by exactly the retention time, so an upload has to expire at the limit
    // itself and not only beyond it.
    m_now += server::ServerConfig().retentionSeconds;
    std::atomic<std::size_t> expired {0};
    std::barrier together(2);
    // Both stores sweep the same 20 uploads, half of them stored by each, so every round may
    // compete for the same rows.
    std::thread other([&] {
        together.arrive_and_wait();
        for (int round = 0; round < 5; ++round)
            expired += second->sweep();
    });
    together.arrive_and_wait();
    for (int round = 0; round < 5; ++round)
        expired += first->sweep();
    other.join();
    // Each sweep returns how many it expired. A sum above 20 would mean that both instances
    // counted the same upload, one below 20 that some were missed.
    EXPECT_EQ(expired.load(), ids.size());
    for (const std::string& id : ids)
        EXPECT_EQ(first->lookUp(id).errorCode, server::kTransferExpired);
    // The lookups above still find the transfers as expired, so the rows stay while their archives
    // go.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT count(*) FROM archives"), "0");
}

TEST_F(SharedDatabaseTest, AClientsShareHoldsAcrossInstances)
{
    auto first = openStore();
    auto second = openStore();
    // Taken in turn on both stores, so a count kept per instance would still have room at the
    // fourth request.
    EXPECT_TRUE(first->admitClient("192.0.2.7", 0));
    EXPECT_TRUE(second->admitClient("192.0.2.7", 0));
    EXPECT_TRUE(first->admitClient("192.0.2.7", 0));
    EXPECT_FALSE(second->admitClient("192.0.2.7", 0)) << "a burst of 3 spent on two instances";
    EXPECT_FALSE(first->admitClient("192.0.2.7", 0));
    EXPECT_TRUE(second->admitClient("192.0.2.8", 0)) << "another client has its own share";
    // The client's name goes into the database, so one written as SQL must be treated as plain
    // text and get a share like any other.
    EXPECT_TRUE(first->admitClient("'); DELETE FROM client_shares; --", 0));
    // The spent share is still there. Had the name above run as a statement and emptied the table,
    // this client would be admitted again.
    EXPECT_FALSE(first->admitClient("192.0.2.7", 0));
}

TEST_F(SharedDatabaseTest, TheArchiveIsStoredEncryptedInItsOwnTable)
{
    auto store = openStore();
    const auto sent = store->upload(saveArchive(saveNumbered(31337)));
    ASSERT_EQ(sent.errorCode, 0);
    // The first eight bytes are the marker of the server's own encrypted format, read as text.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT encode(substring(data FROM 1 FOR 8), 'escape')"
                                                                 " FROM archives"),
              "NYAMARC1");
    // Neither the entry names nor the zip signatures of the game's archive are in the database.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(
                  m_url, "SELECT count(*) FROM archives WHERE position('data.json'::bytea IN data) > 0"
                         " OR position('\\x504b0304'::bytea IN data) > 0"),
              "0");
    // The stored form is undone on the way out: the download gives the game's archive again, which
    // opens with the key from the upload.
    const auto archive = store->download(store->lookUp(sent.id).path);
    ASSERT_TRUE(archive);
    EXPECT_EQ(savedData(std::string(archive->begin(), archive->end()), sent.key), saveNumbered(31337));
}

TEST_F(SharedDatabaseTest, TheSchemaIsCreatedOnceAndALaterOneIsRefused)
{
    {
        // Instances starting together on an empty database.
        std::vector<std::unique_ptr<server::TransferStore>> stores(4);
        // Each thread fills its own element of a vector that already has its full size, so the
        // stores need no lock. They are read again only after the joins.
        std::vector<std::thread> openers;
        std::atomic<int> opened {0};
        for (auto& store : stores) {
            openers.emplace_back([&] {
                store = server::TransferStore::create(instanceConfig(m_url));
                // The winner of the race creates the schema, and the other three must accept what
                // they find instead of failing on it.
                opened += store->open() ? 1 : 0;
            });
        }
        for (auto& opener : openers)
            opener.join();
        EXPECT_EQ(opened.load(), 4);
    }
    // All versions are joined into one string, so a second row would show as "1,1".
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(m_url, "SELECT string_agg(version::text, ',') FROM schema_version"),
              "1");
    std::string error;
    // Stands for a database that a newer server has already upgraded.
    testsupport::PostgresTestServer::queryValue(m_url, "UPDATE schema_version SET version = 99", &error);
    ASSERT_EQ(error, "");
    // Opening must fail rather than work on tables whose layout this server does not know.
    auto later = server::TransferStore::create(instanceConfig(m_url));
    EXPECT_FALSE(later->open());
}

TEST_F(SharedDatabaseTest, WhileTheDatabaseIsDownEveryRequestAnswersFiveAndNothingIsLost)
{
    // A database server of its own, because stopping the shared one would break the other tests.
    // It is declared before the store and so outlives it.
    testsupport::PostgresTestServer database;
    if (!database.isRunning())
        GTEST_SKIP() << "PostgreSQL cannot run here: " << database.reason();
    // openStore() takes its address from m_url, so replacing it here points the store at this
    // server.
    m_url = database.createDatabase("outage");
    ASSERT_FALSE(m_url.empty());
    auto store = openStore();
    const auto kept = store->upload(saveArchive(saveNumbered(5)));
    ASSERT_EQ(kept.errorCode, 0);
    // Looked up while the database still runs, since the path cannot be had once it is down.
    const std::string path = store->lookUp(kept.id).path;

    database.stop();
    EXPECT_EQ(store->upload(saveArchive()).errorCode, server::kTransferServerError);
    EXPECT_EQ(store->lookUp(kept.id).errorCode, server::kTransferServerError);
    EXPECT_FALSE(store->download(path));
    EXPECT_EQ(store->remove(kept.id), server::kTransferServerError);
    // A sweep has no error code to return; during an outage it reports nothing expired.
    EXPECT_EQ(store->sweep(), 0u);
    EXPECT_TRUE(store->admitClient("192.0.2.1", 0)) << "the request goes on to be answered 5";

    ASSERT_TRUE(database.start()) << database.reason();
    // The connections from before the outage are gone; the first requests after it succeed.
    EXPECT_EQ(store->lookUp(kept.id).errorCode, 0);
    // Uses the path from before the outage, which shows that neither the row nor the archive was
    // lost.
    const auto archive = store->download(path);
    ASSERT_TRUE(archive);
    EXPECT_EQ(savedData(std::string(archive->begin(), archive->end()), kept.key), saveNumbered(5));
    EXPECT_EQ(store->remove(kept.id), server::kTransferOk);
    EXPECT_EQ(store->upload(saveArchive()).errorCode, 0);
}

// What one upload was answered, and what was sent.
struct Sent {
    // A code of 0 is the server's promise that the upload is stored, which the checks below hold
    // it to.
    TransferClient::Upload answer;
    std::string data;
};

// Every upload answered 0 can be looked up and downloaded whole, here through `port`.
void expectEveryAnsweredUploadWhole(const std::vector<Sent>& sent, int port)
{
    TransferClient client(port);
    int checked = 0;
    for (const Sent& upload : sent) {
        // An upload that was refused or got no answer promises nothing: it may or may not be
        // stored, so it is left out.
        if (upload.answer.code != server::kTransferOk)
            continue;
        const nlohmann::json found = client.lookUp(upload.answer.id);
        ASSERT_EQ(found.value("error_code", -1), 0) << "an upload answered 0 is lost";
        const auto archive = client.download(found.value("path", ""));
        ASSERT_TRUE(archive) << "an upload answered 0 cannot be downloaded";
        EXPECT_EQ(savedData(*archive, upload.answer.key), upload.data);
        ++checked;
    }
    // Keeps the check from passing on nothing when no upload was answered 0.
    EXPECT_GT(checked, 0);
}

// No transfer that can be looked up without its archive, and no archive without its transfer.
void expectNoneHalfVisible(const std::string& url)
{
    // A left join keeps transfers without a matching archive and shows them with an empty a.path.
    // Only states 0 and 1 are checked, as finished or expired transfers lose their archive on
    // purpose.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(
                  url, "SELECT count(*) FROM transfers t LEFT JOIN archives a ON a.path = t.path"
                       " WHERE t.state IN (0, 1) AND a.path IS NULL"),
              "0");
    // The opposite direction: an archive that no transfer points to could never be fetched or
    // expired.
    EXPECT_EQ(testsupport::PostgresTestServer::queryValue(
                  url, "SELECT count(*) FROM archives a LEFT JOIN transfers t ON a.path = t.path WHERE t.path IS NULL"),
              "0");
}

TEST_F(SharedDatabaseTest, TheDatabaseRestartedUnderLoadLosesNoAnsweredUpload)
{
    // A database of this test's own, to stop and start again.
    testsupport::PostgresTestServer database;
    if (!database.isRunning())
        GTEST_SKIP() << "PostgreSQL cannot run here: " << database.reason();
    const std::string url = database.createDatabase("restarted");
    ASSERT_FALSE(url.empty());
    // Both instances use this database and not the one from SetUp, which stays untouched.
    const std::vector<int> ports = startInstances(2, url);

    enum Phase { Before, Down, After };
    std::atomic<int> phase {Before};
    std::atomic<bool> stopping {false};
    std::atomic<int> successesAfter {0};
    std::atomic<int> failuresWhileDown {0};
    std::mutex lock;
    std::vector<Sent> sent;
    std::vector<int> unexpected;
    std::vector<std::thread> loaders;
    std::atomic<int> counter {0};
    for (int t = 0; t < 6; ++t) {
        loaders.emplace_back([&, t] {
            // Six loaders over two ports, so three threads load each instance.
            TransferClient client(ports[static_cast<std::size_t>(t % 2)]);
            while (!stopping) {
                Sent upload;
                upload.data = saveNumbered(counter++);
                // Noted before the request is sent, since the phase may change while it is on its
                // way.
                const int during = phase.load();
                upload.answer = client.upload(saveArchive(upload.data));
                const int code = upload.answer.code;
                std::lock_guard<std::mutex> guard(lock);
                // A lost connection is recorded as -1 and counts as unexpected too, because the
                // instances themselves keep running throughout.
                if (code != server::kTransferOk && code != server::kTransferServerError)
                    unexpected.push_back(code);
                // Counted only when the phase was Down both before and after, so failures around
                // the stop do not add to the ten awaited below.
                if (code == server::kTransferServerError && during == Down && phase == Down)
                    ++failuresWhileDown;
                // Only an upload begun after the restart proves the recovery; one begun earlier
                // could have succeeded before the stop.
                if (code == server::kTransferOk && during == After)
                    ++successesAfter;
                // Kept whatever the code, so that waiting on the size of the list counts all
                // answers.
                sent.push_back(upload);
            }
        });
    }
    // Polls every 5 ms for up to a minute and returns the condition's final state, so a timeout
    // fails the expectation instead of hanging.
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    const auto answered = [&] {
        // The loaders are still appending, so even reading the size needs the lock.
        std::lock_guard<std::mutex> guard(lock);
        return sent.size();
    };
    EXPECT_TRUE(waitFor([&] { return answered() >= 20; }));
    database.stop();
    // Set only after the stop has returned, so a request that notes Down starts with no database
    // running.
    phase = Down;
    EXPECT_TRUE(waitFor([&] { return failuresWhileDown >= 10; })) << "requests while the database is down";
    ASSERT_TRUE(database.start()) << database.reason();
    // Likewise set only once the database is up, so successes counted from here began after the
    // restart.
    phase = After;
    EXPECT_TRUE(waitFor([&] { return successesAfter >= 20; })) << "uploads once the database is back";
    stopping = true;
    for (auto& loader : loaders)
        loader.join();

    EXPECT_TRUE(unexpected.empty()) << "answers other than 0 and 5: " << unexpected.size();
    // The loaders are joined, so the list is read without the lock. All uploads are checked
    // through one instance, including those the other one answered.
    expectEveryAnsweredUploadWhole(sent, ports[1]);
    expectNoneHalfVisible(url);
}

// Instances as separate processes, started as an operator would: nyamori-server --database.
class InstanceProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        std::string reason;
        m_url = freshDatabase(reason);
        if (m_url.empty())
            GTEST_SKIP() << reason;
        // A local stream, closed when SetUp returns, so the file is complete before the first
        // instance reads it. The client limits are raised because all clients share one address.
        std::ofstream settings(m_root + "/settings.json");
        settings << nlohmann::json {{"news_text_key", kNewsKey},
                                    {"token_secret", kTokenSecret},
                                    {"server_client_burst", 1000000},
                                    {"server_client_requests_per_second", 1000000},
                                    {"database_url", m_url}}
                        .dump();
    }
    void TearDown() override
    {
        // However the test went, no instance outlives it.
        for (pid_t pid : m_pids) {
            // Entries of -1 are already reaped or never started. They must be skipped: kill() with
            // -1 signals every process the user may signal.
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Starts an instance; its port, 0 when it did not come up.
    int startInstance()
    {
        // All strings are built before the fork, so the child only opens, duplicates and executes,
        // and does not allocate memory between fork and exec.
        const std::string binary = std::string(NYAMORI_BINARY_DIR) + "/nyamori-server";
        const std::string name = std::to_string(m_pids.size());
        const std::string portFile = m_root + "/port" + name;
        const std::string data = m_root + "/data" + name;
        const std::string settings = m_root + "/settings.json";
        const std::string log = m_root + "/log" + name;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Output and errors go to one log file per instance. If it cannot be opened, the
            // instance still runs with the test's own output.
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--port-file", portFile.c_str(), "--data-dir",
                    data.c_str(), "--settings", settings.c_str(), "--stop-with-parent", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Recorded before waiting for the port, so TearDown also ends an instance that never came
        // up.
        m_pids.push_back(pid);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // The file may be absent or still empty at first; both read as no port and are tried
            // again.
            std::ifstream in(portFile);
            int port = 0;
            if (in >> port && port > 0)
                return port;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    // SIGKILL leaves the instance no chance to finish or clean up. Waiting for it means that it is
    // really gone on return, and marking it -1 keeps TearDown from signalling a number the system
    // may have reused.
    void kill(std::size_t instance)
    {
        ::kill(m_pids[instance], SIGKILL);
        ::waitpid(m_pids[instance], nullptr, 0);
        m_pids[instance] = -1;
    }

    std::string m_root;
    std::string m_url;
    std::vector<pid_t> m_pids;
};

TEST_F(InstanceProcessTest, AnInstanceKilledAmongFiftyUploadsLosesNoneAnsweredAndLeavesNoneHalfStored)
{
    std::vector<int> ports;
    for (int i = 0; i < 3; ++i) {
        ports.push_back(startInstance());
        ASSERT_GT(ports.back(), 0) << "instance " << i << " did not start";
    }
    constexpr int kUploads = 50;
    // Sized in advance, so each thread writes its own element without a lock and no element moves.
    std::vector<Sent> sent(kUploads);
    std::atomic<int> answers {0};
    // Fifty uploaders and the test itself: all clients are ready before the first byte is sent.
    std::barrier together(kUploads + 1);
    std::vector<std::thread> uploaders;
    std::string photo;
    // Built once and only read by the threads. Its photo does not compress, so each upload takes
    // long enough to be caught halfway.
    const std::string large = photoSizedArchive(photo);
    for (int i = 0; i < kUploads; ++i) {
        uploaders.emplace_back([&, i] {
            // Upload i goes to instance i % 3, so instance 0 gets 17 of the 50 (0, 3, up to 48)
            // and the other two get 33.
            TransferClient client(ports[static_cast<std::size_t>(i % 3)]);
            Sent& upload = sent[static_cast<std::size_t>(i)];
            // Must match the data.json that photoSizedArchive() puts in, since the download is
            // compared with it.
            upload.data = R"({"silver":1})";
            together.arrive_and_wait();
            upload.answer = client.upload(large);
            ++answers;
        });
    }
    together.arrive_and_wait();
    // Killed with the first answers in, the rest of its uploads in flight.
    while (answers < 5)
        std::this_thread::yield();
    // Instance 0 dies while the other two go on; its uploads may end with 0 or without an answer,
    // and both are accepted.
    kill(0);
    for (auto& uploader : uploaders)
        uploader.join();

    int answeredZero = 0;
    for (int i = 0; i < kUploads; ++i) {
        const int code = sent[static_cast<std::size_t>(i)].answer.code;
        // The 33 uploads on instances 1 and 2 must not notice the death of the third.
        if (i % 3 != 0) {
            EXPECT_EQ(code, server::kTransferOk) << "upload " << i << " on a surviving instance";
        }
        answeredZero += code == server::kTransferOk ? 1 : 0;
    }
    EXPECT_GT(answeredZero, 30);
    // Checked through both survivors, so uploads answered by the killed instance must be whole
    // from either of them.
    expectEveryAnsweredUploadWhole(sent, ports[1]);
    expectEveryAnsweredUploadWhole(sent, ports[2]);
    // Covers the uploads cut off without an answer: each must be stored completely or not at all.
    expectNoneHalfVisible(m_url);
}

} // namespace
} // namespace servertest
