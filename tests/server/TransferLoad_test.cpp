// A few clients at once run whole transfers against one server (the long run with 200 clients is
// bench/transfer_load): every transfer completes and every client gets back its own save. And
// the designed refusals under pressure: one client flooding is told "busy" (error 9) once its
// burst is spent while another client is served, and an upload over the cap gets error 3.
#include "ServerTestSupport.h"

#include "transfer/zipper/Unzipper.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class TransferLoadTest : public servertest::ServerTest {};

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
