/*
 * Tests the web view through real page loads and simulated touches. A navigation first asks the
 * owner's callback; if allowed it is fetched through the HTTP client, and it ends in either the
 * finished or the failed callback. The fixture logs the URLs from these three callbacks in
 * vectors, and the tests compare those logs with the title, URL and history the view reports.
 * Answers need director steps to arrive, so tests pump after each load, and also pump for a while
 * when they want to show that nothing happens.
 */
#include "LoopbackServer.h"

#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;
using nettest::pumpUntil;

namespace {

// Each part serves a check: the run of spaces must collapse to one, the script text must not be
// shown, and the links are a relative address (index 0) and one that is not HTTP (index 1).
const char* const kIndex = R"(<html><head><title>Cat news</title></head><body>
<h1>News</h1><p>The cats are   fishing.</p>
<a href="second.html">Second page</a>
<a href="mailto:cats@example.com">Write to us</a>
<script>document.write("never shown")</script></body></html>)";

const char* const kSecond = R"(<html><head><title>Second</title></head><body>
<p>More fish.</p><a href="/index.html">Back home</a></body></html>)";

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);

        httplib::Server& http = server.server();
        // Builds a handler for one page. The html pointer is captured by value and points at a
        // constant that lives as long as the program, so it stays valid on the server's threads.
        auto page = [this](const char* html) {
            return [this, html](const httplib::Request& request, httplib::Response& response) {
                ++hits;
                lastPath = request.path;
                response.set_content(html, "text/html; charset=utf-8");
            };
        };
        http.Get("/index.html", page(kIndex));
        http.Get("/second.html", page(kSecond));
        http.Get("/plain.txt", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("line one\nline two\n", "text/plain");
        });
        http.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/second.html");
        });
        // Redirects to itself without end, so a load finishes only if the view limits how many
        // redirects it follows.
        http.Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<p>not here</p>", "text/html");
        });
        // Six bytes, given by length, with an image content type: a successful response that is
        // not a page.
        http.Get("/binary", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string("\x89PNG\r\n", 6), "image/png");
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            server.holdUntilReleased();
            response.set_content("<title>Slow</title>", "text/html");
        });
        ASSERT_TRUE(server.start());

        view = WebView::create();
        view->setContentSize(Size(400, 600));
        // Plays the owner's veto: any URL containing "refused" is turned down, and everything
        // asked is logged first, whatever the answer.
        view->setOnShouldStartLoading([this](WebView*, const std::string& url) {
            asked.push_back(url);
            return url.find("refused") == std::string::npos;
        });
        view->setOnDidFinishLoading([this](WebView*, const std::string& url) { finished.push_back(url); });
        view->setOnDidFailLoading([this](WebView*, const std::string& url) { failed.push_back(url); });
        scene->addChild(view);
    }

    // Shutdown drops requests still pending before the director is reset, so no answer is
    // delivered while the scene is being taken down.
    void TearDown() override
    {
        server.release();
        HttpClient::getInstance().shutdown();
        Director::getInstance().reset();
    }

    // Returns true when the load ends either way, so callers must check which log grew. The count
    // is taken before loadURL() because some failures are reported inside that call. With one page
    // finished, before is 1 and a 404 raises the sum to 2.
    bool load(const std::string& path)
    {
        const std::size_t before = finished.size() + failed.size();
        view->loadURL(server.url(path));
        return pumpUntil([&] { return finished.size() + failed.size() > before; });
    }

    // Both events share touch id 0 and one point, so they read as a tap and not a drag. A link's
    // navigation begins inside this call, before any step.
    void tapNode(Node* node)
    {
        // The middle of the node, in the world.
        const Size& size = node->getContentSize();
        const Vec2 at = node->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
        EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
        dispatcher.dispatchTouch(EventTouch::EventCode::Began, 0, at);
        dispatcher.dispatchTouch(EventTouch::EventCode::Ended, 0, at);
    }

    nettest::LoopbackServer server;
    // Atomic because handlers add to it on server threads while the test reads it. Only the two
    // HTML pages built by page() count.
    std::atomic<int> hits{0};
    std::string lastPath;
    Scene* scene = nullptr;
    // A plain pointer: the scene's reference keeps the view alive, so it must not be used once the
    // view has left the scene and been released.
    WebView* view = nullptr;
    std::vector<std::string> asked;
    std::vector<std::string> finished;
    std::vector<std::string> failed;
};

