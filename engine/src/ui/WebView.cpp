/*
 * Loads a page over HTTP or takes it as a string, and shows it as a column of Text nodes inside a
 * scroll view. navigate asks the start callback and sends the request; onResponse then follows a
 * redirect through navigate, hands a parsed document to show, or calls fail. show updates the
 * history and has rebuildPage make the lines anew from m_document. The history changes only when a
 * document is shown, so a failed load leaves the current page and address in place. stopLoading
 * raises m_loadId, which marks answers to earlier requests as stale.
 */
#include "engine/ui/WebView.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace engine::ui {

namespace {

constexpr float kMargin = 24.0f;
constexpr float kBlockGap = 14.0f;
constexpr float kTitleSize = 34.0f;
constexpr float kTextSize = 24.0f;
// Indexed by heading level minus one; levels 5 and 6 are as large as body text.
constexpr float kHeadingSizes[6] = {32.0f, 30.0f, 28.0f, 26.0f, 24.0f, 24.0f};
const Color4B kTitleColor(20, 20, 20, 255);
const Color4B kTextColor(40, 40, 40, 255);
const Color4B kLinkColor(0, 90, 200, 255);
const Color3B kPageColor(255, 255, 255);

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of the last header of that name in a raw header block ("" when absent). The last,
// because the block of an answer after a "100 Continue" holds both.
std::string headerValue(const std::string& headers, const std::string& headerName)
{
    // With the colon included and the match made at the start of the line, "Location" does not
    // match a "Content-Location:" line.
    const std::string wanted = lowerCase(headerName) + ":";
    std::string found;
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos)
            end = headers.size();
        std::string line = headers.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lowerCase(line.substr(0, wanted.size())) == wanted) {
            std::string value = line.substr(wanted.size());
            // Blanks before the value are skipped, and a value of blanks alone counts as empty.
            const std::size_t first = value.find_first_not_of(" \t");
            found = first == std::string::npos ? "" : value.substr(first);
        }
        start = end + 1;
    }
    return found;
}

} // namespace

WebView* WebView::create()
{
    return createObject<WebView>();
}

bool WebView::init()
{
    if (!Layout::init())
        return false;
    setBackgroundColorType(BackgroundColorType::Solid);
    setBackgroundColor(kPageColor);
    setClippingEnabled(true);
    m_scrollView = ScrollView::create();
    m_scrollView->setScrollBarEnabled(true);
    // The qualified call goes straight to Node's version, past any override in the classes
    // between.
    Node::addChild(m_scrollView);
    return true;
}

WebView::~WebView() = default;

const std::string& WebView::getUrl() const
{
    // Gives the returned reference something lasting to refer to while the history is empty.
    static const std::string kNone;
    return m_historyIndex >= 0 ? m_history[static_cast<std::size_t>(m_historyIndex)] : kNone;
}

// Links are numbered from 0 in page order. rebuildPage clears the list, so a pointer from here
// should not be kept across a new page, a resize or a change of scaling.
Text* WebView::getLinkNode(std::size_t index) const
{
    return index < m_links.size() ? m_links[index].get() : nullptr;
}

void WebView::setContentSize(const Size& size)
{
    Layout::setContentSize(size);
    // The scroll view does not exist until init has made it, so an earlier size is only passed to
    // the base.
    if (m_scrollView) {
        m_scrollView->setContentSize(size);
        rebuildPage();
    }
}

void WebView::setScalesPageToFit(bool scales)
{
    if (scales == m_scalesPageToFit)
        return;
    m_scalesPageToFit = scales;
    rebuildPage();
}

void WebView::cleanup()
{
    // Off the stage for good: late answers are dropped.
    stopLoading();
    Layout::cleanup();
}

void WebView::loadURL(const std::string& url)
{
    navigate(url, Navigation::New, 0);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    // Stops a request under way, whose answer would otherwise replace this page later.
    stopLoading();
    // The base address becomes the history entry; if it is empty, reload does nothing.
    show(HtmlDocument::parse(html, baseUrl), baseUrl, Navigation::New);
}

void WebView::reload()
{
    if (m_historyIndex >= 0 && !getUrl().empty())
        navigate(getUrl(), Navigation::Reload, 0);
}

void WebView::goBack()
{
    if (canGoBack())
        navigate(m_history[static_cast<std::size_t>(m_historyIndex - 1)], Navigation::Back, 0);
}

