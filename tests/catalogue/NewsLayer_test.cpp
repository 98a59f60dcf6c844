// The news screen without a network: which addresses are the top page, which go outside, the
// read marker, and closing. The page server is a closed loopback port, so loads fail quietly.
#include "CatalogueFixture.h"

#include "daily/NewsAddress.h"
#include "daily/NewsLayer.h"
#include "protocol/Settings.h"

#include <engine/core/Clock.h>
#include <engine/scene/Scene.h>
#include <engine/ui/WebView.h>
#include <host/HostBridge.h>
#include <host/RecordingHost.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has no slash at the end, because the address built from it adds its own.
constexpr const char* kBase = "http://127.0.0.1:9";

// Each test gets a recording host in place of the real one and a page address that can't be
// loaded. The tests call the web view's handlers directly, so they decide what started, finished
// or failed without waiting for a page.
class NewsLayerTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        tama::Settings& settings = tama::Settings::getInstance();
        // The settings are shared by the whole process, so the old address is kept for TearDown()
        // to put back.
        m_previousPageUrl = settings.getNewsPageUrl();
        ASSERT_TRUE(settings.loadFromText(std::string(R"({"news_page_url": ")") + kBase + "\"}", "test"));
        auto recording = std::make_unique<platform::RecordingHost>();
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards.
        host = recording.get();
        platform::HostBridge::getInstance().setHost(std::move(recording));
        run(engine::Scene::create());
    }
    void TearDown() override
    {
        // Takes the recording host out of the bridge that owns it, so host must not be used after
        // this.
        platform::HostBridge::getInstance().setHost(nullptr);
        (void)tama::Settings::getInstance().loadFromText(
            std::string(R"({"news_page_url": ")") + m_previousPageUrl + "\"}", "test");
        // The base class goes last, the reverse of the order in SetUp().
        CatalogueFixture::TearDown();
    }
    // Sets the callback before the screen enters the scene, then steps one frame. A test that
    // depends on the time must fix the clock before calling this.
    NewsLayer* show()
    {
        NewsLayer* layer = NewsLayer::createFromLayout();
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        layer->setName("NewsPop");
        layer->setCallback([this] { ++closed; });
        scene->addChild(layer, 6);
        director.step(1.0f / 60.0f);
        return layer;
    }

    platform::RecordingHost* host = nullptr; // owned by the bridge
    // A count and not a flag, so that closing twice would be noticed.
    int closed = 0;

private:
    std::string m_previousPageUrl;
};

TEST(NewsAddress, TheTopPageFollowsTheLanguageAndTheTimeInStepsOf100Seconds)
{
    // The time is rounded down to a full hundred: 1798020845 and 1798020899 both give 1798020800,
    // and 1798020999 gives 1798020900. The address therefore stays the same within such a step.
    // Language 7 is not known and falls back to the Japanese page.
    EXPECT_EQ(NewsAddress::getTopUrl("http://n", 1, 1798020845), "http://n/nyamori/ja/news.html?1798020800");
    EXPECT_EQ(NewsAddress::getTopUrl("http://n", 2, 1798020800), "http://n/nyamori/zh-tw/news.html?1798020800");
    EXPECT_EQ(NewsAddress::getTopUrl("http://n", 3, 1798020899), "http://n/nyamori/zh-cn/news.html?1798020800");
    EXPECT_EQ(NewsAddress::getTopUrl("http://n", 4, 1798020899), "http://n/nyamori/en/news.html?1798020800");
    EXPECT_EQ(NewsAddress::getTopUrl("http://n", 7, 1798020999), "http://n/nyamori/ja/news.html?1798020900");
}

