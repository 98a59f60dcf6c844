// Slow and hostile clients on real connections: a crowd dripping heads and bodies keeps no
// worker from a normal client; heads over the limits get 431, heads and bodies past their
// deadlines 408, and a request whose body a proxy and the server could frame differently 400,
// each answered once and closed.
#include "ServerTestSupport.h"

#include <engine/core/Log.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace servertest {
namespace {

using namespace std::chrono_literals;

class SlowClientsTest : public ServerTest {};

// 200 connections dripping their headers and 50 dripping an upload's body, a byte per connection
// between two requests of a normal client: every one of its requests is answered (each well
// before its 10 s time-out), while every dripping connection is still open and unanswered. The
// deadlines are set beyond the test, so it is the waiting without a worker that is shown; 4
// workers, so even a few connections held a worker each would stall the normal client.
TEST_F(SlowClientsTest, DrippingHeadsAndBodiesKeepNoWorkerFromANormalClient)
{
    constexpr int kHeadDrips = 200;
    constexpr int kBodyDrips = 50;
    constexpr int kRounds = 20;
    server::ServerConfig settings = config();
    settings.workerThreads = 4;
    settings.requestLimits.headTimeout = 600s;
    settings.requestLimits.bodyRateWindow = 600s;
    settings.clientRequestsPerSecond = 1e6;
    settings.clientBurst = 1e6;
    startServer(settings);

    std::vector<std::unique_ptr<RawConnection>> drips;
    for (int i = 0; i < kHeadDrips + kBodyDrips; ++i) {
        drips.push_back(std::make_unique<RawConnection>(m_server->port()));
        ASSERT_TRUE(drips.back()->isConnected());
        const std::string start =
            i < kHeadDrips ? "GET /api/nyamori/news.data HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: "
                           : "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() +
                                 "\r\nContent-Length: 100000\r\n\r\nPK";
        ASSERT_TRUE(drips.back()->send(start));
    }

    httplib::Client normal("127.0.0.1", m_server->port());
    normal.set_read_timeout(10);
    double slowestMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (auto& drip : drips)
            ASSERT_TRUE(drip->send("a")) << "round " << round;
        const auto start = std::chrono::steady_clock::now();
        const auto news = normal.Get(("/api/nyamori/news.data?" + std::to_string(round)).c_str());
        ASSERT_TRUE(news) << "round " << round << ": " << httplib::to_string(news.error());
        EXPECT_EQ(news->status, 200);
        const auto lookUp = normal.Get("/app-dm/backups/nosuchcode23", tokenHeaders());
        ASSERT_TRUE(lookUp) << "round " << round;
        EXPECT_EQ(nlohmann::json::parse(lookUp->body, nullptr, false).value("error_code", -1), 2);
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("slowest round of the normal client among %d dripping connections: %.1f ms\n", kHeadDrips + kBodyDrips,
                slowestMs);

    int answeredOrClosed = 0;
    for (auto& drip : drips)
        answeredOrClosed += drip->hasAnswerOrEnd();
    EXPECT_EQ(answeredOrClosed, 0) << "dripping connections were dropped rather than waited for";

    // A drip that finishes is answered like any other request.
    ASSERT_TRUE(drips.front()->send("\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(answerStatuses(drips.front()->readToEnd()), std::vector<int> {200});
}

// More slow connections than may wait: the ones that waited longest make room, so a new client
// whose request comes in two pieces still gets its answer.
TEST_F(SlowClientsTest, BeyondTheWaitingLimitTheLongestWaitingConnectionsMakeRoom)
{
    server::ServerConfig settings = config();
    settings.workerThreads = 2;
    settings.maxWaitingConnections = 20;
    settings.requestLimits.headTimeout = 600s;
    startServer(settings);
    std::vector<std::unique_ptr<RawConnection>> drips;
    for (int i = 0; i < 60; ++i) {
        drips.push_back(std::make_unique<RawConnection>(m_server->port()));
        ASSERT_TRUE(drips.back()->send("GET /api/nyamori/news.data HTTP/1.1\r\nX-Drip: "));
    }
    for (int round = 0; round < 10; ++round) {
        RawConnection normal(m_server->port());
        ASSERT_TRUE(normal.send("GET /api/nyamori/news.data HTTP/1.1\r\n"));
        ASSERT_TRUE(normal.send("Host: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        EXPECT_EQ(answerStatuses(normal.readToEnd()), std::vector<int> {200}) << "round " << round;
    }
    // The newest drips are still waiting.
    EXPECT_FALSE(drips.back()->hasAnswerOrEnd());
}

// A request sent a byte at a time, body and all, is read exactly as one sent at once.
TEST_F(SlowClientsTest, AnUploadSentAByteAtATimeIsStoredWhole)
{
    startServer();
    const std::string archive = saveArchive(R"({"silver":7})");
    const std::string request = "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() +
                                "\r\nContent-Length: " + std::to_string(archive.size()) + "\r\n\r\n" + archive +
                                "GET /api/nyamori/news.data HTTP/1.1\r\nConnection: close\r\n\r\n";
    RawConnection connection(m_server->port());
    for (char c : request)
        ASSERT_TRUE(connection.send(std::string(1, c)));
    const std::string answers = connection.readToEnd();
    EXPECT_EQ(answerStatuses(answers), (std::vector<int> {200, 200}));
    EXPECT_NE(answers.find("\"error_code\":0"), std::string::npos) << answers;
}

// A client that waits for "100 Continue" before it sends the body is told to go on (the body is
// gathered only once it comes).
TEST_F(SlowClientsTest, AClientWaitingForContinueIsToldToGoOn)
{
    startServer();
    const std::string archive = saveArchive();
    RawConnection connection(m_server->port());
    ASSERT_TRUE(connection.send("POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() +
                                "\r\nExpect: 100-continue\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(archive.size()) + "\r\n\r\n"));
    std::string interim;
    char byte = 0;
    while (interim.find("\r\n\r\n") == std::string::npos && ::recv(connection.socket(), &byte, 1, 0) == 1)
        interim += byte;
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(connection.send(archive));
    const std::vector<int> statuses = answerStatuses(connection.readToEnd());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), 200);
}

TEST_F(SlowClientsTest, HeadsOverTheLimitsGet431AndTheConnectionCloses)
{
    server::ServerConfig settings = config();
    settings.requestLimits.maxHeaderCount = 100;
    settings.requestLimits.maxHeaderBytes = 32 * 1024;
    startServer(settings);
    std::string hundredAndOne = "GET /api/nyamori/news.data HTTP/1.1\r\n";
    for (int i = 0; i < 101; ++i)
        hundredAndOne += "X-" + std::to_string(i) + ": 1\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"101 header lines", hundredAndOne + "\r\n"},
        {"one header of 40 KiB", "GET /api/nyamori/news.data HTTP/1.1\r\nX-Big: " + std::string(40 * 1024, 'b') + "\r\n\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        RawConnection connection(m_server->port());
        ASSERT_TRUE(connection.send(bytes)) << name;
        const std::string answer = connection.readToEnd();
        EXPECT_EQ(answerStatuses(answer), std::vector<int> {431}) << name << ": " << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << name;
    }

    // Two million headers: the answer comes long before they are all sent, and nothing after.
    RawConnection flood(m_server->port());
    ASSERT_TRUE(flood.send("GET /api/nyamori/news.data HTTP/1.1\r\n"));
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "X-H: " + std::to_string(i) + "\r\n";
    std::size_t sentLines = 0;
    while (sentLines < 2000000 && !flood.hasAnswerOrEnd() && flood.send(lines))
        sentLines += 1000;
    EXPECT_LT(sentLines, 2000000u);
    EXPECT_EQ(answerStatuses(flood.readToEnd()), std::vector<int> {431});
    // The server goes on.
    EXPECT_EQ(m_client->Get("/api/nyamori/news.data")->status, 200);
}

TEST_F(SlowClientsTest, HeadsAndBodiesPastTheirDeadlinesGet408AndTheConnectionCloses)
{
    server::ServerConfig settings = config();
    settings.requestLimits.headTimeout = 200ms;
    settings.requestLimits.bodyRateWindow = 200ms;
    settings.requestLimits.minBodyBytesPerSecond = 1000;
    startServer(settings);
    const std::string upload = "POST /app-dm/backups/ HTTP/1.1\r\nToken: " + validToken() + "\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a head that stops", "GET /api/nyamori/news.data HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"a body that stops", upload + "Content-Length: 100000\r\n\r\nPK"},
        {"chunks that stop", upload + "Transfer-Encoding: chunked\r\n\r\n100\r\nPK"},
    };
    for (const auto& [name, bytes] : cases) {
        RawConnection connection(m_server->port());
        ASSERT_TRUE(connection.send(bytes)) << name;
        // No sleeping here: the read waits for the server's answer.
        const std::string answer = connection.readToEnd();
        EXPECT_EQ(answerStatuses(answer), std::vector<int> {408}) << name << ": " << answer;
        EXPECT_NE(answer.find("\"error_code\":1"), std::string::npos) << name;
    }
    // A body too large to gather is read by a worker, under the same rate.
    server::ServerConfig small = settings;
    small.maxGatheredBytes = 1024;
    m_server.reset();
    startServer(small);
    RawConnection beyondBudget(m_server->port());
    ASSERT_TRUE(beyondBudget.send(upload + "Content-Length: 100000\r\n\r\n" + std::string(4096, 'x')));
    EXPECT_EQ(answerStatuses(beyondBudget.readToEnd()), std::vector<int> {408});
}

// A second request hidden in the body of the first, where a proxy in front that takes the other
// framing would pass it on as body: the first is refused with 400, the connection closed, and
// the hidden one (the cancel of a transfer) never runs.
TEST_F(SlowClientsTest, ARequestSmuggledInABodyIsNeverRun)
{
    startServer();
    const auto uploaded = m_client->Post("/app-dm/backups/", tokenHeaders(), saveArchive(), "application/json");
    ASSERT_TRUE(uploaded);
    const std::string id = nlohmann::json::parse(uploaded->body, nullptr, false).value("id", "");
    ASSERT_FALSE(id.empty());

    const std::string hidden = "DELETE /app-dm/backups/" + id + " HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() +
                               "\r\nContent-Length: 0\r\n\r\n";
    const std::string head = "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() + "\r\n";
    const std::string chunks = "0\r\n\r\n" + hidden;
    const std::vector<std::pair<std::string, std::string>> attempts = {
        {"a length and chunks", head + "Content-Length: " + std::to_string(chunks.size()) +
                                    "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks},
        {"chunks and a length", head + "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(chunks.size()) +
                                    "\r\n\r\n" + chunks},
        {"a coding the server does not take for chunks", head + "Transfer-Encoding: xchunked\r\n\r\n" + hidden},
        {"two lengths", head + "Content-Length: 0\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n" + hidden},
        {"a space before the colon", head + "Transfer-Encoding : chunked\r\nContent-Length: " +
                                         std::to_string(chunks.size()) + "\r\n\r\n" + chunks},
    };
    for (const auto& [name, bytes] : attempts) {
        RawConnection connection(m_server->port());
        ASSERT_TRUE(connection.send(bytes)) << name;
        const std::string answer = connection.readToEnd();
        EXPECT_EQ(answerStatuses(answer), std::vector<int> {400}) << name << ": " << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << name;
        const auto found = m_client->Get(("/app-dm/backups/" + id).c_str(), tokenHeaders());
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(nlohmann::json::parse(found->body, nullptr, false).value("error_code", -1), 0)
            << name << ": the hidden cancel ran";
    }
}

// A flood of requests refused as busy writes a few lines a second, and the rest as counts.
TEST_F(SlowClientsTest, AFloodOfRefusalsIsLoggedAsCounts)
{
    constexpr int kRequests = 300;
    std::mutex linesMutex;
    std::vector<std::string> lines;
    const engine::LogSink previous = engine::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    server::ServerConfig settings = config();
    settings.clientBurst = 5;
    settings.clientRequestsPerSecond = 0.01;
    startServer(settings);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i)
        ASSERT_TRUE(m_client->Get("/app-dm/backups/nosuchcode23", tokenHeaders()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m_server->stop();
    engine::setLogSink(previous);

    std::lock_guard<std::mutex> lock(linesMutex);
    const std::regex summary(R"(server: refused (\d+) more requests? in the last second: rate limit)");
    int requestLines = 0;
    int counted = 0;
    int summaries = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_search(line, match, summary)) {
            counted += std::stoi(match[1].str());
            ++summaries;
        } else if (line.find("GET /app-dm/backups/{id} 200") != std::string::npos) {
            ++requestLines;
        }
    }
    // Every request is accounted for: a line of its own or a count in a summary.
    EXPECT_EQ(requestLines + counted, kRequests);
    // The 5 of the burst, then one line and one summary in each second begun.
    const int secondsBegun = static_cast<int>(seconds) + 1;
    EXPECT_LE(requestLines, 5 + secondsBegun) << seconds << " s";
    EXPECT_LE(summaries, secondsBegun);
}

} // namespace
} // namespace servertest
