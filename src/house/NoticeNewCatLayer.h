#pragma once

#include "app/TamaLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>

namespace engine {
class Label;
} // namespace engine
#include <string>

// Announces one cat ("common/NoticeNewCatLayer.csb"): the cat stands at "CatNode" while
// "KittyNode"/"DetailText" (a label once shown) says what happened in front of the turning "KittyNode"/"LightSprite".
// A tap ("onClick") closes it and calls the callback, with which the owner shows the next
// pending cat, so a backlog is announced one notice after the other. The owner keeps one notice
// and reuses it. Main thread only.
class NoticeNewCatLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kReaderName = "NoticeNewCatLayerReader";
    static constexpr const char* kLayoutName = "common/NoticeNewCatLayer.csb";
    // Texts longer than this many bytes are drawn with the font and the line height at 90 %.
    static constexpr std::size_t kLongTextBytes = 100;

    static NoticeNewCatLayer* create();
    static engine::Node* createForReader();

    virtual const Callback& getCallback() const { return m_callback; }
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void onEnter() override;

    // Shows the cat of the record with the text; the notice is active (a tap closes it) at once.
    void showCat(const engine::VariantMap& catRecord, const std::string& text);
    void showNotice(const std::string& text);
    void showLightAnimation();
    void onClick(engine::Ref* sender);

    bool isActive() const { return m_active; }

private:
    // "KittyNode"/"DetailText" as a label in the player's font (black, lines 10 points taller
    // than the font), made from the layout's text the first time it is needed.
    engine::Label* detailLabel();

    Callback m_callback;
    bool m_active = false;
    // The text's font size and line height as the layout gave them, before any shrinking for a
    // long text.
    float m_baseFontSize = 0.0f;
    float m_baseLineHeight = 0.0f;
};
