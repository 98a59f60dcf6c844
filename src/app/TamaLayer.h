#pragma once

#include <engine/scene/Layer.h>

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

    bool isClosing() const { return m_closing; }

private:
    bool m_closing = false;
};

} // namespace tama
