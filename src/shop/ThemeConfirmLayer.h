#pragma once

#include "app/TouchLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>

// Asks whether to change to a theme ("theme/ThemeConfirmLayer.csb"): its banner and name in
// "BannerNode"; yes reports the theme id, both answers close the popup. Main thread only.
class ThemeConfirmLayer : public tama::TouchLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "ThemeConfirmLayerReader";
    static constexpr const char* kLayoutName = "theme/ThemeConfirmLayer.csb";

    static ThemeConfirmLayer* create();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual const engine::VariantMap& getData() const { return m_data; }
    virtual void setData(const engine::VariantMap& theme) { m_data = theme; }
    void setCallback(std::function<void(int themeId)> callback) { m_callback = std::move(callback); }

    void onYesClick(engine::Ref* sender);
    void onNoClick(engine::Ref* sender);

private:
    engine::VariantMap m_data;
    std::function<void(int themeId)> m_callback;
};
