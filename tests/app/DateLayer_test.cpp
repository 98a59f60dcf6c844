/*
 * Feeds hand-built HTTP answers straight into the date layer's completion handler and checks what
 * it leaves behind. A usable Date header yields the server date and its offset from the device
 * clock, and the encrypted body yields the news version. The fixture keeps the layer in the scene
 * and counts the date event through a listener, so a test reads its outcome from gameData,
 * userData and that counter.
 */
#include "AppFixture.h"

#include "app/DateLayer.h"
#include "protocol/Settings.h"

#include <engine/events/EventDispatcher.h>
#include <engine/events/EventListenerCustom.h>
#include <engine/net/HttpRequest.h>
#include <engine/net/HttpResponse.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class DateLayerTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Registered before the layer is created, so an event raised while it enters the scene
        // would be counted as well.
        engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
            tama::DateLayer::kEventDateGot, [this](engine::EventCustom*) { ++m_dateEvents; });
        m_layer = tama::DateLayer::create();
        scene->addChild(m_layer);
        gameData->setNewsVersion(0);
    }
    void TearDown() override
    {
        m_layer.reset();
        AppFixture::TearDown();
    }

    // An answer as the HTTP client hands it over.
    static engine::RefPtr<engine::HttpResponse> answer(bool succeeded, const std::string& headers,
                                                       const std::string& body)
    {
        engine::RefPtr<engine::HttpResponse> response = engine::HttpResponse::create(engine::HttpRequest::create());
        response->setSucceeded(succeeded);
        response->setResponseCode(succeeded ? 200 : -1);
        response->setResponseHeader(headers);
        response->setResponseData(std::vector<char>(body.begin(), body.end()));
        return response;
    }

    engine::RefPtr<tama::DateLayer> m_layer;
    int m_dateEvents = 0;
};

// Half a minute ahead of the device time in these tests: 1798020000 is 10:00:00 GMT on the same
// day, so the expected time difference is 30 seconds.
const char* const kHeaders = "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 10:00:30 GMT\r\nContent-Length: 4\r\n\r\n";

TEST_F(DateLayerTest, TheRequestAsksTheNewsServerWithTheDeviceTime)
{
    EXPECT_EQ(tama::DateLayer::getNewsRequestUrl(),
              tama::Settings::getInstance().getNewsServerUrl() + "/api/nyamori/news.data?1798020000");
}

TEST_F(DateLayerTest, AReadableDateSetsTheServerTimeReadsTheNewsAndRaisesDateGot)
{
    userData->setLogin(true);
    m_layer->onHttpRequestCompleted(nullptr, answer(true, kHeaders, tama::GameData::encrypt(R"({"version": 3})")));
    EXPECT_EQ(gameData->getDateString(), "20261223");
    EXPECT_EQ(gameData->getTimeDiff(), 30);
    EXPECT_EQ(gameData->getNewsVersion(), 3);
    EXPECT_FALSE(userData->getLogin()); // the login-bonus check may run again
    EXPECT_EQ(m_dateEvents, 1);
}

TEST_F(DateLayerTest, FailuresClearTheServerTimeSilently)
{
    struct Case {
        const char* name;
        bool succeeded;
        const char* headers;
    };
    // The first case carries a perfectly readable date, so only the success flag can be what
    // rejects it.
    const Case cases[] = {
        {"failed request", false, kHeaders},
        {"no Date header", true, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n"},
        {"unreadable Date", true, "HTTP/1.1 200 OK\r\nDate: yesterday\r\n\r\n"},
        // A server clock that cannot be right: no login bonus may come of it.
        {"year 9999", true, "HTTP/1.1 200 OK\r\nDate: Fri, 31 Dec 9999 23:59:59 GMT\r\n\r\n"},
        {"year 1900", true, "HTTP/1.1 200 OK\r\nDate: Mon, 01 Jan 1900 00:00:00 GMT\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale values are planted for each case, so the empty string and the zero below prove
        // clearing and not a leftover default.
        gameData->setDateString("20261222");
        gameData->setTimeDiff(5);
        userData->setLogin(true);
        m_layer->onHttpRequestCompleted(nullptr, answer(c.succeeded, c.headers, "body"));
        EXPECT_EQ(gameData->getDateString(), "");
        EXPECT_EQ(gameData->getTimeDiff(), 0);
        EXPECT_TRUE(userData->getLogin());
    }
    // A null response must be survived too. The counter isn't reset in between, so its zero covers
    // the five cases and this call.
    m_layer->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_EQ(m_dateEvents, 0);
}

TEST_F(DateLayerTest, AnUnreadableNewsBodyDoesNotStopTheDate)
{
    // 8 differs from the fixture's 0, which tells an untouched version from a reset one.
    gameData->setNewsVersion(8);
    m_layer->onHttpRequestCompleted(nullptr, answer(true, kHeaders, "####"));
    EXPECT_EQ(gameData->getNewsVersion(), 8);
    EXPECT_EQ(gameData->getDateString(), "20261223");
    EXPECT_EQ(m_dateEvents, 1);
}

} // namespace