void WebView::stopLoading()
{
    // Late answers are stopped twice: onResponse compares this number, and the guard handed to the
    // request is revoked.
    ++m_loadId;
    m_loading = false;
    m_httpGuard.revoke();
}

void WebView::navigate(const std::string& url, Navigation kind, int redirects)
{
    // The callbacks reached from here may release the view, so it is held until the method
    // returns.
    RefPtr<WebView> keep(this);
    if (m_shouldStart) {
        ShouldStartLoadingCallback shouldStart = m_shouldStart;
        // Refusing a fresh navigation returns before stopLoading, so a load already under way
        // continues.
        if (!shouldStart(this, url)) {
            // A refused redirect ends the navigation it belonged to.
            if (redirects > 0)
                stopLoading();
            return;
        }
    }
    // Has to come before loadId is taken below; the other way round, the request's own answer
    // would look stale.
    stopLoading();
    if (!isWebUrl(url)) {
        log("WebView: not loading \"%s\" (only http and https addresses are)", url.c_str());
        fail(url);
        return;
    }
    m_loading = true;
    const std::uint64_t loadId = m_loadId;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::Get);
    request->setHeaders({"Accept: text/html, text/plain;q=0.9"});
    request->setResponseCallback(
        [this, loadId, kind, redirects](HttpClient*, HttpResponse* response) {
            onResponse(loadId, kind, redirects, response);
        },
        m_httpGuard);
    HttpClient::getInstance().send(request);
}

void WebView::onResponse(std::uint64_t loadId, Navigation kind, int redirects, HttpResponse* response)
{
    if (loadId != m_loadId)
        return;
    RefPtr<WebView> keep(this);
    const std::string url = response->getHttpRequest()->getUrl();
    const long status = response->getResponseCode();
    // Cleared before any callback runs, so callbacks find the view no longer loading, unless a
    // redirect starts the next request.
    m_loading = false;

    if (status >= 300 && status < 400) {
        const std::string location = headerValue(response->getResponseHeader(), "Location");
        // Location may be relative, so it is resolved against the address that answered.
        const std::string next = location.empty() ? "" : resolveUrl(url, location);
        // The count starts at 0, so kMaxRedirects redirects are followed and the next one fails.
        if (next.empty() || redirects >= kMaxRedirects) {
            log("WebView: %s answered %ld without a usable address to go on to", url.c_str(), status);
            fail(url);
            return;
        }
        // Each hop passes through navigate, so the start callback is asked about the new address
        // and isWebUrl checks it too.
        navigate(next, kind, redirects + 1);
        return;
    }
    if (!response->isSucceeded()) {
        log("WebView: %s could not be loaded (status %ld%s%s)", url.c_str(), status,
            response->getErrorText().empty() ? "" : ": ", response->getErrorText().c_str());
        fail(url);
        return;
    }
    const std::string type = lowerCase(headerValue(response->getResponseHeader(), "Content-Type"));
    const std::vector<char>& body = response->getResponseData();
    // A view into the response's own bytes, valid only while the response keeps them.
    const std::string_view text(body.data(), body.size());
    // rfind at position 0 tests for a prefix, so "text/html; charset=utf-8" matches. An answer
    // without a Content-Type is treated as HTML.
    if (type.empty() || type.rfind("text/html", 0) == 0 || type.rfind("application/xhtml", 0) == 0) {
        show(HtmlDocument::parse(text, url), url, kind);
    } else if (type.rfind("text/", 0) == 0) {
        show(HtmlDocument::fromPlainText(text), url, kind);
    } else {
        log("WebView: %s is %s, not a page to show", url.c_str(), type.c_str());
        fail(url);
    }
}

void WebView::fail(const std::string& url)
{
    if (m_didFail) {
        LoadingCallback didFail = m_didFail;
        didFail(this, url);
    }
}

