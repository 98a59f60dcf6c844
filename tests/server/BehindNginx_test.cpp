// The sample nginx configuration (server/deploy/nginx.conf) in front of instances sharing one
// PostgreSQL, with a real nginx started by the test.
#include "NyamoriServer.h"
#include "TransferCode.h"

#include "NginxTestServer.h"
#include "ServerTestSupport.h"
#include "StoreBackends.h"

#include "protocol/zipper/Unzipper.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>

namespace servertest {
namespace {

// The sample configuration listening on the test's port, balancing the given instances, and
// saying in each answer which instance gave it.
std::string sampleConfiguration(const std::vector<int>& instances)
{
    // The replacements below depend on the wording of the sample. A pattern that no longer matches
    // leaves the text as it was and reports nothing, so a change to the sample may need a change
    // here.
    std::ifstream in(std::string(NYAMORI_SOURCE_DIR) + "/server/deploy/nginx.conf");
    std::stringstream text;
    text << in.rdbuf();
    std::string configuration = text.str();
    // The port is not known yet, so a {port} mark is left in the text for NginxTestServer, which
    // is also asked for the port later.
    configuration = std::regex_replace(configuration, std::regex(R"(listen\s+80;)"), "listen 127.0.0.1:{port};");
    // Takes out the sample's own upstream servers, those on ports 8760 to 8769, with the rest of
    // their lines. Left in, they would receive requests that no test instance answers.
    configuration = std::regex_replace(configuration, std::regex(R"(\n\s*server 127\.0\.0\.1:876\d[^\n]*)"), "");
    std::string servers;
    // For ports 4001 and 4002 this gives two server lines, which are placed right after the
    // opening brace of the upstream block.
    for (int port : instances)
        servers += "\n        server 127.0.0.1:" + std::to_string(port) + ";";
    configuration = std::regex_replace(configuration, std::regex(R"(upstream nyamori \{)"), "upstream nyamori {" + servers);
    // In a replacement text a doubled dollar stands for one, so nginx reads its variable
    // $upstream_addr. With "always" the header is added to error answers too.
    configuration = std::regex_replace(configuration, std::regex(R"(proxy_pass http://nyamori;)"),
                                       "proxy_pass http://nyamori; add_header X-Upstream $$upstream_addr always;");
    return configuration;
}

class BehindNginxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        std::string reason;
        // An empty address means that no database can be had here. The test is then skipped with
        // the reason, not failed.
        m_url = freshDatabase(reason);
        if (m_url.empty())
            GTEST_SKIP() << reason;
    }
    void TearDown() override
    {
        // The proxy goes before the instances it forwards to, and the directories go last, when no
        // server has files open in them. The error code keeps a failed removal from throwing.
        m_nginx.reset();
        m_instances.clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Starts servers that share the database and both secrets but have a data directory each, so
    // an archive taken in by one must reach the others through the database.
    std::vector<int> startInstances(int n)
    {
        std::vector<int> ports;
        for (int i = 0; i < n; ++i) {
            server::ServerConfig config;
            // Port 0 lets the system choose a free one, which is why the port is read back only
            // after start().
            config.port = 0;
            config.dataDirectory = m_root + "/instance" + std::to_string(i);
            config.newsTextKey = kNewsKey;
            config.tokenSecret = kTokenSecret;
            config.databaseUrl = m_url;
            // The instances see nginx as their peer, connecting from loopback.
            config.trustedProxies = {"127.0.0.1"};
            auto instance = std::make_unique<server::NyamoriServer>(config);
            EXPECT_TRUE(instance->start());
            ports.push_back(instance->port());
            m_instances.push_back(std::move(instance));
        }
        return ports;
    }

    std::string m_root;
    std::string m_url;
    std::vector<std::unique_ptr<server::NyamoriServer>> m_instances;
    std::unique_ptr<testsupport::NginxTestServer> m_nginx;
};

TEST_F(BehindNginxTest, TheTwoDeviceSequenceWithEachRequestOnAnotherInstance)
{
    m_nginx = std::make_unique<testsupport::NginxTestServer>(sampleConfiguration(startInstances(4)));
    if (!m_nginx->isRunning())
        GTEST_SKIP() << "nginx cannot run here: " << m_nginx->reason();
    httplib::Client client("127.0.0.1", m_nginx->port());
    client.set_read_timeout(30);
    const httplib::Headers token = {{"Token", validToken()}};
    // A set, so it counts different instances; the order in which nginx picks them does not
    // matter.
    std::set<std::string> answeredBy;
    // Tolerates a failed request, so that the caller's own ASSERT can end the test before the
    // result is used.
    const auto note = [&](const httplib::Result& result) {
        EXPECT_TRUE(result);
        if (result)
            answeredBy.insert(result->get_header_value("X-Upstream"));
    };

    const auto uploaded = client.Post("/app-dm/backups/", token, saveArchive(R"({"silver":808})"), "application/json");
    note(uploaded);
    ASSERT_TRUE(uploaded);
    const nlohmann::json sent = nlohmann::json::parse(uploaded->body, nullptr, false);
    ASSERT_EQ(sent.value("error_code", -1), 0) << uploaded->body;
    const std::string id = sent.value("id", "");

    const auto found = client.Get(("/app-dm/backups/" + id).c_str(), token);
    note(found);
    ASSERT_TRUE(found);
    const std::string path = nlohmann::json::parse(found->body, nullptr, false).value("path", "");
    ASSERT_FALSE(path.empty()) << found->body;

    // The download carries no token, unlike the look-up that supplied its path.
    const auto archive = client.Get(("/app-dm/uploads/" + path + ".zip").c_str());
    note(archive);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->status, 200);
    const std::vector<unsigned char> bytes(archive->body.begin(), archive->body.end());
    zipper::Unzipper game(bytes, sent.value("key", ""));
    std::vector<unsigned char> data;
    ASSERT_TRUE(game.extractEntryToMemory("data.json", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), R"({"silver":808})");

    // The archive has been downloaded, so this delete counts as the target's finish.
    const auto finished = client.Delete(("/app-dm/backups/" + id).c_str(), token);
    note(finished);
    ASSERT_TRUE(finished);
    EXPECT_EQ(nlohmann::json::parse(finished->body, nullptr, false).value("error_code", -1), server::kTransferOk);
    EXPECT_EQ(answeredBy.size(), 4u) << "each of the four requests on another instance";

    // The source device's cancel, wherever it lands, hears of the finish.
    const auto cancelled = client.Delete(("/app-dm/backups/" + id).c_str(), token);
    // Not noted, because with four instances this fifth request has to land on one that has
    // already answered.
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(nlohmann::json::parse(cancelled->body, nullptr, false).value("error_code", -1),
              server::kTransferTakenOver);
}

} // namespace
} // namespace servertest
