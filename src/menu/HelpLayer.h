#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// The field help: pages of pictures that also serve as the first-run tutorial. Closing it marks
// the tutorial as done and calls its callback. Made from "help/HelpLayer.csb" (reader
// "HelpLayerReader"). Main thread only.
class HelpLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static HelpLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void close(engine::Ref* sender);

private:
    Callback m_callback;
};