void WebView::show(HtmlDocument document, const std::string& url, Navigation kind)
{
    RefPtr<WebView> keep(this);
    m_document = std::move(document);
    switch (kind) {
    case Navigation::New:
        // Drops the entries after the current one. With a, b, c and index 1, loading d leaves a,
        // b, d and index 2; with an empty history the index is -1 and the new size is 0.
        m_history.resize(static_cast<std::size_t>(m_historyIndex + 1));
        m_history.push_back(url);
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
        break;
    case Navigation::Back:
        --m_historyIndex;
        // The address is written again because a redirect may have led somewhere other than the
        // stored one.
        m_history[static_cast<std::size_t>(m_historyIndex)] = url;
        break;
    case Navigation::Reload:
        m_history[static_cast<std::size_t>(m_historyIndex)] = url;
        break;
    }
    // Done before the callback, so a listener already finds the new lines and links.
    rebuildPage();
    if (m_didFinish) {
        LoadingCallback didFinish = m_didFinish;
        didFinish(this, url);
    }
}

void WebView::rebuildPage()
{
    if (!m_scrollView)
        return;
    Layout* inner = m_scrollView->getInnerContainer();
    inner->removeAllChildren();
    m_links.clear();

    const Size& view = getContentSize();
    // When fitting, lines are laid out for a page kPageWidth wide and the whole page node is
    // scaled to the view. A view without width keeps scale 1.
    const float scale = m_scalesPageToFit && view.width > 0.0f ? view.width / kPageWidth : 1.0f;
    const float pageWidth = m_scalesPageToFit ? kPageWidth : view.width;
    // Never below 1: an unscaled view 40 wide would otherwise give 40 - 48 = -8.
    const float textWidth = std::max(1.0f, pageWidth - 2.0f * kMargin);

    // Lines are made top down at y = 0 and below, then moved up once the height is known.
    Node* page = Node::create();
    page->setScale(scale);
    std::vector<Node*> lines;
    float y = -kMargin;
    auto addLine = [&](const std::string& string, float fontSize, const Color4B& color, float indent) -> Text* {
        Text* text = Text::create(string, "", fontSize);
        text->setTextAreaSize(Size(textWidth - indent, 0.0f));
        text->setTextColor(color);
        // The anchor is the top left corner, so y marks the top of the line and the text hangs
        // down from it.
        text->setAnchorPoint(Vec2(0.0f, 1.0f));
        text->setPosition(kMargin + indent, y);
        y -= text->getContentSize().height + kBlockGap;
        page->addChild(text);
        return text;
    };
    if (!m_document.title.empty())
        addLine(m_document.title, kTitleSize, kTitleColor, 0.0f);
    for (const HtmlDocument::Block& block : m_document.blocks) {
        switch (block.kind) {
        case HtmlDocument::Block::Kind::Heading:
            // The title already shows a heading that stands in for it.
            if (&block == &m_document.blocks.front() && block.text == m_document.title)
                break;
            // The clamp keeps odd levels inside the table: 0 uses the first size and 9 the last.
            addLine(block.text, kHeadingSizes[std::clamp(block.level, 1, 6) - 1], kTitleColor, 0.0f);
            break;
        case HtmlDocument::Block::Kind::Paragraph:
            addLine(block.text, kTextSize, kTextColor, 0.0f);
            break;
        case HtmlDocument::Block::Kind::ListItem:
            addLine("• " + block.text, kTextSize, kTextColor, 16.0f);
            break;
        case HtmlDocument::Block::Kind::Link: {
            Text* link = addLine("› " + block.text, kTextSize, kLinkColor, 0.0f);
            // The number is taken before the link joins m_links, so "link0" is the node
            // getLinkNode(0) returns.
            link->setName("link" + std::to_string(m_links.size()));
            link->setUserData(block.href);
            link->setTouchEnabled(true);
            // The handler needs its own copy, because the block belongs to m_document, which the
            // next page replaces.
            const std::string href = block.href;
            // The link is inside this view, which keeps it alive: a raw `this` is safe.
            link->addClickEventListener([this, href](Ref*) {
                // A link without an address is reported through the failure callback, and no load
                // is started.
                if (href.empty())
                    fail(href);
                else
                    loadURL(href);
            });
            m_links.emplace_back(link);
            break;
        }
        }
    }
    const float height = (-y + kMargin - kBlockGap) * scale;
    m_scrollView->setInnerContainerSize(Size(view.width, height));
    // Lifts the lines, which lie below y = 0, into the container. A page 88 high in a view 300
    // high is placed at 300, so it starts at the top and not at the bottom.
    page->setPosition(0.0f, std::max(height, view.height));
    inner->addChild(page);
    // Any rebuild, including one caused by a resize, returns the reader to the top.
    m_scrollView->jumpToTop();
}

} // namespace engine::ui
