#pragma once

#include "app/TamaLayer.h"

#include <functional>
#include <string>

namespace engine {
class Timeline;
} // namespace engine

// The common base of the landing cards: one card of a series, with how many cards are still to
// come, the appearance animations of its picture, texts, rarity stars and halo, and the
// intimacy gauge. The owner fills the card, makes it visible, plays the layout's timeline
// (frame events "showCat"/"showFriend" → showMainImage, "showStars" → showStars, last frame →
// setActive(true)); a tap then closes it and the close callback gets the field tag.
// Layout nodes: "PopSprite" (holding "CatSprite", optional "RareSprite", "TitleText", optional
// "DetailText", "NewLabel", "StarNode" with stars tagged 1 to 5, "Gauge" with "NumberText" and
// "Meter", "FishingCatNode" with "IconSprite") and optional "LightSprite". Main thread only.
class LandingPopup : public tama::TamaLayer {
public:
    using CloseCallback = std::function<void(int fieldTag)>;

    void onEnter() override;

    virtual int getFieldTag() const { return m_fieldTag; }
    virtual void setFieldTag(int fieldTag) { m_fieldTag = fieldTag; }
    // Cards still to come in the series, this one included; 0 when not set yet.
    virtual int getTotalNumber() const { return m_totalNumber; }
    virtual void setTotalNumber(int totalNumber) { m_totalNumber = totalNumber; }
    virtual bool getActive() const { return m_active; }
    virtual void setActive(bool active) { m_active = active; }
    virtual const CloseCallback& getCloseCallback() const { return m_closeCallback; }
    virtual void setCloseCallback(CloseCallback callback) { m_closeCallback = std::move(callback); }

    virtual void showMainImage();
    virtual void hideMainImage();
    virtual void showStars();
    virtual void hideStars();
    virtual void showFishingNode();
    virtual void updatePop(int rare);
    virtual void updateRareStars(int stars);
    virtual void showRankEffect(int rare);
    virtual void hideRankEffect();
    virtual void setAchievementGaugeVisible(bool visible);
    virtual void updateAchievement(int need, int count);
    virtual void onClick(engine::Ref* sender);
    virtual void onClose();

    // Plays the layout's timeline once from frame 0 on this card with the owner's part of the
    // contract: "showCat"/"showFriend" → showMainImage, "showStars" → showStars, the last frame
    // → setActive(true). Returns the running timeline.
    engine::Timeline* playAppearance(const std::string& layoutName);

protected:
    // A child of "PopSprite", or nullptr.
    engine::Node* popChild(const std::string& name) const;
    // Show, then fade in over 0.2 s while scaling to 1.2 and back to 1.0.
    static void popIn(engine::Node* node);
    // Fade out over 0.2 s, then hide.
    static void popOut(engine::Node* node);
    // The first step of a card's leaving: the card ("PopSprite") shrinks to 0.7 while it fades
    // out over 0.2 s, then waits `pause` and calls onClose; the halo behind it fades with it, so
    // no empty frame or lone halo stays on screen.
    void leave(engine::Node* pop, float pause);

private:
    int m_fieldTag = 0;
    int m_totalNumber = 0;
    bool m_active = false;
    CloseCallback m_closeCallback;
};
