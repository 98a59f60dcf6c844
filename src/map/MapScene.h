#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

namespace engine {
class Scene;
} // namespace engine

// The map of the six fishing spots ("map/MapScene.csb"): markers "MapSprite"/"Button1".."Button6"
// (node tags = spot ids), the details box "ConfirmNode" and clouds drifting from left to right.
// Going to another spot while cats are out fishing asks first and then calls them back
// (SpotChange). The back button keeps the old spot. Main thread only.
class MapScene : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "MapSceneReader";
    static constexpr const char* kLayoutName = "map/MapScene.csb";
    static constexpr int kSpotCount = 6;
    static constexpr int kCloudCount = 5;
    static constexpr float kCloudSpeed = 10.0f;
    static constexpr unsigned char kCloudOpacity = 230;
    static constexpr int kPulseActionTag = 7;
    static constexpr int kGoText = 59;
    static constexpr int kHereText = 60;
    static constexpr int kCallBackText = 61;

    static engine::Scene* createScene();
    static MapScene* create();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void onSpotClick(engine::Ref* sender);
    void onPositiveClick(engine::Ref* sender);
    void onNegativeClick(engine::Ref* sender);
    void onBackClick(engine::Ref* sender);

    void updateSpots();
    void setDetailVisible(bool visible);
    void showConfirmPopup();
    void resetAndChangeSpot();
    void changeScene();
    void showClouds(bool first);

    int getSelectedSpot() const { return m_selectedSpot; }
    int getCurrentSpot() const { return m_currentSpot; }

private:
    int m_selectedSpot = 1;
    int m_currentSpot = 1;
    bool m_leaving = false;
};