TEST_F(WebViewTest, ShowsThePageTitleTextAndLinks)
{
    ASSERT_TRUE(load("/index.html"));
    EXPECT_EQ(asked, (std::vector<std::string>{server.url("/index.html")}));
    EXPECT_EQ(finished, (std::vector<std::string>{server.url("/index.html")}));
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->getUrl(), server.url("/index.html"));
    EXPECT_EQ(view->getTitle(), "Cat news");
    ASSERT_EQ(view->getLinkCount(), 2u);
    EXPECT_EQ(view->getLinkNode(0)->getString(), "› Second page");
    // The link node carries the absolute address: "second.html" resolved against /index.html.
    EXPECT_EQ(view->getLinkNode(0)->getUserData(), server.url("/second.html"));

    // The texts are on the page, top down; the script is not.
    std::vector<std::string> shown;
    Node* page = view->getScrollView()->getInnerContainer()->getChildren().front().get();
    // Starts above any real position so the first text passes. Y grows upwards, so each later text
    // must have a smaller value.
    float lastY = 1e9f;
    for (const RefPtr<Node>& child : page->getChildren()) {
        auto* text = dynamic_cast<Text*>(child.get());
        ASSERT_NE(text, nullptr);
        shown.push_back(text->getString());
        EXPECT_LT(text->getPositionY(), lastY);
        lastY = text->getPositionY();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Cat news", "News", "The cats are fishing.", "› Second page",
                                               "› Write to us"}));
}

