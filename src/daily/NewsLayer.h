#pragma once

#include <engine/core/Ref.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <string>

namespace engine::ui {
class WebView;
} // namespace engine::ui

// The news screen ("main/NewsLayer.csb", reader "NewsLayerReader"): the news top page of the
// player's language in a web view over the layout's "WebViewPanel". Links into the app stores
// and the link shortener (the settings' outside prefixes) go to the host's browser and the page
// stays; showing the top page marks the current news as read (the saved marker never goes
// down). The "goBack" button goes back a page, or on the first page closes the screen: the
// callback runs once and the layer leaves 0.2 s later. Subclasses show another page by
// overriding getURL() alone. Main thread only.
class NewsLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "NewsLayerReader";
    static constexpr const char* kLayoutName = "main/NewsLayer.csb";
    static constexpr const char* kWebViewName = "WebView";
    static constexpr float kCloseDelaySeconds = 0.2f;

    static NewsLayer* create();
    static void registerReader();
    // Registers the reader and loads the layout; nullptr when it does not load.
    static NewsLayer* createFromLayout();

    void onEnter() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual std::function<void()> getCallback() const { return m_callback; }
    virtual void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    // The top page: the news page server, the language's path and the device time rounded
    // down to 100 s.
    virtual std::string getURL();
    virtual void goBack(engine::Ref* sender);
    // Whether url is the top page, whatever its query.
    virtual bool isTop(const std::string& url);
    virtual bool isOutsideUrl(const std::string& url);

    bool onWebViewShouldStartLoading(engine::ui::WebView* webView, const std::string& url);
    void onWebViewDidFinishLoading(engine::ui::WebView* webView, const std::string& url);
    void onWebViewDidFailLoading(engine::ui::WebView* webView, const std::string& url);

    engine::ui::WebView* getWebView() const { return m_webView; }
    bool isClosing() const { return m_closing; }

private:
    std::function<void()> m_callback;
    bool m_closing = false;
    // A child of this layer (kept by it), made on the first entry.
    engine::ui::WebView* m_webView = nullptr;
};
