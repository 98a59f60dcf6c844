#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <string>

// The kitty's card over a cat's page ("ecology/KittyDetailLayer.csb", reader
// "KittyDetailLayerReader"): the kitty's picture, name and description; a tap closes it.
// Main thread only.
class KittyDetailLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "KittyDetailLayerReader";
    static constexpr const char* kLayoutName = "ecology/KittyDetailLayer.csb";
    static constexpr const char* kPictureName = "KittyPicture";
    static constexpr float kDetailLineHeight = 32.0f;
    static constexpr float kCloseDelaySeconds = 0.2f;
    // A long description in Chinese moves the texts up to make room.
    static constexpr std::size_t kLongDetailBytes = 90;

    static KittyDetailLayer* create();
    static void registerReader();

    void onEnter() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // Shows the kitty of the cat; without a kitty record only makes the card closable.
    void showCat(int catId);
    void onClick(engine::Ref* sender);

    int getCatId() const { return m_catId; }
    bool isActive() const { return m_active; }

private:
    int m_catId = 0;
    bool m_active = false;
};
