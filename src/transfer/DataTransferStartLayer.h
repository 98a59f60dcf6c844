#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>
#include <engine/net/CallbackGuard.h>
#include <engine/net/HttpRequest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
class Node;
} // namespace engine

// The upload screen ("setting/DataTransferStartLayer.csb", reader
// "DataTransferStartLayerReader"): once on stage it exports the save and uploads the archive to
// the transfer server; a successful answer stores the transfer id and key, which lock this
// device until the transfer is taken over or cancelled, and shows them to the player. Its OK
// button (once) goes back to the main scene, which shows the lock screen while a transfer is
// pending. Answers that arrive after the screen has left the stage are ignored.
//
// Nodes: "PopImageView" holding "TransferText" (the title) and "ResultText" (the message, a
// label once on stage). Main thread only.
class DataTransferStartLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void(bool)>;

    static constexpr const char* kReaderName = "DataTransferStartLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferStartLayer.csb";
    static constexpr const char* kPopupName = "PopImageView";
    static constexpr const char* kTitleName = "TransferText";
    static constexpr const char* kResultName = "ResultText";
    static constexpr const char* kLoadingName = "loading";
    // Above everything the popup holds.
    static constexpr int kLoadingZOrder = 100;
    // Between showing the loading overlay and the work (so that it is drawn first), and between
    // the OK button and the scene change (so that the sound starts).
    static constexpr float kShortDelaySeconds = 0.1f;
    // The message label's line height is its font size plus this.
    static constexpr float kResultLineSpacing = 14.0f;

    static DataTransferStartLayer* create();
    static void registerReader();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Stored, never called.
    virtual Callback getCallback() const { return m_callback; }
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    virtual void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Adds a LoadingLayer named "loading" unless one is there.
    virtual void showLoading();
    // Removes the child named "loading", if any.
    virtual void hideLoading();
    // Sets the text of "ResultText" inside "PopImageView".
    virtual void showResult(const std::string& text);
    virtual void onPositiveClick(engine::Ref* sender);

    // The message shown ("ResultText"'s string).
    std::string getResultText();
    bool isLoading() const;

protected:
    engine::Node* findInPopup(const std::string& name);
    // "TransferText" shows text 34; "ResultText" becomes a black label with its line height.
    void setUpTexts();
    // Runs `work` on this layer after the short delay (dropped with the layer).
    void runAfter(float seconds, std::function<void()> work);
    // Sends one request whose answer comes to onHttpRequestCompleted while the layer is on stage.
    void sendRequest(engine::HttpRequest::Type type, const std::string& url, const std::string& tag, std::vector<char> body);

private:
    // Exports the save and sends the Upload request, or shows why it could not.
    void upload();

    Callback m_callback;
    bool m_positiveClicked = false;
    // Answers bound to it are dropped once revoked (when the layer leaves the stage).
    engine::CallbackGuard m_httpGuard;
};
