#pragma once

#include "data/LandingEntry.h"

#include <engine/core/Variant.h>
#include <engine/render/Sprite.h>

#include <functional>
#include <string>

class CatIcon;

// One of the six fields of the main scene (node tag 1 to 6: rows top to bottom, left column
// odd). It owns the cat icon that counts down the planted seed ("CatIcon"), the lure that
// follows it ("LureSprite"), the notice sign of a waiting cat ("NoticeSprite"), the splash of a
// planted cat ("WaterDrop") and, once needed, the plant and photo markers ("PlantMarker",
// "PhotoMarker"). When its cat has been drawn it also decides which friend comes along and for
// how long that friend stays (wall-clock time, kept in the save store). Main thread only.
class FieldSprite : public engine::Sprite {
public:
    using StepCallback = std::function<void(float)>;

    // The field picture; setup() runs at once.
    static FieldSprite* create(const std::string& imageFile);
    using Sprite::init;
    bool init(const std::string& imageFile);
    void setup();

    void onEnter() override;
    void onExitTransitionDidStart() override;

    // Row 1 at the top: 0.70, 0.85 and 1.00 for rows 1 to 3.
    static float getScaleWithRow(int row);
    static float getScaleWithTag(int tag);
    static int getRowWithTag(int tag) { return (tag - 1) / 2 + 1; }

    CatIcon* getCatIcon() const;
    int getFriendId() const { return m_friendId; }
    int getGotSilver() const { return m_gotSilver; }
    void setGotSilver(int silver) { m_gotSilver = silver; }
    int getGotGold() const { return m_gotGold; }
    void setGotGold(int gold) { m_gotGold = gold; }
    bool isLanding() const { return m_landing; }
    bool isHintShowing() const { return m_hintShowing; }
    bool isPlanting() const { return m_planting; }
    bool isFoodGot() const { return m_foodGot; }
    const StepCallback& getStepCallback() const { return m_stepCallback; }
    void setStepCallback(StepCallback callback) { m_stepCallback = std::move(callback); }

    // Plants the seed; false while the field is landing.
    bool plant(int seedId);
    void reset();
    void setLanding(bool landing);
    // The landing entry of this field; a friend who has gone meanwhile is left out.
    tama::LandingEntry getLandingData();

    void onStep(float dt);
    // Every frame while the field has a seed and is not landing: the lure follows the icon.
    void update(float dt) override;
    void onTimeIsUp(long argument);
    void findAFriend();
    // The friend that comes with a cat of this record: the event friend at its appearance
    // chance while an event runs, else the draw of the master data.
    int getFriendId(const engine::VariantMap& catRecord, bool* isEvent);
    // Whether the friend drawn for this field is still within its 2-5 hours from the moment the
    // cat was drawn (wall-clock time).
    bool isFriendStillThere() const;

    void onFoodGot(int foodId);
    void onFoodAte(int foodId);

    void setPlanting(bool planting);
    void setPlantMarkVisible(bool visible);
    void setPlantHintVisible(bool visible);
    void setPhotoMarkVisible(bool visible);
    void setLureNoticeVisible(bool visible);
    void showWaterDropping();
    void randomMoveIcon();
    engine::Vec2 getLurePosition(engine::Node* lure) const;
    // Where the icon rests, before it wanders.
    engine::Vec2 getIconBasePosition() const;

    void onEnterBackground();
    void onEnterForeground();

    static constexpr int kShakingActionTag = 1;

private:
    int m_friendId = 0;
    int m_gotSilver = 0;
    int m_gotGold = 0;
    bool m_landing = false;
    bool m_hintShowing = false;
    bool m_planting = false;
    StepCallback m_stepCallback;
    bool m_foodGot = false;
};
