#pragma once

#include "GameCrypto.h"
#include "NyamoriServer.h"
#include "ServerConfig.h"

#include "protocol/zipper/Zipper.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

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

// A client connection on a plain socket, written to byte for byte as a test wants (slowly,
// unfinished, hostile). Closed with the object.
class RawConnection {
public:
    explicit RawConnection(int port)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket >= 0 && ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
        // However the server behaves, a test never waits on one read for more than this.
        timeval limit {20, 0};
        if (m_socket >= 0)
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~RawConnection()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool isConnected() const { return m_socket >= 0; }
    int socket() const { return m_socket; }

    // False when not all of it could be sent (the server closed, or its buffers are full).
    bool send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (m_socket >= 0 && done < bytes.size()) {
            const ssize_t n = ::send(m_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return m_socket >= 0;
    }

    // Whether the server has written something or closed the connection.
    bool hasAnswerOrEnd() const
    {
        pollfd fd {m_socket, POLLIN, 0};
        return m_socket < 0 || ::poll(&fd, 1, 0) != 0;
    }

    // Everything the server writes until it closes the connection (or a read waits 20 s).
    std::string readToEnd()
    {
        std::string in;
        char buffer[4096];
        for (ssize_t n; m_socket >= 0 && (n = ::recv(m_socket, buffer, sizeof(buffer), 0)) > 0;)
            in.append(buffer, static_cast<std::size_t>(n));
        return in;
    }

    // Whether the server closed its side: the next read finds the end (after any answer bytes).
    bool isClosedByServer()
    {
        readToEnd();
        char byte = 0;
        return m_socket >= 0 && ::recv(m_socket, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_socket;
};

// The statuses of the answers in `bytes`, in order.
inline std::vector<int> answerStatuses(const std::string& bytes)
{
    std::vector<int> statuses;
    for (std::size_t at = bytes.find("HTTP/1.1 "); at != std::string::npos; at = bytes.find("HTTP/1.1 ", at + 1))
        statuses.push_back(std::atoi(bytes.c_str() + at + 9));
    return statuses;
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
