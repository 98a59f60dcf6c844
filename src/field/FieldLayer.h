#pragma once

#include "data/LandingQueue.h"
#include "field/FieldMode.h"

#include <engine/core/Variant.h>
#include <engine/math/Vec2.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <optional>
#include <vector>

class FieldSprite;

// The six fields of the main scene (children with tags 1 to 6) in three rows that grow towards
// the player (scales 0.70, 0.85, 1.00). It decides which field a touch hits, keeps the field
// mode, keeps the landing tag queue (fields whose cats fly in) and the landing queue (the cards
// still to show) while the scene is on stage, and plays the cats' and friends' flight to the
// landing point under a dimmer. Main thread only.
class FieldLayer : public engine::Layer {
public:
    using LandingCallback = std::function<void()>;

    static FieldLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    const LandingCallback& getLandingCallback() const { return m_landingCallback; }
    void setLandingCallback(LandingCallback callback) { m_landingCallback = std::move(callback); }
    FieldMode getMode() const { return m_mode; }
    void setMode(FieldMode mode);

    // The one-second step of the main scene.
    void onStep(float dt);
    // Every frame: lures follow their icons, visiting friends stand beside them.
    void update(float dt) override;

    FieldSprite* getFieldByTag(int tag) const;
    // The field under a world point (its box narrowed by 7.5 on each side), none while any
    // field is landing.
    FieldSprite* getField(const engine::Vec2& worldPoint) const;
    // The field whose cat icon is under the world point (narrowed the same way).
    FieldSprite* getFieldFromCatIcon(const engine::Vec2& worldPoint) const;

    bool isThereAnyCatCanLand() const;
    void updateLandingTagQueue();
    void landAllCats();

    const std::vector<int>& getLandingTagQueue() const { return m_landingTagQueue; }
    // The landed cats whose cards are still to come. Every change is written through to the save
    // store ("\blanding_queue"), so a series cut short by a killed process (no background
    // handler) is shown again at the next start: the rewards were paid at the pull.
    const tama::LandingQueue& getLandingQueue() const { return m_landingQueue; }
    // A copy of the first entry; none when the queue is empty.
    std::optional<tama::LandingEntry> getFrontFromLandingQueue() const;
    bool removeFrontFromLandingQueue();
    void setFrontCatLanded();
    // The friend of the front entry (of field fieldTag) has been fed or has left: a run that
    // stops before the entry is done does not show the friend again.
    void setFrontFriendGone(int fieldTag);
    int findCatId(int tag) const;
    int findFriendId(int tag) const;

    void showCatComing(int tag);
    void showFriendComing(int tag);
    void onArrivedLand(int tag);
    void showFilter(float seconds);
    void hideFilter();
    void setFriendVisible(int tag, bool visible);

    void setPhotoMarkersVisible(bool visible);
    void onCameraFocus(FieldSprite* field);
    void setHintMarker(bool visible);

    void onEnterBackground();
    void onEnterForeground();

    int getHintCounter() const { return m_hintCounter; }
    // Where the cats fly to.
    static engine::Vec2 getLandingPoint();

    static constexpr int kFieldCount = 6;
    static constexpr int kFieldZOrder = 2;
    static constexpr int kFilterZOrder = 5;
    static constexpr float kHitInset = 7.5f;
    static constexpr int kComingActionTag = 1;
    static constexpr int kFriendActionTag = 2;
    static constexpr const char* kFilterName = "LandingBGFilter";

private:
    void createFields();
    engine::Node* getCatComingSprite(int tag) const;
    engine::Node* getFriendComingSprite(int tag) const;
    engine::Node* getScene() const;
    void saveLandingQueue() const;

    LandingCallback m_landingCallback;
    std::vector<int> m_landingTagQueue;
    tama::LandingQueue m_landingQueue;
    bool m_callbackFired = false;
    int m_hintCounter = 0;
    FieldMode m_mode = FieldMode::Normal;
};
