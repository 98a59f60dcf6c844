// The main scene against a server that misbehaves in every way a network can: nothing listening,
// an answer slower than the time-out, bytes that are not HTTP, a body cut short, a hang-up, a
// server error, and well-formed answers whose news has the wrong types. The date request (which
// also brings the news and arms the login bonus) must fail silently, the news screen must still
// close, nothing may stay covered by a loading overlay, and the fields must still answer.
#include "SceneFixture.h"

#include "FaultServer.h"

#include "launch/AppDelegate.h"
#include "app/BaseLayer.h"
#include "app/LoadingLayer.h"
#include "daily/NewsLayer.h"
#include "data/GameData.h"
#include "protocol/Settings.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"

#include <engine/events/EventDispatcher.h>
#include <engine/net/HttpClient.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using testsupport::FaultServer;

constexpr const char* kDateHeader = "Date: Wed, 23 Dec 2026 10:00:30 GMT\r\n";

class NetworkFaultsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        tama::Settings& settings = tama::Settings::getInstance();
        m_previousNewsUrl = settings.getNewsServerUrl();
        m_previousPageUrl = settings.getNewsPageUrl();
        // Short time-outs, so a server that never answers fails the request quickly.
        ASSERT_TRUE(settings.loadFromText(R"({"http_connect_timeout_ms":300,"http_request_timeout_ms":300})", "test"));
        AppDelegate::applyNetworkSettings();
        gameData->setHasNews(false);
        gameData->setNewsVersion(0);
        gameData->setDateString("");
        gameData->setTimeDiff(0);
        userData->setLogin(true);
    }

    void TearDown() override
    {
        engine::HttpClient::getInstance().shutdown();
        tama::Settings& settings = tama::Settings::getInstance();
        (void)settings.loadFromText(
            "{\"news_server_url\":\"" + m_previousNewsUrl + "\",\"news_page_url\":\"" + m_previousPageUrl +
                "\",\"http_connect_timeout_ms\":10000,\"http_request_timeout_ms\":30000}",
            "test");
        AppDelegate::applyNetworkSettings();
        SceneFixture::TearDown();
    }

    void pointServersAt(const std::string& url)
    {
        ASSERT_TRUE(tama::Settings::getInstance().loadFromText(
            "{\"news_server_url\":\"" + url + "\",\"news_page_url\":\"" + url + "\"}", "test"));
    }

    // Runs the frames (without moving game time) until every request has completed; the network
    // thread works in real time, bounded by the short time-outs above.
    void finishRequests()
    {
        engine::HttpClient& client = engine::HttpClient::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            director.step(0.0f);
            std::this_thread::yield();
        }
        ASSERT_EQ(client.getPendingCount(), 0u) << "a request never completed";
        director.step(0.0f);
    }

    // What the platform does when the player comes back: every date layer asks for the date.
    void comeToForeground()
    {
        director.getEventDispatcher().dispatchCustomEvent(tama::BaseLayer::kEventComeToBackground);
        director.getEventDispatcher().dispatchCustomEvent(tama::BaseLayer::kEventComeToForeground);
        finishRequests();
        stepSeconds(0.5);
    }

    bool loginBonusShown() const { return mainScene->getChildByName("LoginBonusPop") != nullptr; }
    bool newsButtonShown() const { return mainScene->getMainLayout()->findChildRecursive("NewsButton")->isVisible(); }
    bool loadingShown() const { return director.getRunningScene()->findChildRecursive(LoadingLayer::kName) != nullptr; }

    // The game still plays: an empty field opens the seed popup, which closes again.
    void expectPlayable()
    {
        FieldSprite* field = mainScene->getFieldLayer()->getFieldByTag(1);
        tap(field->getParent()->convertToWorldSpace(field->getPosition()));
        EXPECT_NE(mainScene->getChildByName("SeedPopayer"), nullptr) << "the field did not answer";
        mainScene->closeSeedPop();
    }

    FaultServer server;
    std::string m_previousNewsUrl;
    std::string m_previousPageUrl;
};

struct Fault {
    const char* name;
    std::function<void(FaultServer&)> arrange;
    bool unreachable = false;
};

const Fault kFailingServers[] = {
    {"nothing listens", [](FaultServer&) {}, true},
    {"slower than the time-out", [](FaultServer& s) { s.setMode(FaultServer::Mode::Stall); }},
    {"not HTTP", [](FaultServer& s) { s.setMode(FaultServer::Mode::Garbage); }},
    {"body cut short", [](FaultServer& s) { s.setMode(FaultServer::Mode::CutBody); }},
    {"hangs up", [](FaultServer& s) { s.setMode(FaultServer::Mode::Hangup); }},
    {"server error with a date",
     [](FaultServer& s) {
         s.setAnswer(std::string("HTTP/1.1 500 Internal Server Error\r\n") + kDateHeader +
                     "Content-Length: 5\r\nConnection: close\r\n\r\noops!");
     }},
};

