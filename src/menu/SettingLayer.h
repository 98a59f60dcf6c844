#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <string>

namespace engine::ui {
class Button;
} // namespace engine::ui

// The settings popup (made from "setting/SettingLayer.csb", reader "SettingLayerReader"): the
// sound and notification switches ("SoundSwitchButton", "NotificationSwitchButton", showing
// "setting/on.png" or "setting/off.png" in every state), the language screen, the present code
// screen and the data transfer. Turning the sound off stops the music at once; turning it on
// starts "bgm_all.mp3". Its screens are added to it, so closing the settings closes them too.
// Main thread only.
class SettingLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kOnImage = "setting/on.png";
    static constexpr const char* kOffImage = "setting/off.png";
    static constexpr const char* kLanguageLayout = "setting/LanguageLayer.csb";
    static constexpr const char* kCodeLayout = "setting/CodeLayer.csb";
    static constexpr const char* kTransferMenuLayout = "setting/DataTransferSelectionLayer.csb";
    static constexpr const char* kTransferStartLayout = "setting/DataTransferStartLayer.csb";

    static SettingLayer* create();
    // Registers the readers of the settings and of the screens it opens (language, code).
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void onSoundSwitch(engine::Ref* sender);
    void onNotificationSwitch(engine::Ref* sender);
    void onLanguageSwitch(engine::Ref* sender);
    void onCodeClick(engine::Ref* sender);
    // "decision.mp3", then showDataTransferSelection().
    void onTransferClick(engine::Ref* sender);
    // The transfer menu's choice: adds the upload screen to the settings.
    void onDecideDataTransfer();
    void close(engine::Ref* sender);

protected:
    // The data transfer's own screens: the transfer menu (whose choice is onDecideDataTransfer)
    // and the upload screen, each added to the settings at z-order 6. The transfer screens wire
    // their classes here.
    virtual void showDataTransferSelection();
    virtual void showDataTransferStart();

private:
    // Gives the switch the on or off picture for all its states.
    void updateSwitch(const char* buttonName, bool on);
    void updateSwitches();
    void setTexts();
    // Loads a screen of the settings and adds it at z-order 6; nullptr when it cannot be built.
    engine::Node* addScreen(const std::string& layoutName);
};