TEST_F(WebViewTest, ATappedLinkIsFollowedAndGoBackReturns)
{
    ASSERT_TRUE(load("/index.html"));
    EXPECT_FALSE(view->canGoBack());
    tapNode(view->getLinkNode(0));
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(pumpUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(view->getTitle(), "Second");
    EXPECT_EQ(asked.back(), server.url("/second.html"));
    EXPECT_TRUE(view->canGoBack());

    // Going back reports its own finish, which makes the third entry, and uses up the history
    // entry, so canGoBack() is false again.
    view->goBack();
    ASSERT_TRUE(pumpUntil([&] { return finished.size() == 3; }));
    EXPECT_EQ(view->getTitle(), "Cat news");
    EXPECT_EQ(view->getUrl(), server.url("/index.html"));
    EXPECT_FALSE(view->canGoBack());
}

TEST_F(WebViewTest, TheOwnerMayRefuseANavigation)
{
    ASSERT_TRUE(load("/index.html"));
    const int before = hits;
    view->loadURL(server.url("/refused.html"));
    EXPECT_FALSE(view->isLoading());
    // The condition never holds, so this simply runs 20 steps to give an unwanted load time to
    // show itself.
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(hits, before) << "nothing was requested";
    // A veto is neither a finish nor a failure; the single entry comes from the first load.
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(view->getTitle(), "Cat news");
}

struct FailingLoad {
    const char* name;
    const char* path;
};

class WebViewFailureTest : public WebViewTest, public ::testing::WithParamInterface<FailingLoad> {};

// A failed load leaves no trace on the view beyond the callback: title and URL stay with the page
// on show, and no history entry is added. Exactly one failure is reported, even after a chain of
// redirects.
TEST_P(WebViewFailureTest, ReportsTheFailureAndKeepsThePageShown)
{
    ASSERT_TRUE(load("/index.html"));
    ASSERT_TRUE(load(GetParam().path));
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(view->getTitle(), "Cat news");
    EXPECT_EQ(view->getUrl(), server.url("/index.html"));
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(view->canGoBack());
}

INSTANTIATE_TEST_SUITE_P(Loads, WebViewFailureTest,
                         ::testing::Values(FailingLoad{"NotFound", "/missing"}, FailingLoad{"NotAPage", "/binary"},
                                           FailingLoad{"EndlessRedirects", "/loop"}),
                         [](const ::testing::TestParamInfo<FailingLoad>& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, ARefusedConnectionAndAddressesThatAreNotHttpFail)
{
    nettest::RefusingPort refusing;
    view->loadURL(refusing.url("/index.html"));
    ASSERT_TRUE(pumpUntil([&] { return !failed.empty(); }));
    EXPECT_EQ(failed.back(), refusing.url("/index.html"));

    ASSERT_TRUE(load("/index.html"));
    // No pumping follows: addresses that are not HTTP fail within the call itself. The three
    // failures counted below are the refused connection, this link and the file URL.
    tapNode(view->getLinkNode(1)); // mailto:
    EXPECT_EQ(asked.back(), "mailto:cats@example.com") << "the owner is asked first (it may hand it on)";
    EXPECT_EQ(failed.back(), "mailto:cats@example.com");
    view->loadURL("file:///etc/passwd");
    EXPECT_EQ(failed.back(), "file:///etc/passwd");
    EXPECT_EQ(failed.size(), 3u);
    EXPECT_EQ(view->getTitle(), "Cat news");
}

// The owner is asked again for the redirect's target, so a veto can apply there too, while only
// the final address is reported as finished and kept as the URL.
TEST_F(WebViewTest, RedirectsAreFollowedAndAskedAbout)
{
    ASSERT_TRUE(load("/redirect"));
    EXPECT_EQ(asked, (std::vector<std::string>{server.url("/redirect"), server.url("/second.html")}));
    EXPECT_EQ(finished, (std::vector<std::string>{server.url("/second.html")}));
    EXPECT_EQ(view->getUrl(), server.url("/second.html"));
}

TEST_F(WebViewTest, APlainTextPageShowsItsLines)
{
    ASSERT_TRUE(load("/plain.txt"));
    // One block per line; the line feed at the end of the text does not add an empty third block.
    ASSERT_EQ(view->getDocument().blocks.size(), 2u);
    EXPECT_EQ(view->getDocument().blocks[1].text, "line two");
}

TEST_F(WebViewTest, ANewerNavigationReplacesOneStillLoading)
{
    view->loadURL(server.url("/slow"));
    // Makes sure the first navigation has reached the server before the second replaces it.
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(load("/index.html"));
    server.release();
    // Thirty steps after the release leave time for the stale answer, which must neither be
    // reported nor change the page.
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(finished, (std::vector<std::string>{server.url("/index.html")}));
    EXPECT_EQ(view->getTitle(), "Cat news");
}

TEST_F(WebViewTest, AnAnswerAfterTheViewHasGoneIsDropped)
{
    view->loadURL(server.url("/slow"));
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 1; }));
    // Gone without a cleanup (the guard alone must drop the answer): the last reference goes
    // with the next autorelease drain.
    view->removeFromParentAndCleanup(false);
    // Cleared because the step below may free the view.
    view = nullptr;
    Director::getInstance().step(1.0f / 60.0f);
    server.release();
    // Once nothing is pending the answer has been handled, so the empty logs mean it was dropped
    // and not merely late.
    ASSERT_TRUE(pumpUntil([] { return HttpClient::getInstance().getPendingCount() == 0; }));
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(failed.empty());
}

TEST_F(WebViewTest, ScaledToFitThePageIsLaidOutForAPhoneScreen)
{
    // Needs no server and no step: the page is built inside the call, and the address given is the
    // one reported as finished.
    view->loadHTMLString("<p>Fish</p>", "http://local.example/");
    Node* page = view->getScrollView()->getInnerContainer()->getChildren().front().get();
    EXPECT_FLOAT_EQ(page->getScale(), 1.0f);
    view->setScalesPageToFit(true);
    // Fetched again because changing the setting may lay out a new page node, leaving the earlier
    // pointer stale.
    page = view->getScrollView()->getInnerContainer()->getChildren().front().get();
    // The scale is the view's width, 400 from SetUp, over the fixed layout width. The new layout
    // does not report a second finish.
    EXPECT_FLOAT_EQ(page->getScale(), 400.0f / WebView::kPageWidth);
    EXPECT_EQ(finished, (std::vector<std::string>{"http://local.example/"}));
}

} // namespace
