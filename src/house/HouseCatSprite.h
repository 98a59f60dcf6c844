#pragma once

#include "scene/CatSprite.h"

#include <engine/core/Ref.h>
#include <engine/render/Animation.h>
#include <engine/render/Sprite.h>

#include <functional>
#include <string>

// One cat living in the house tank. It may eat once every five minutes; each meal below the
// last level brings experience, and the meal that reaches the record's "need_exp" raises the
// cat to level 2, which makes it give birth to a kitty (the tank shows the birth). A level-2
// cat is followed around by its kitty. Level, experience and the last meal's time are saved
// per cat (tama::UserData). Also the animated cat picture of the new-cat notice and the birth
// layer.
//
// The gauge and the kitty are added to the sprite's parent (the slot node), so that they stay
// put while the cat wanders; the sprite keeps references to them. Main thread only.
class HouseCatSprite : public CatSprite {
public:
    using AteCallback = std::function<void(HouseCatSprite* sender)>;
    using LevelUpCallback = std::function<void(int catId)>;

    // Action tags of the gauge's fades.
    static constexpr int kGaugeBackgroundActionTag = 1;
    static constexpr int kGaugeFillActionTag = 2;
    static constexpr float kEatingFrameDelay = 0.1f;
    static constexpr int kEatingFrameCount = 4;
    static constexpr float kGaugeTick = 0.1f;

    static HouseCatSprite* create();
    static HouseCatSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static HouseCatSprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;

    virtual int getLevel() const { return m_level; }
    virtual int getExp() const { return m_exp; }
    // Seconds before the cat may eat again; 0 means hungry.
    virtual int getCount() const { return m_count; }
    virtual void setCount(int count) { m_count = count; }
    virtual const AteCallback& getAteCallback() const { return m_ateCallback; }
    virtual void setAteCallback(AteCallback callback) { m_ateCallback = std::move(callback); }

    // Called with the cat id when the meal that levelled the cat up has ended (set by the tank).
    LevelUpCallback levelUpCallback;

    // Creates the gauge beside the sprite (once), reads the cool-down, level and experience
    // from the save and starts the every-frame update.
    void onEnter() override;

    void initGauge();
    // Puts the gauge where it does not cross the cat (HouseCatRules::gaugeCentre).
    void placeGauge();
    void showGauge();
    void hideGauge();
    void updateGauge(float dt);
    // Once a second: the cool-down counts down.
    void onStep(float dt);
    // The frames "<filename>_b1.png" to "_b4.png" that exist, 0.1 s each, played once.
    engine::Animation* loadEatingAnimation();
    void showEatingAnimation();
    // A meal: saves the ate time, the experience and the level, starts the cool-down, the
    // eating animation and the gauge. Nothing for a cat without a record.
    void startEating();
    void onAte();
    // A full cat refuses food: a burp and a puff of breath.
    void showFullAnimation();
    // Adds the kitty beside the cat (once).
    void showKitty();
    void onEnterBackground() {}
    void onEnterForeground() {}
    void update(float dt) override;

    bool isEating() const { return m_eating; }
    // Set by the meal that reached the target, cleared by the tank when the birth starts.
    bool isLevelledUp() const { return m_levelledUp; }
    void setLevelledUp(bool levelledUp) { m_levelledUp = levelledUp; }
    int getShownExp() const { return m_shownExp; }
    engine::Sprite* getGaugeBackground() const { return m_gaugeBackground.get(); }
    engine::Sprite* getGaugeFill() const { return m_gaugeFill.get(); }
    // nullptr until a kitty is shown.
    engine::Sprite* getKitty() const { return m_kitty.get(); }

private:
    // The fill shows ratio × the background's width.
    void setGaugeFillRatio(float ratio);

    int m_level = 1;
    int m_exp = 0;
    int m_count = 0;
    AteCallback m_ateCallback;
    // Children of the parent (which owns them); kept here as well so they outlive a parent
    // that drops them while the sprite still points at them.
    engine::RefPtr<engine::Sprite> m_gaugeBackground;
    engine::RefPtr<engine::Sprite> m_gaugeFill;
    engine::RefPtr<engine::Sprite> m_kitty;
    bool m_eating = false;
    bool m_levelledUp = false;
    int m_shownExp = 0;
    int m_gaugeStep = 1;
    int m_kittyRestFrames = 30;
};
