#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <string>

// The review reward (made from "menu/ReviewLayer.csb", reader "ReviewLayerReader"): text 22 in
// "MessageText" (a black label with a line height of 40) and "ReviewButton" in
// "button_go_review.png". The first "review" while the reward is open pays 100 gold fish and
// marks the review done; 0.1 s later the callback hears the amount, the store's review page
// (setting "review_page_url") opens through the host and the layer removes itself. Main thread
// only.
class ReviewLayer : public engine::Layer, public engine::CallbackHandler {
public:
    using Callback = std::function<void(int)>;
    static constexpr int kRewardGold = 100;
    static constexpr float kLeaveDelaySeconds = 0.1f;
    static constexpr float kLineHeight = 40.0f;
    static constexpr int kMessageTextId = 22;
    static constexpr const char* kButtonImage = "button_go_review.png";

    static ReviewLayer* create();
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    Callback getCallback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    void review(engine::Ref* sender);
    void close(engine::Ref* sender);

    bool isUsed() const { return m_used; }

private:
    void leave();

    Callback m_callback;
    bool m_used = false;
};
