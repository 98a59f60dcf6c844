#pragma once

#include <engine/scene/Layer.h>

#include <string>

class AlertLayer;

namespace tama {

// The base of popups: a delayed self-removal that a second tap cannot start twice. Main thread
// only.
class TamaLayer : public engine::Layer {
public:
    static constexpr float kCloseDelaySeconds = 0.1f;
    static constexpr const char* kAlertName = "AlertPop";
    static constexpr int kPopupZOrder = 6;

    static TamaLayer* create();

    // Unless already closing: sets the closing flag, waits 0.1 s, then removes the layer from
    // its parent (with clean-up).
    virtual void delayClose();

    // Builds the alert "common/AlertLayer.csb", names it "AlertPop", adds it to the running scene
    // at z-order 6 and shows the message, over a transparent backdrop when asked or when this
    // layer already holds a child named "AlertPop". The alert (kept by the scene), or nullptr
    // when there is no running scene or the layout cannot be built.
    virtual AlertLayer* showAlert(const std::string& message, bool transparentBackdrop);

    bool isClosing() const { return m_closing; }

private:
    bool m_closing = false;
};

} // namespace tama