TEST_F(NetworkFaultsTest, AFailingDateRequestIsSilentAndTheGamePlaysOn)
{
    enterMainScene();
    stepSeconds(0.5);
    const int silver = userData->getSilver();
    for (const Fault& fault : kFailingServers) {
        SCOPED_TRACE(fault.name);
        fault.arrange(server);
        pointServersAt(fault.unreachable ? FaultServer::unreachableUrl() : server.url());
        gameData->setDateString("20261222"); // a date from before: a failure clears it
        comeToForeground();
        EXPECT_EQ(gameData->getDateString(), "");
        EXPECT_EQ(gameData->getTimeDiff(), 0);
        EXPECT_FALSE(loginBonusShown());
        EXPECT_FALSE(newsButtonShown());
        EXPECT_FALSE(gameData->getHasNews());
        EXPECT_EQ(mainScene->getChildByName("AlertPop"), nullptr) << "failures of the date are silent";
        EXPECT_FALSE(loadingShown());
        expectPlayable();
    }
    EXPECT_EQ(userData->getSilver(), silver);
    EXPECT_FALSE(server.requestLines().empty());
}

TEST_F(NetworkFaultsTest, NewsOfTheWrongShapeStillGivesTheDateAndOneBonus)
{
    enterMainScene();
    stepSeconds(0.5);
    gameData->setNewsVersion(4);
    const std::string bodies[] = {
        // Every member of the wrong type: each is treated as absent.
        tama::GameData::encrypt(
            R"({"version":"9","news":"true","force_event_label":1,"event":7,"friend_id":"x","ap":[1],"cp":{}})"),
        tama::GameData::encrypt(R"(["not", "an", "object"])"),
        tama::GameData::encrypt(R"({"version": 9)"),
        "#### not base64 ####",
        "",
    };
    const int silver = userData->getSilver();
    int bonuses = 0;
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        server.setAnswer(FaultServer::okAnswer(kDateHeader, body));
        pointServersAt(server.url());
        comeToForeground();
        EXPECT_EQ(gameData->getDateString(), "20261223");
        EXPECT_EQ(gameData->getNewsVersion(), 4);
        EXPECT_FALSE(gameData->getHasNews());
        EXPECT_FALSE(gameData->getForceEventLabel());
        EXPECT_EQ(gameData->getEventFriendId(), 0);
        if (loginBonusShown()) {
            ++bonuses;
            mainScene->removeChildByName("LoginBonusPop");
        }
        EXPECT_FALSE(loadingShown());
        expectPlayable();
    }
    // The first answer brought today's bonus (100 silver on the first day); the rest none.
    EXPECT_EQ(bonuses, 1);
    EXPECT_EQ(userData->getSilver(), silver + 100);
}

TEST_F(NetworkFaultsTest, TheServerComingBackBringsTheDateTheNewsAndTheBonus)
{
    enterMainScene();
    stepSeconds(0.5);
    pointServersAt(FaultServer::unreachableUrl());
    comeToForeground();
    ASSERT_FALSE(loginBonusShown());

    server.setAnswer(FaultServer::okAnswer(kDateHeader, tama::GameData::encrypt(R"({"version":3,"news":true})")));
    pointServersAt(server.url());
    comeToForeground();
    EXPECT_EQ(gameData->getDateString(), "20261223");
    EXPECT_EQ(gameData->getNewsVersion(), 3);
    EXPECT_TRUE(newsButtonShown());
    EXPECT_TRUE(loginBonusShown());
}

TEST_F(NetworkFaultsTest, TheNewsScreenClosesWhateverItsServerDoes)
{
    enterMainScene();
    stepSeconds(0.5);
    gameData->setHasNews(true);
    for (const Fault& fault : kFailingServers) {
        SCOPED_TRACE(fault.name);
        fault.arrange(server);
        pointServersAt(fault.unreachable ? FaultServer::unreachableUrl() : server.url());
        mainScene->showNews();
        NewsLayer* news = dynamic_cast<NewsLayer*>(mainScene->findChildRecursive("NewsLayer"));
        if (!news) {
            for (const auto& child : mainScene->getChildren())
                if ((news = dynamic_cast<NewsLayer*>(child.get())))
                    break;
        }
        ASSERT_NE(news, nullptr);
        finishRequests();
        EXPECT_FALSE(loadingShown());
        news->goBack(nullptr);
        stepSeconds(NewsLayer::kCloseDelaySeconds + 0.1);
        for (const auto& child : mainScene->getChildren())
            EXPECT_EQ(dynamic_cast<NewsLayer*>(child.get()), nullptr) << "the news screen stayed";
        expectPlayable();
    }
}

} // namespace
