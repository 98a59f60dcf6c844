#pragma once

#include "app/TamaLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>

// One theme banner of the list ("Cell1" to "Cell4" of "theme/ThemeContentLayer.csb"): the
// banner picture and name when unlocked, with the marker on the current theme; the locked
// picture without name or marker otherwise. The info button opens a panel saying how the theme
// is unlocked. Main thread only.
class ThemeCell : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "ThemeCellReader";
    static constexpr const char* kLockedImage = "theme/banner_bg_no.png";
    // Names longer than this many bytes are drawn at 0.9 of the font size.
    static constexpr size_t kLongNameBytes = 21;
    static constexpr const char* kInfoTextName = "InfoText";
    // The info label's lines are this much taller than its font size.
    static constexpr float kInfoLineGap = 10.0f;

    static ThemeCell* create();
    // Puts a label in the place of "InfoText".
    void onEnter() override;

    virtual std::function<void(engine::Node*)> getCallback() const { return m_callback; }
    virtual void setCallback(std::function<void(engine::Node*)> callback) { m_callback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // An empty record hides the cell. currentThemeId is the screen's current theme.
    void showTheme(const engine::VariantMap& theme, int currentThemeId);
    void onBannerClick(engine::Ref* sender);
    void onInfoClick(engine::Ref* sender);
    void onInfoPanelClick(engine::Ref* sender);

    // The banner's "banner_<filename>.png" sprite frame.
    static std::string getBannerFrameName(const engine::VariantMap& theme);
    // Sets the name, at 0.9 of the layout's font size when it is long.
    static void setName(engine::Node* nameText, const std::string& name, float layoutFontSize);

private:
    void setInfoText(const std::string& text);

    std::function<void(engine::Node*)> m_callback;
    float m_nameFontSize = 0.0f;
};
