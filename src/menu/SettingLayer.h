#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// The settings popup. Made from "setting/SettingLayer.csb" (reader "SettingLayerReader"). Main
// thread only.
class SettingLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static SettingLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void close(engine::Ref* sender);

private:
    Callback m_callback;
};
