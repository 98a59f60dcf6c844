// A few clients at once run whole transfers against one server (the long run with 200 clients is
// bench/transfer_load): every transfer completes and every client gets back its own save. And
// the designed refusals under pressure: one client flooding is told "busy" (error 9) once its
// burst is spent while another client is served, and an upload over the cap gets error 3. And a
// kept-alive connection that waits for its client does not keep a worker from the others.
#include "ServerTestSupport.h"

#include "protocol/zipper/Unzipper.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class TransferLoadTest : public servertest::ServerTest {};

// One client connection kept open between its requests, on a plain socket so that the test knows
// it is the same connection throughout.
class KeptAliveConnection {
public:
    explicit KeptAliveConnection(int port)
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
    }
    ~KeptAliveConnection()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    // The status of the answer to a GET of path; 0 when the connection failed or closed.
    int get(const std::string& path)
    {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (m_socket < 0 || ::send(m_socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return 0;
        std::string in;
        char buffer[4096];
        for (;;) {
            const std::size_t split = in.find("\r\n\r\n");
            if (split != std::string::npos) {
                const std::size_t length = in.find("Content-Length: ");
                const std::size_t body = length == std::string::npos ? 0 : std::strtoul(in.c_str() + length + 16, nullptr, 10);
                if (in.size() >= split + 4 + body)
                    return in.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(in.c_str() + 9) : 0;
            }
            const ssize_t n = ::recv(m_socket, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return 0;
            in.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int m_socket;
};

// With one worker: a client that keeps its connection open after an answer and sends nothing
// more for now leaves the worker free for another client, and its own connection stays open
// for its next request.
TEST_F(TransferLoadTest, AnIdleKeptAliveConnectionLeavesTheWorkerToOthers)
{
    server::ServerConfig settings = config();
    settings.workerThreads = 1;
    startServer(settings);
    KeptAliveConnection idle(m_server->port());
    ASSERT_EQ(idle.get("/api/nyamori/news.data?1"), 200);

    KeptAliveConnection other(m_server->port());
    EXPECT_EQ(other.get("/api/nyamori/news.data?2"), 200);
    EXPECT_EQ(other.get("/api/nyamori/news.data?3"), 200);

    EXPECT_EQ(idle.get("/api/nyamori/news.data?4"), 200) << "the idle connection was closed";
}

TEST_F(TransferLoadTest, ConcurrentClientsEachGetTheirOwnSaveBack)
{
    constexpr int kClients = 6;
    constexpr int kRounds = 4;
    server::ServerConfig settings = config();
    settings.clientRequestsPerSecond = 1e6; // one address for every client here: no limit
    settings.clientBurst = 1e6;
    startServer(settings);
    std::atomic<int> completed{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", m_server->port());
            client.set_read_timeout(30);
            const httplib::Headers headers = tokenHeaders(servertest::validToken("0000000" + std::to_string(c)));
            for (int round = 0; round < kRounds; ++round) {
                const std::string json = "{\"client\":" + std::to_string(c) + ",\"round\":" + std::to_string(round) + "}";
                const auto sent = client.Post("/app-dm/backups/", headers, servertest::saveArchive(json), "application/json");
                if (!sent || sent->status != 200) {
                    ++wrong;
                    continue;
                }
                const nlohmann::json upload = nlohmann::json::parse(sent->body, nullptr, false);
                const std::string id = upload.value("id", "");
                const std::string key = upload.value("key", "");
                const auto found = client.Get(("/app-dm/backups/" + id).c_str(), headers);
                const std::string path =
                    found ? nlohmann::json::parse(found->body, nullptr, false).value("path", "") : "";
                const auto archive = client.Get(("/app-dm/uploads/" + path + ".zip").c_str());
                std::vector<unsigned char> content;
                if (archive && archive->status == 200) {
                    const std::vector<unsigned char> bytes(archive->body.begin(), archive->body.end());
                    zipper::Unzipper reader(bytes, key);
                    if (!reader.extractEntryToMemory("data.json", content))
                        content.clear();
                }
                if (std::string(content.begin(), content.end()) != json) {
                    ++wrong;
                    continue;
                }
                const auto finished = client.Delete(("/app-dm/backups/" + id).c_str(), headers);
                if (finished && nlohmann::json::parse(finished->body, nullptr, false).value("error_code", -1) == 0)
                    ++completed;
                else
                    ++wrong;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(completed.load(), kClients * kRounds);
}

TEST_F(TransferLoadTest, AFloodingClientIsToldBusyAndAnOversizedUploadIsRefused)
{
    server::ServerConfig settings = config();
    settings.clientBurst = 5;
    settings.clientRequestsPerSecond = 0.01; // no refill within the test
    settings.maxUploadBytes = 64 * 1024;
    startServer(settings);
    int busy = 0;
    int answered = 0;
    for (int i = 0; i < 12; ++i) {
        const auto result = m_client->Get("/app-dm/backups/nosuchcode23", tokenHeaders());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        const int code = nlohmann::json::parse(result->body, nullptr, false).value("error_code", -1);
        busy += code == 9;
        answered += code == 2;
    }
    EXPECT_EQ(answered, 5) << "the burst is served";
    EXPECT_EQ(busy, 7);
    // News and pages are not transfer requests: never held back.
    const auto news = m_client->Get("/api/nyamori/news.data?1");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->status, 200);

    // A fresh server: an upload one byte over the cap.
    m_server.reset();
    settings.clientBurst = 40;
    startServer(settings);
    const auto large = m_client->Post("/app-dm/backups/", tokenHeaders(), std::string(64 * 1024 + 1, 'z'),
                                      "application/json");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    EXPECT_EQ(nlohmann::json::parse(large->body, nullptr, false).value("error_code", -1), 3);
}

} // namespace
