#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/math/Vec2.h>
#include <engine/scene/Layer.h>

// The silver and gold counters at the top of the main scene (and the shop screens). Each counter
// climbs towards its target as the fish of a landing arrive; the targets are the balances, or
// the balances without the rewards still waiting in the landing queue. Made by the layout
// loader from "main/HeaderLayer.csb" (reader "HeaderLayerReader") with "SilverNode" and
// "GoldNode", each holding a text "ValueLabel". Main thread only.
class HeaderLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static HeaderLayer* create();
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    // The targets from the balances (without the unshown landings when asked); the shown values
    // stay.
    void reloadData(bool exceptLandingQueue);
    // Show the target itself, which becomes the shown value: the fish of a later landing climb
    // on from what the counter shows rather than from an older value below it.
    void updateSilver();
    void updateGold();
    // Raise the shown value by k, never past the target.
    void climbSilver(int k);
    void climbGold(int k);
    // World positions of the counters.
    engine::Vec2 getSilverPosition() const;
    engine::Vec2 getGoldPosition() const;

    int getTargetSilver() const { return m_targetSilver; }
    int getTargetGold() const { return m_targetGold; }
    int getShownSilver() const { return m_shownSilver; }
    int getShownGold() const { return m_shownGold; }

private:
    void showValue(const char* nodeName, int value);
    engine::Vec2 worldPositionOf(const char* nodeName) const;

    int m_targetSilver = 0;
    int m_targetGold = 0;
    int m_shownSilver = 0;
    int m_shownGold = 0;
};
