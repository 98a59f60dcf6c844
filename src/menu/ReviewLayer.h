#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// The review request. Closing it calls its callback. Made from "menu/ReviewLayer.csb" (reader
// "ReviewLayerReader"). Main thread only.
class ReviewLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static ReviewLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void close(engine::Ref* sender);

private:
    Callback m_callback;
};
