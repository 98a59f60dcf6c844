#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

namespace engine {
class Label;
} // namespace engine

// A message with a close button ("common/AlertLayer.csb"): "MessageText" shows the message,
// "Panel" dims the screen behind it. Closing plays "return.mp3", removes the popup 0.1 s later
// and calls the close callback (when set) at once. Main thread only.
class AlertLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "AlertLayerReader";
    static constexpr const char* kLayoutName = "common/AlertLayer.csb";
    static constexpr float kLineHeight = 40.0f;
    // Longer messages (in bytes) get 80 % of the font size and line height.
    static constexpr size_t kLongMessageBytes = 330;

    static AlertLayer* create();
    // Registers the readers of both dialogs.
    static void registerReaders();
    // Loads the alert, adds it to the parent at the z-order and shows the message.
    static AlertLayer* show(engine::Node* parent, const std::string& message, int zOrder = kPopupZOrder,
                            bool transparentBackdrop = false);

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void showMessage(const std::string& message, bool transparentBackdrop);
    std::function<void()> getCloseCallback() const { return m_closeCallback; }
    void setCloseCallback(std::function<void()> callback) { m_closeCallback = std::move(callback); }
    void close(engine::Ref* sender);

    const std::string& getMessage() const { return m_message; }

protected:
    engine::Label* messageLabel();

private:
    std::function<void()> m_closeCallback;
    std::string m_message;
    // Made in the place of the layout's "MessageText" and kept by its parent in this layer.
    engine::Label* m_label = nullptr;
};
