#pragma once

#include "app/AlertLayer.h"

// A message with a positive and a negative button ("common/ConfirmAlertLayer.csb"). The positive
// button plays "decision.mp3" and calls the confirm callback; the negative one is the alert's
// close. Either removes the popup 0.1 s later. Main thread only.
class ConfirmAlertLayer : public AlertLayer {
public:
    static constexpr const char* kReaderName = "ConfirmAlertLayerReader";
    static constexpr const char* kLayoutName = "common/ConfirmAlertLayer.csb";

    static ConfirmAlertLayer* create();
    // Loads the dialog, adds it to the parent at z-order 6 and shows the message.
    static ConfirmAlertLayer* show(engine::Node* parent, const std::string& message, std::function<void()> confirm);

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    std::function<void()> getConfirmCallback() const { return m_confirmCallback; }
    void setConfirmCallback(std::function<void()> callback) { m_confirmCallback = std::move(callback); }
    void onPositiveClick(engine::Ref* sender);
    void onNegativeClick(engine::Ref* sender);

private:
    std::function<void()> m_confirmCallback;
};
