/*
 * Gives server tests a running server in the same process, along with tokens and save archives to
 * send to it. The fixture makes a fresh directory and sets the clock before each test; the test
 * then takes config(), changes what it needs and calls startServer, which also connects a client
 * to the chosen port. The server reads its time from m_now, so a test moves time by storing to it.
 */
#pragma once

#include "GameCrypto.h"
#include "NyamoriServer.h"
#include "ServerConfig.h"

#include "transfer/zipper/Zipper.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace servertest {

constexpr const char* kNewsKey = "testNewsKey16chr";
constexpr const char* kTokenSecret = "testTokenSecret1";
// 2026-12-23 04:07:27 UTC.
constexpr std::int64_t kStartTime = 1797998847;

inline std::string makeTempDirectory()
{
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string and
    // afterwards holds the real path. Failure gives an empty string, which callers check.
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-server-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

inline std::string validToken(const std::string& salt = "0a1b2c3d")
{
    return server::makeAppToken(kTokenSecret, salt);
}

// A save archive as the game uploads it: data.json and a photo, no password.
inline std::string saveArchive(const std::string& json = R"({"silver":500})")
{
    std::vector<unsigned char> bytes;
    {
        zipper::Zipper writer(bytes);
        std::stringstream data(json);
        std::stringstream photo(std::string(3000, 'p'));
        EXPECT_TRUE(writer.add(data, "data.json"));
        EXPECT_TRUE(writer.add(photo, "1700000000.png"));
        // Closing finishes the zip with its directory of entries, so it has to come before bytes
        // is copied out.
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

// A save archive the size of a real one: a photo that does not compress, well beyond the few
// kilobytes that form bodies are usually allowed.
inline std::string photoSizedArchive(std::string& photo)
{
    // A fixed seed makes the same 49152 bytes on every run. They go back through the parameter so
    // that the caller can compare them with what was stored.
    std::mt19937 random(7);
    photo.resize(48 * 1024);
    for (char& c : photo)
        c = static_cast<char>(random());
    std::vector<unsigned char> bytes;
    {
        zipper::Zipper writer(bytes);
        std::stringstream data(R"({"silver":1})");
        std::stringstream picture(photo);
        EXPECT_TRUE(writer.add(data, "data.json"));
        EXPECT_TRUE(writer.add(picture, "1700000000.png"));
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

// A server on a free loopback port with its own data directory and a clock the test moves.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_directory = makeTempDirectory();
        ASSERT_FALSE(m_directory.empty());
        m_now = kStartTime;
    }

    void TearDown() override
    {
        // The server goes first, since it uses the directory removed below and its clock reads
        // m_now.
        m_server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }

    server::ServerConfig config()
    {
        server::ServerConfig config;
        config.port = 0;
        config.dataDirectory = dataDirectory();
        config.newsTextKey = kNewsKey;
        config.tokenSecret = kTokenSecret;
        // The clock holds a pointer to this fixture, so a server built from this configuration
        // must not outlive it.
        config.clock = [this] { return m_now.load(); };
        return config;
    }

    void startServer() { startServer(config()); }
    // A failed ASSERT here leaves only this function, and the calling test carries on. To start a
    // second server in one test, reset m_server first; the client is replaced because port 0 can
    // give a different port each time.
    void startServer(const server::ServerConfig& config)
    {
        m_server = std::make_unique<server::NyamoriServer>(config);
        ASSERT_TRUE(m_server->start());
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        m_client->set_connection_timeout(5);
        m_client->set_read_timeout(30);
    }

    std::string dataDirectory() const { return m_directory + "/data"; }

    static httplib::Headers tokenHeaders(const std::string& token = validToken())
    {
        return {{"Content-Type", "application/json; charset=utf-8;"}, {"Token", token}};
    }

    std::string m_directory;
    // Atomic because server threads may read it while the test changes it.
    std::atomic<std::int64_t> m_now {0};
    std::unique_ptr<server::NyamoriServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

} // namespace servertest
