#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <string>

// The daily login bonus popup ("main/LoginBonusLayer.csb", reader "LoginBonusLayerReader"):
// eight stamp cards of the cycle, today's bonus credited and saved as soon as the popup has
// appeared (before any animation, so closing the app mid-show keeps it), then the card grows,
// the result shows, and a tap on the result stamps the card. The popup closes on a tap once
// closing is allowed: at once without a server date, else when the result is up; from then on,
// whenever no result covers the cards, a blinking line under them ("CloseHintText") says so.
// Main thread only.
class LoginBonusLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "LoginBonusLayerReader";
    static constexpr const char* kLayoutName = "main/LoginBonusLayer.csb";
    static constexpr const char* kEffect = "login_bonus.mp3";
    static constexpr float kShowSpotDelaySeconds = 2.0f;
    static constexpr float kSpotScale = 1.15f;
    static constexpr const char* kCloseHintName = "CloseHintText";

    using GotCallback = std::function<void(int type)>;

    static LoginBonusLayer* create();
    static void registerReader();
    // Registers the reader and loads the layout; nullptr when it does not load.
    static LoginBonusLayer* createFromLayout();

    // Day 1 to 8: the amount and 0 (silver) or 1 (gold); -1 for other days.
    static int getBonus(int day, int* amount);
    static std::string getItemName(int type);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    const GotCallback& getGotCallback() const { return m_gotCallback; }
    void setGotCallback(GotCallback callback) { m_gotCallback = std::move(callback); }

    void showSpot();
    void showBonus();
    void showStamp();
    void onClick(engine::Ref* sender);
    void onResultClick(engine::Ref* sender);

    bool isClosable() const { return m_closable; }
    int getBonusType() const { return m_type; }
    int getAmount() const { return m_amount; }

private:
    engine::Node* findCard(int number) const;
    // Today's card: the one the latest login day stamps.
    int getTodayCard() const;
    void startCatBob();
    // Closing is allowed from now on; the hint shows unless the result covers the cards (a tap
    // there stamps the card instead), in which case it shows once the result has gone.
    void allowClosing();
    void showCloseHint();

    int m_type = -1;
    int m_amount = 0;
    bool m_closable = false;
    bool m_started = false;
    bool m_resultTapped = false;
    GotCallback m_gotCallback;
};
