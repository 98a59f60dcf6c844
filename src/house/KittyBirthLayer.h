#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/math/Vec2.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <string>

// The birth of a house cat's kitty ("house/KittyBirthLayer.csb"): the mother pulses on "Panel"
// while the three lines of "TextNode" ("Text1" … "Text3") come one after another, then
// "KittyNode" shows the kitty and "DetailText" in front of the turning "LightSprite". Once the
// light is in, a tap ("onClick") closes the layer: it is renamed "KittyBirthWillRemove" before
// the callback runs, so the tank may start the next birth from inside the callback, and then
// removed. Main thread only.
class KittyBirthLayer : public engine::Layer, public engine::CallbackHandler {
public:
    using Callback = std::function<void(int catId)>;

    static constexpr const char* kReaderName = "KittyBirthLayerReader";
    static constexpr const char* kLayoutName = "house/KittyBirthLayer.csb";
    static constexpr const char* kClosingName = "KittyBirthWillRemove";
    // Text ids: 24 to 26 the suspense lines, 23 the birth line.
    static constexpr int kBirthTextId = 23;
    static constexpr int kSuspenseLineCount = 3;
    // How far the lines move down when the mother stands where they would be.
    static constexpr float kLinesShift = 410.0f;

    static KittyBirthLayer* create();
    // The layout loader's factory for "KittyBirthLayerReader".
    static engine::Node* createForReader();

    virtual int getCatId() const { return m_catId; }
    virtual const Callback& getCallback() const { return m_callback; }
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // Starts the show for the cat, which stands at the world position (its feet). Nothing
    // for a cat without a record.
    void showCat(int catId, const engine::Vec2& worldPosition);
    void showText();
    void showKitty();
    void onClick(engine::Ref* sender);

    // Whether a tap closes the layer now.
    bool isActive() const { return m_active; }
    // Which suspense line comes next (1 to 3; 4 when they are done).
    int getTextIndex() const { return m_textIndex; }

private:
    void placeLinesBesides(const engine::Node* cat);

    int m_catId = 0;
    Callback m_callback;
    bool m_active = false;
    int m_textIndex = 1;
};
