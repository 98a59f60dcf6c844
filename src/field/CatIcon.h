#pragma once

#include "app/TamaLayer.h"
#include "field/FieldRules.h"

#include <functional>
#include <string>

// The icon of one field and the field's clock. Planting a seed (a friendly cat's id) starts the
// countdown of its "atmosphere" seconds; the icon fills with water and changes face as the time
// runs down, and at 0 the caught cat is drawn from the current fishing spot and the time-up
// callback runs. The pair (atmosphere, update time) in the save store carries the countdown
// across scene changes and restarts: the next load takes off the wall-clock seconds that
// passed, and a clock set back before the last update empties the field.
//
// Made by the layout loader from "main/CatIcon.csb" (reader "CatIconReader"); the layout gives
// "CatSprite" (the face), "MaskSprite" (the icon's shape, the stencil of the water) and
// "WaterNode" (where the water goes). Main thread only.
class CatIcon : public tama::TamaLayer {
public:
    using TimeUpCallback = std::function<void(int)>;

    static CatIcon* create();
    // The icon of "main/CatIcon.csb".
    static CatIcon* load();
    bool init() override;
    void onEnter() override;

    virtual int getLocationId() const { return m_locationId; }
    virtual void setLocationId(int locationId) { m_locationId = locationId; }
    virtual int getSeedId() const { return m_seedId; }
    // Plants seed s (or clears the icon with 0): with a cat record the countdown restarts at the
    // record's atmosphere and the update time is stamped; the friend margin is drawn; the seed is
    // saved.
    virtual void setSeedId(int seedId);
    virtual int getCatId() const { return m_catId; }
    virtual void setCatId(int catId) { m_catId = catId; }
    virtual int getAtmosphere() const { return m_atmosphere; }
    virtual void setAtmosphere(int atmosphere) { m_atmosphere = atmosphere; }
    virtual int getFullAtmosphere() const { return m_fullAtmosphere; }
    virtual const TimeUpCallback& getTimeUpCallback() const { return m_timeUpCallback; }
    virtual void setTimeUpCallback(TimeUpCallback callback) { m_timeUpCallback = std::move(callback); }
    // Where a visiting friend stands, horizontally from the icon: 100-120 points to the left of
    // a left-column field, to the right of a right-column one.
    virtual float getFriendMargin() const { return m_friendMargin; }

    // Restores the icon from the save store as the wall clock has moved it on since (the
    // seconds passed come off the countdown; a clock set back before the last update empties
    // the icon). Reads only: resumeCountdown() is the step that writes.
    virtual void loadData();
    // After loadData(), in the same frame: stores the countdown it found anew, stamped with now
    // (or clears the field whose clock was set back), and takes the first step of 0, which
    // draws the catch of a countdown that ran out meanwhile. Nothing without a loadData() before.
    void resumeCountdown();
    // Stores the countdown with the moment it was read, unless it moved less than
    // FieldRules::kSaveThreshold from the stored one.
    virtual void saveData();
    // The one-second step: counts down and refreshes the face.
    virtual void onStep(float dt);
    virtual void updateStatus(float dt);
    virtual void updateAtmosphere(float dt);
    virtual void updateCatFace();
    virtual void fadeIn();
    virtual void fadeOut();
    // Empties the icon after its landing card was shown.
    virtual void reset();

    // The growth has finished: draws and saves the caught cat unless one is known already, then
    // tells the field.
    void onTimeIsUp(long argument);

    const std::string& getFaceName() const { return m_faceName; }

    static constexpr float kFadeSeconds = 1.0f;
    // Action tags on the icon: its fades, and its wandering (run by the field).
    static constexpr int kFadeActionTag = 10;
    static constexpr int kMoveActionTag = 11;

private:
    bool hasGrowingSeed() const;
    // The state part of setSeedId, without a write: true when the seed has a cat record (its
    // countdown starts over).
    bool takeSeed(int seedId);
    engine::Node* findWaterSprite() const;
    void buildWater();

    int m_locationId = 0;
    int m_seedId = 0;
    int m_catId = 0;
    int m_atmosphere = -1;
    int m_fullAtmosphere = -1;
    TimeUpCallback m_timeUpCallback;
    float m_friendMargin = 0.0f;
    std::string m_faceName;
    // What the last loadData() found, for resumeCountdown() to store.
    FieldRules::Resumed m_resumed;
    bool m_seedIdHasRecord = false;
    bool m_resumePending = false;
};
