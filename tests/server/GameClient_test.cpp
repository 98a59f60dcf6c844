// The game's own network code against the reference server: the date request of the intro scene
// and an upload through the engine's HTTP client, both over real HTTP on loopback.
#include "AppFixture.h"

#include "NyamoriServer.h"
#include "ServerConfig.h"
#include "ServerTestSupport.h"
#include "TransferStore.h"

#include "app/DateLayer.h"
#include "data/GameData.h"
#include "protocol/Settings.h"

#include <engine/core/Clock.h>
#include <engine/events/EventDispatcher.h>
#include <engine/net/HttpClient.h>
#include <engine/net/HttpRequest.h>
#include <engine/net/HttpResponse.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <thread>

namespace {

class GameClientTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_dataDirectory = m_directory + "server-data";
        tama::Settings& settings = tama::Settings::getInstance();
        m_previousNewsUrl = settings.getNewsServerUrl();

        // The server shares the game's secrets, as scripts/run sets it up.
        server::ServerConfig config;
        config.port = 0;
        config.dataDirectory = m_dataDirectory;
        config.newsTextKey = settings.getNewsTextKey();
        config.tokenSecret = settings.getTokenSecret();
        config.clock = [] { return servertest::kStartTime; };
        m_server = std::make_unique<server::NyamoriServer>(config);
        ASSERT_TRUE(m_server->start());
        m_url = "http://127.0.0.1:" + std::to_string(m_server->port());
        ASSERT_TRUE(settings.loadFromText(nlohmann::json {{"news_server_url", m_url}}.dump(), "test"));
    }

    void TearDown() override
    {
        engine::HttpClient::getInstance().shutdown();
        m_server.reset();
        (void)tama::Settings::getInstance().loadFromText(
            nlohmann::json {{"news_server_url", m_previousNewsUrl}}.dump(), "test");
        AppFixture::TearDown();
    }

    // Steps frames until done() holds, polling for the network thread's answer; the device
    // clock is fixed, so the frames move no game time that matters here.
    bool stepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            director.step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::string m_dataDirectory;
    std::string m_previousNewsUrl;
    std::string m_url;
    std::unique_ptr<server::NyamoriServer> m_server;
};

TEST_F(GameClientTest, TheDateRequestGetsTheServerDateAndTheNews)
{
    // Saved by an editor that starts files with a byte-order mark.
    std::ofstream(m_dataDirectory + "/news.json", std::ios::trunc)
        << "\xEF\xBB\xBF" << R"({"version":12,"news":true,"event":"2026/12/20 00:00:00-2026/12/31 23:59:59","friend_id":4})";
    int dateEvents = 0;
    director.getEventDispatcher().addCustomEventListener(tama::DateLayer::kEventDateGot,
                                                         [&](engine::EventCustom*) { ++dateEvents; });
    gameData->setNewsVersion(0);
    gameData->setHasNews(false);
    // The device clock runs one hour ahead of the server's.
    engine::Clock::getInstance().setFixedTime(static_cast<double>(servertest::kStartTime + 3600));

    engine::RefPtr<tama::DateLayer> layer = tama::DateLayer::create();
    scene->addChild(layer);
    layer->getDate();
    ASSERT_TRUE(stepUntil([&] { return dateEvents > 0; }));

    EXPECT_EQ(gameData->getDateString(), "20261223");
    EXPECT_EQ(gameData->getTimeDiff(), -3600);
    EXPECT_EQ(gameData->getNewsVersion(), 12);
    EXPECT_TRUE(gameData->getHasNews());
    EXPECT_EQ(gameData->getEventFriendId(), 4);
    EXPECT_TRUE(gameData->isInEvent());
}

TEST_F(GameClientTest, TheEngineClientUploadsWithoutAContentTypeOfItsOwn)
{
    // No Content-Type header: libcurl then labels the body as form data.
    std::string photo;
    const std::string archive = servertest::photoSizedArchive(photo);
    std::optional<std::pair<long, std::string>> answer;
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setUrl(m_url + "/app-dm/backups/");
    request->setHeaders({"Token: " + tama::GameData::getAppToken()});
    request->setRequestData(archive.data(), archive.size());
    request->setResponseCallback([&answer](engine::HttpClient*, engine::HttpResponse* response) {
        answer.emplace(response->getResponseCode(), response->getResponseDataString());
    });
    engine::HttpClient::getInstance().send(request.get());
    ASSERT_TRUE(stepUntil([&] { return answer.has_value(); }));

    EXPECT_EQ(answer->first, 200) << answer->second;
    const nlohmann::json body = nlohmann::json::parse(answer->second, nullptr, false);
    ASSERT_TRUE(body.is_object()) << answer->second;
    EXPECT_EQ(body.value("error_code", -1), 0);
    EXPECT_EQ(m_server->transferStore().lookUp(body.value("id", "")).errorCode, 0);
}

} // namespace
