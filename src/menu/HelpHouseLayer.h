#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// The house help. Made from "help/HelpHouseLayer.csb" (reader "HelpHouseLayerReader"). Main
// thread only.
class HelpHouseLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static HelpHouseLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void close(engine::Ref* sender);

private:
    Callback m_callback;
};
