/*
 * Checks how a server configuration is filled from a JSON settings file and from a clock file.
 * Secrets are loaded first, through the same process-wide Settings the game uses, and the server's
 * own keys are applied in a second call on the same file. A file with one bad value must be
 * refused as a whole and leave the configuration at its defaults. The fixture writes each text to
 * a fresh file in a temporary directory.
 */
#include "ServerConfig.h"
#include "ServerSecrets.h"

#include "ServerTestSupport.h"

#include "protocol/Settings.h"

#include <fstream>

namespace servertest {
namespace {

class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
    }
    void TearDown() override
    {
        // Settings is a singleton, so the secrets loaded by one test would otherwise still be
        // there in the next one.
        tama::Settings::getInstance().resetToDefaults();
        std::filesystem::remove_all(m_root);
    }
    std::string write(const std::string& text)
    {
        // The counter gives each text its own file name, so no call overwrites a file written
        // earlier in the same test.
        const std::string path = m_root + "/settings-" + std::to_string(m_files++) + ".json";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    std::string m_root;
    int m_files = 0;
};

TEST_F(ServerSettingsTest, TheGamesSettingsFileGivesTheSecretsAndTheServersOwnKeys)
{
    const std::string path = write(R"({"news_text_key":"operatorNewsKey1","token_secret":"operatorSecret16",)"
                                   R"("server_max_upload_bytes":1048576,"server_retention_days":7,)"
                                   R"("server_sealing_at_once":2,"server_sealing_queue":5,)"
                                   R"("server_max_header_count":50,"server_max_header_bytes":16384,)"
                                   R"("server_header_timeout_seconds":20,"server_min_body_bytes_per_second":512,)"
                                   R"("database_url":"postgresql://nyamori@db.example/transfers",)"
                                   R"("server_database_connections":3,"server_database_timeout_seconds":4,)"
                                   R"("server_trusted_proxies":["10.0.0.2","::1"],)"
                                   R"("server_archive_key":"00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF"})");
    server::ServerConfig config;
    // Starts as the opposite of what is expected, so the check below fails if the loader leaves it
    // alone. The second load then has to turn it back to true.
    bool developmentSecrets = true;
    ASSERT_TRUE(server::loadServerSecrets(path, config, developmentSecrets));
    ASSERT_TRUE(server::applyServerSettingsFile(path, config));
    EXPECT_EQ(config.newsTextKey, "operatorNewsKey1");
    EXPECT_EQ(config.tokenSecret, "operatorSecret16");
    EXPECT_FALSE(developmentSecrets);
    EXPECT_EQ(config.maxUploadBytes, 1048576u);
    // The file gives days and the configuration keeps seconds, so 7 becomes seven times kDay.
    EXPECT_EQ(config.retentionSeconds, 7 * server::ServerConfig::kDay);
    EXPECT_EQ(config.sealingAtOnce, 2u);
    EXPECT_EQ(config.sealingQueue, 5u);
    // Upper and lower case hex digits are both accepted, and the key is kept exactly as written.
    EXPECT_EQ(config.archiveKey, "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(config.requestLimits.maxHeaderCount, 50u);
    EXPECT_EQ(config.requestLimits.maxHeaderBytes, 16384u);
    EXPECT_EQ(config.requestLimits.headTimeout, std::chrono::seconds(20));
    EXPECT_EQ(config.requestLimits.minBodyBytesPerSecond, 512u);
    EXPECT_EQ(config.databaseUrl, "postgresql://nyamori@db.example/transfers");
    EXPECT_EQ(config.databaseConnections, 3u);
    EXPECT_EQ(config.databaseTimeout, std::chrono::seconds(4));
    EXPECT_EQ(config.trustedProxies, (std::vector<std::string> {"10.0.0.2", "::1"}));

    // Without the secrets the game's development values apply, and the server knows it.
    server::ServerConfig defaults;
    // An empty object is a valid file: loading succeeds and only the flag tells that no secrets
    // were given.
    ASSERT_TRUE(server::loadServerSecrets(write("{}"), defaults, developmentSecrets));
    EXPECT_TRUE(developmentSecrets);
    EXPECT_EQ(defaults.tokenSecret, tama::Settings::getInstance().getTokenSecret());
}

TEST_F(ServerSettingsTest, BadFilesAndValuesAreRefused)
{
    server::ServerConfig config;
    bool developmentSecrets = false;
    EXPECT_FALSE(server::loadServerSecrets(m_root + "/missing.json", config, developmentSecrets));
    // The cases cover a root that is no object, wrong types, values out of range, and a key of the
    // wrong length or with characters that are not hex. 18446744073709551615 is the largest
    // unsigned 64-bit number, so it must not wrap round into an accepted size. The last case pairs
    // a good header count of 5 with a bad retention.
    for (const char* text : {"[1]", R"({"server_retention_days":0})", R"({"server_retention_days":"30"})",
                             R"({"server_max_upload_bytes":-5})", R"({"server_max_upload_bytes":18446744073709551615})",
                             R"({"server_archive_key":"short"})", R"({"server_archive_key":12})",
                             R"({"server_archive_key":"zz112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"})",
                             R"({"server_sealing_at_once":0})", R"({"server_sealing_queue":100000000})",
                             R"({"server_max_header_count":0,"server_retention_days":1})",
                             R"({"server_max_header_bytes":1000000000})", R"({"server_header_timeout_seconds":86400})",
                             R"({"server_min_body_bytes_per_second":true})", R"({"database_url":5})",
                             R"({"server_database_connections":0})", R"({"server_database_connections":5000})",
                             R"({"server_database_timeout_seconds":"10"})", R"({"server_database_timeout_seconds":86400})",
                             R"({"server_trusted_proxies":"10.0.0.2"})", R"({"server_trusted_proxies":[""]})",
                             R"({"server_trusted_proxies":["10.0.0.2",1]})",
                             R"({"server_max_header_count":5,"server_retention_days":40000})"}) {
        // A new object for each text, so a value that slipped in from one case cannot hide in the
        // next.
        server::ServerConfig untouched;
        EXPECT_FALSE(server::applyServerSettingsFile(write(text), untouched)) << text;
        EXPECT_EQ(untouched.maxUploadBytes, 64 * server::ServerConfig::kMiB) << text;
        EXPECT_EQ(untouched.archiveKey, server::kDevelopmentArchiveKey) << text;
        // Catches a partial apply: with the last text, a loader that stored values as it read them
        // would leave 5 here.
        EXPECT_EQ(untouched.requestLimits.maxHeaderCount, server::RequestLimits().maxHeaderCount) << text;
        EXPECT_EQ(untouched.databaseConnections, 8u) << text;
    }
}

TEST_F(ServerSettingsTest, ClockFileGivesTheTimeAndTheSystemClockWhileItDoesNotRead)
{
    const std::string path = m_root + "/clock";
    server::ServerConfig config;
    // The file does not exist yet, so making the clock must not depend on it.
    config.clock = server::clockFromFile(path);
    // Read once and compared with later readings, hence the tolerance of five seconds.
    const std::int64_t system = server::ServerConfig().now();
    // Missing, then a time, then unreadable forms, then a time again: the file is read anew.
    EXPECT_NEAR(static_cast<double>(config.now()), static_cast<double>(system), 5.0);
    std::ofstream(path) << "1798020000\n";
    EXPECT_EQ(config.now(), 1798020000);
    // Empty, trailing letters, a sign, a fraction and a number too large for 64 bits: each falls
    // back to the system clock instead of giving a partly read value such as 12.
    for (const char* text : {"", "12ab", "-5", "1.5", "99999999999999999999999"}) {
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_NEAR(static_cast<double>(config.now()), static_cast<double>(system), 5.0) << text;
    }
    // Blanks around the number are allowed, unlike the letters above.
    std::ofstream(path, std::ios::trunc) << " 86400 ";
    EXPECT_EQ(config.now(), 86400);
}

} // namespace
} // namespace servertest
