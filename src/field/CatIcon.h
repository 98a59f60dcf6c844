#pragma once

#include "app/TamaLayer.h"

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

    virtual void loadData();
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

    // Saves closer than this to the stored atmosphere are skipped.
    static constexpr int kSaveThreshold = 3;
    static constexpr float kFadeSeconds = 1.0f;
    // Action tags on the icon: its fades, and its wandering (run by the field).
    static constexpr int kFadeActionTag = 10;
    static constexpr int kMoveActionTag = 11;

private:
    bool hasGrowingSeed() const;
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
};
