#pragma once

#include "engine/net/CallbackGuard.h"
#include "engine/ui/HtmlDocument.h"
#include "engine/ui/Layout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

namespace engine::ui {

class ScrollView;
class Text;

// An in-game browser panel: loads pages over HTTP (HttpClient) and shows them readably in its
// area — the title on top, then the text (headings, paragraphs, list items) and the links as
// tappable lines, in a vertical scroll view. A tapped link is followed; goBack() returns to the
// page before. Only http and https addresses are loaded; redirects (up to 5) are followed, each
// asked of the should-start handler like any navigation.
//
// The owner's handlers run on the main thread: should-start-loading before every navigation
// (returning false refuses it: nothing is requested and the page stays), did-finish-loading
// once a page is shown, did-fail-loading when it could not be loaded (no connection, an answer
// other than 2xx, a page that is not text, an address that is not http or https); the page shown
// stays as it was. A navigation started while another is loading replaces it (the earlier
// answer is dropped). Answers that come after the view has been destroyed are dropped.
//
// With scales-page-to-fit the page is laid out for a 640-point-wide screen and scaled to the
// view's width; otherwise it is laid out at the view's own width. Main thread only.
class WebView : public Layout {
public:
    using ShouldStartLoadingCallback = std::function<bool(WebView* sender, const std::string& url)>;
    using LoadingCallback = std::function<void(WebView* sender, const std::string& url)>;

    // The width a page is laid out for when it scales to fit (points).
    static constexpr float kPageWidth = 640.0f;
    static constexpr int kMaxRedirects = 5;

    static WebView* create();
    bool init() override;
    ~WebView() override;

    void setOnShouldStartLoading(ShouldStartLoadingCallback callback) { m_shouldStart = std::move(callback); }
    void setOnDidFinishLoading(LoadingCallback callback) { m_didFinish = std::move(callback); }
    void setOnDidFailLoading(LoadingCallback callback) { m_didFail = std::move(callback); }

    // Starts a navigation to the address.
    void loadURL(const std::string& url);
    // Shows a page given as text (no request; `baseUrl` makes its links absolute).
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "");
    // Loads the page shown again.
    void reload();
    // Drops the navigation under way, if any (no handler is called).
    void stopLoading();
    bool canGoBack() const { return m_historyIndex > 0; }
    // Loads the page before the one shown; does nothing when there is none.
    void goBack();

    bool isLoading() const { return m_loading; }
    // The address of the page shown ("" before the first).
    const std::string& getUrl() const;
    const std::string& getTitle() const { return m_document.title; }
    const HtmlDocument& getDocument() const { return m_document; }

    void setScalesPageToFit(bool scales);
    bool getScalesPageToFit() const { return m_scalesPageToFit; }

    // The scroll view the page is shown in, and the tappable line of link `index` (in page
    // order; nullptr when out of range).
    ScrollView* getScrollView() const { return m_scrollView.get(); }
    Text* getLinkNode(std::size_t index) const;
    std::size_t getLinkCount() const { return m_links.size(); }

    void setContentSize(const Size& size) override;
    void cleanup() override;

private:
    enum class Navigation { New, Back, Reload };

    void navigate(const std::string& url, Navigation kind, int redirects);
    void onResponse(std::uint64_t loadId, Navigation kind, int redirects, HttpResponse* response);
    void fail(const std::string& url);
    void show(HtmlDocument document, const std::string& url, Navigation kind);
    void rebuildPage();

    RefPtr<ScrollView> m_scrollView;
    std::vector<RefPtr<Text>> m_links;
    HtmlDocument m_document;
    // Addresses of the pages shown, oldest first; the current one at m_historyIndex.
    std::vector<std::string> m_history;
    int m_historyIndex = -1;
    bool m_scalesPageToFit = false;
    bool m_loading = false;
    // Which navigation an answer belongs to; a newer navigation or stopLoading moves it on.
    std::uint64_t m_loadId = 0;

    ShouldStartLoadingCallback m_shouldStart;
    LoadingCallback m_didFinish;
    LoadingCallback m_didFail;
    // Declared last: answers bound to it are dropped once the view is gone.
    CallbackGuard m_httpGuard;
};

} // namespace engine::ui
