/*
 * Shows the news page in a web view laid over a panel of the layout and removes itself when
 * closed. onEnter creates the view once and starts the top page; from there the view's callbacks
 * drive the layer: an address is checked before it loads, and a finished top page records the news
 * version. getURL depends on the clock, yet isTop can build it anew at each check because the
 * comparison leaves out the query.
 */
#include "daily/NewsLayer.h"

#include "app/Audio.h"
#include "app/NativeUtility.h"
#include "daily/NewsAddress.h"
#include "data/GameData.h"
#include "protocol/Settings.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Clock.h>
#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/WebView.h>

namespace {

engine::Node* makeLayer()
{
    return NewsLayer::create();
}

} // namespace

NewsLayer* NewsLayer::create()
{
    return engine::createObject<NewsLayer>();
}

void NewsLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

NewsLayer* NewsLayer::createFromLayout()
{
    registerReader();
    engine::Node* node = engine::LayoutLoader::getInstance().createNode(kLayoutName);
    auto* layer = dynamic_cast<NewsLayer*>(node);
    // Logged only when the layout loaded with another root; a failed load gives null without a
    // message here.
    if (!layer && node)
        engine::log("news: %s has no NewsLayer at its root", kLayoutName);
    return layer;
}

engine::ui::Widget::ClickCallback NewsLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "goBack")
        return [this](engine::Ref* sender) { goBack(sender); };
    return {};
}

void NewsLayer::onEnter()
{
    engine::Layer::onEnter();
    // Entering again keeps the existing view and the page it shows.
    if (m_webView)
        return;
    engine::Node* panel = getChildByName("WebViewPanel");
    if (!panel) {
        engine::log("news: the layout has no WebViewPanel; nothing to show the page in");
        return;
    }
    engine::ui::WebView* webView = engine::ui::WebView::create();
    webView->setName(kWebViewName);
    webView->setAnchorPoint(panel->getAnchorPoint());
    webView->setPosition(panel->getPosition());
    webView->setContentSize(panel->getContentSize());
    webView->setScalesPageToFit(true);
    // The handlers are set before loadURL, so the first load passes through them too.
    webView->setOnShouldStartLoading(
        [this](engine::ui::WebView* view, const std::string& url) { return onWebViewShouldStartLoading(view, url); });
    webView->setOnDidFinishLoading(
        [this](engine::ui::WebView* view, const std::string& url) { onWebViewDidFinishLoading(view, url); });
    webView->setOnDidFailLoading(
        [this](engine::ui::WebView* view, const std::string& url) { onWebViewDidFailLoading(view, url); });
    // Above the panel, below the back button that the layout draws over the page.
    addChild(webView, panel->getLocalZOrder());
    m_webView = webView;
    webView->loadURL(getURL());
}

std::string NewsLayer::getURL()
{
    return NewsAddress::getTopUrl(tama::Settings::getInstance().getNewsPageUrl(),
                                  tama::UserData::getInstance()->getLanguageCode(),
                                  static_cast<long>(engine::Clock::getInstance().now()));
}

bool NewsLayer::isTop(const std::string& url)
{
    return NewsAddress::isSamePage(getURL(), url);
}

bool NewsLayer::isOutsideUrl(const std::string& url)
{
    return NewsAddress::isOutside(url, tama::Settings::getInstance().getOutsideUrlPrefixes());
}

bool NewsLayer::onWebViewShouldStartLoading(engine::ui::WebView* /*webView*/, const std::string& url)
{
    // The top page loads without a sound; any other address plays the decision sound, including
    // one that opens outside.
    if (!isTop(url))
        tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    if (isOutsideUrl(url)) {
        tama::NativeUtility::openUrl(url.c_str());
        // Returning false keeps the view on its page while the platform opens the address.
        return false;
    }
    return true;
}

void NewsLayer::onWebViewDidFinishLoading(engine::ui::WebView* /*webView*/, const std::string& url)
{
    if (!isTop(url))
        return;
    tama::UserData* userData = tama::UserData::getInstance();
    const int current = tama::GameData::getInstance()->getNewsVersion();
    // The saved version only rises: 5 with a current 7 becomes 7, while 7 with a current 5 stays.
    if (userData->getNewsVersion() < current)
        userData->setNewsVersion(current);
}

void NewsLayer::onWebViewDidFailLoading(engine::ui::WebView* /*webView*/, const std::string& /*url*/)
{
    // The page shows what it shows; the back button still closes the screen.
}

void NewsLayer::goBack(engine::Ref* /*sender*/)
{
    // The button first steps back through the visited pages; the layer closes only when no history
    // is left.
    if (m_webView && m_webView->canGoBack()) {
        m_webView->goBack();
        tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
        return;
    }
    // During the delay before removal further taps end here, so the callback runs once.
    if (m_closing)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    m_closing = true;
    // A copy is called, so the running function stays alive even if it replaces m_callback.
    if (std::function<void()> callback = m_callback)
        callback();
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelaySeconds), engine::RemoveSelf::create()));
}
