#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <string>

class AlertLayer;

// The present code entry of the settings (made from "setting/CodeLayer.csb", reader
// "CodeLayerReader"; the code is typed into "TextField"). "onOkClick" checks the code against
// the settings' present code (tama::GameData::getPresentFieldThemeId): an empty text asks for a
// code (text 31), an unknown one says so (text 32), a present already received says that
// (text 33); a new present adds its field theme to the player's presents and announces it, and
// the code screen goes 0.2 s after that alert closes. Each answer is an AlertLayer added to the
// code screen at z-order 6. Main thread only.
class CodeLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr int kEnterCodeTextId = 31;
    static constexpr int kWrongCodeTextId = 32;
    static constexpr int kAlreadyReceivedTextId = 33;
    static constexpr float kLeaveDelaySeconds = 0.2f;
    static constexpr int kAlertZOrder = 6;

    static CodeLayer* create();
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::EventCallback onLocateEventCallback(const std::string& callbackName) override;

    // Checks the code typed into "TextField" and answers with an alert (returned; nullptr when
    // the alert could not be built).
    AlertLayer* onOkClick(engine::Ref* sender);
    // The text field's events: nothing to do.
    void onInput(engine::Ref* sender, int type);
    void close(engine::Ref* sender);

private:
    AlertLayer* showAlert(const std::string& message);
};
