#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <cstdint>
#include <string>

// The language choice of the settings (made from "setting/LanguageLayer.csb", reader
// "LanguageLayerReader"): "onJaSelected", "onTcSelected", "onScSelected" and "onEnSelected"
// choose codes 1, 2, 3 and 4; the current language's button and name are drawn at half opacity. Choosing the
// language already in use does nothing at all. Another one is saved, the game is reloaded in it
// (tama::reloadGameForLanguage) and the running scene is replaced through a 1 s fade by the
// house when the house was the last scene, else by the main scene. Main thread only.
class LanguageLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr int kJapanese = 1;
    static constexpr int kTraditionalChinese = 2;
    static constexpr int kSimplifiedChinese = 3;
    static constexpr int kEnglish = 4;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr std::uint8_t kCurrentOpacity = 128;

    static LanguageLayer* create();
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void onJaSelected(engine::Ref* sender);
    void onTcSelected(engine::Ref* sender);
    void onScSelected(engine::Ref* sender);
    void onEnSelected(engine::Ref* sender);
    void close(engine::Ref* sender);

    // Whether a new language has been chosen (the scene is being replaced).
    bool isChanging() const { return m_changing; }

private:
    void select(int languageCode);

    bool m_changing = false;
};