TEST(NewsAddress, TheTopPageIsKnownWhateverItsQueryButNotWithout)
{
    const std::string top = "http://n/nyamori/ja/news.html?1798020800";
    // What follows the question mark may differ or be missing, but the mark itself must be there,
    // and the part before it must match exactly.
    const struct {
        const char* url;
        bool isTop;
    } cases[] = {
        {"http://n/nyamori/ja/news.html?1798020800", true},
        {"http://n/nyamori/ja/news.html?123", true},
        {"http://n/nyamori/ja/news.html?", true},
        {"http://n/nyamori/ja/news.html", false},
        {"http://n/nyamori/ja/event.html?1798020800", false},
        {"http://n/nyamori/zh-tw/news.html?1798020800", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsAddress::isSamePage(top, c.url), c.isTop) << c.url;
    // An address without a question mark is compared as a whole.
    EXPECT_TRUE(NewsAddress::isSamePage("http://n/page", "http://n/page"));
}

TEST(NewsAddress, OutsideAddressesContainOneOfThePrefixesExactly)
{
    const std::vector<std::string> prefixes = {"https://play.google.com/store/", "https://apps.apple.com/app/",
                                               "https://bit.ly/"};
    EXPECT_TRUE(NewsAddress::isOutside("https://play.google.com/store/apps/details?id=x", prefixes));
    EXPECT_TRUE(NewsAddress::isOutside("https://bit.ly/abc", prefixes));
    // The prefix may stand anywhere in the address, so a jump page that carries a store address in
    // its query counts as outside too.
    EXPECT_TRUE(NewsAddress::isOutside("http://n/jump?to=https://apps.apple.com/app/id1", prefixes));
    // Upper and lower case count as different, and so do http and https in the next check.
    EXPECT_FALSE(NewsAddress::isOutside("https://Play.google.com/store/apps", prefixes));
    EXPECT_FALSE(NewsAddress::isOutside("http://bit.ly/abc", prefixes));
    EXPECT_FALSE(NewsAddress::isOutside("anything", {""}));
}

TEST_F(NewsLayerTest, TheScreenLoadsTheTopPageOverThePanelAndKnowsItWhateverItsQuery)
{
    // Fixes the query of the address: 1798020845 is rounded down to the 1798020800 expected below.
    engine::Clock::getInstance().setFixedTime(1798020845.0);
    NewsLayer* news = show();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->getURL(), std::string(kBase) + "/nyamori/ja/news.html?1798020800");
    engine::ui::WebView* view = news->getWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), news);
    EXPECT_EQ(view->getContentSize().width, news->getChildByName("WebViewPanel")->getContentSize().width);
    EXPECT_TRUE(news->isTop(std::string(kBase) + "/nyamori/ja/news.html?1"));
    EXPECT_FALSE(news->isTop(std::string(kBase) + "/nyamori/ja/news.html"));
    // The address is worked out on each call, so a change of language shows without opening the
    // screen again.
    userData->setLanguageCode(3);
    EXPECT_EQ(news->getURL(), std::string(kBase) + "/nyamori/zh-cn/news.html?1798020800");
}

TEST_F(NewsLayerTest, AStoreLinkPlaysTheDecisionSoundOpensOutsideAndStaysOnThePage)
{
    NewsLayer* news = show();
    ASSERT_NE(news, nullptr);
    clearSounds();
    // True lets the web view go on loading. The top page loads silently, while another page of the
    // same site plays the sound and still loads inside.
    EXPECT_TRUE(news->onWebViewShouldStartLoading(news->getWebView(), news->getURL()));
    EXPECT_EQ(countEffect("decision.mp3"), 0);
    EXPECT_TRUE(news->onWebViewShouldStartLoading(news->getWebView(), std::string(kBase) + "/nyamori/ja/e1.html"));
    EXPECT_EQ(countEffect("decision.mp3"), 1);
    EXPECT_EQ(host->getCallCount("openUrl"), 0u);

    const std::string store = "https://play.google.com/store/apps/details?id=jp.example.pomeri";
    // False stops the web view, so the news page stays where it is while the host is asked to open
    // the store address.
    EXPECT_FALSE(news->onWebViewShouldStartLoading(news->getWebView(), store));
    EXPECT_EQ(countEffect("decision.mp3"), 2);
    const auto calls = host->getCallsTo("openUrl");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), store);
}

TEST_F(NewsLayerTest, ShowingTheTopPageMarksTheNewsReadAndTheMarkerNeverGoesDown)
{
    NewsLayer* news = show();
    ASSERT_NE(news, nullptr);
    // Version 5 is the newest news and 3 the last one read. Finishing another page leaves the
    // marker at 3; finishing the top page lifts it to 5.
    gameData->setNewsVersion(5);
    userData->setNewsVersion(3);
    news->onWebViewDidFinishLoading(news->getWebView(), std::string(kBase) + "/nyamori/ja/e1.html");
    EXPECT_EQ(userData->getNewsVersion(), 3);
    news->onWebViewDidFinishLoading(news->getWebView(), news->getURL());
    EXPECT_EQ(userData->getNewsVersion(), 5);

    // A marker already above the newest version must stay, so the 5 does not replace the 7.
    userData->setNewsVersion(7);
    news->onWebViewDidFinishLoading(news->getWebView(), news->getURL());
    EXPECT_EQ(userData->getNewsVersion(), 7);
    news->onWebViewDidFailLoading(news->getWebView(), news->getURL());
    EXPECT_EQ(userData->getNewsVersion(), 7);
}

TEST_F(NewsLayerTest, BackTwiceOnTheFirstPageClosesOnceWithOneCallback)
{
    NewsLayer* news = show();
    ASSERT_NE(news, nullptr);
    clearSounds();
    engine::Node* back = news->getChildByName("BackButton");
    ASSERT_NE(back, nullptr);
    tap(centreOf(back));
    // The screen is still in the scene while it closes, so the button can be hit again. This
    // second tap must neither play the sound nor call back.
    tap(centreOf(back));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(countEffect("return.mp3"), 1);
    // The callback comes with the first tap, before the screen is gone. Whoever handles it must
    // expect the screen to be in the scene for a moment longer.
    EXPECT_NE(scene->getChildByName("NewsPop"), nullptr);
    stepSeconds(0.25);
    EXPECT_EQ(scene->getChildByName("NewsPop"), nullptr);
    EXPECT_EQ(closed, 1);
}

} // namespace
