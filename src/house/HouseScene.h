#pragma once

#include "menu/MenuBaseLayer.h"

#include <engine/core/Ref.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/render/Sprite.h>
#include <engine/scene/Scene.h>

#include <string>
#include <vector>

class HouseLayer;

namespace engine::ui {
class ScrollView;
} // namespace engine::ui

// The house ("house/HouseScene.csb"): the tank of the player's house theme inside the vertical
// "ScrollView", the header with the camera buttons and the footer with the food button, the
// field button and the menu. New arrivals are announced one by one on entering; the player
// drags the food bowl onto a cat to feed it; the camera takes the visible screen or, with the
// large-photo button, the whole tank as one tall photo. Photos are refused while the tank
// scrolls and for three frames after. Main thread only.
class HouseScene : public MenuBaseLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "HouseSceneReader";
    static constexpr const char* kLayoutName = "house/HouseScene.csb";
    static constexpr const char* kNewcomerPopName = "NewcomerPop";
    static constexpr const char* kHouseLayerName = "HouseLayer";
    // Frames after the last scroll event during which photos are still refused.
    static constexpr int kScrollSettleFrames = 3;
    // The bowl is drawn above and left of the finger, where it can be seen.
    static constexpr float kBowlOffsetX = -80.0f;
    static constexpr float kBowlOffsetY = 80.0f;

    static engine::Scene* createScene();
    static HouseScene* create();
    static engine::Node* createForReader();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    void showMenu() override;
    void showFields(engine::Ref* sender);
    void takePhotoS(engine::Ref* sender);
    void takePhotoL(engine::Ref* sender);
    void onFoodTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The scroll view's events.
    void onScrolling();

    void readyToTakePhoto() override;
    void takePhoto() override;
    void afterCaptured(bool succeeded, const std::string& path) override;
    void cancelTakingPhoto(engine::Ref* sender) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnterBackground(engine::EventCustom* event) override;
    void onEnterForeground(engine::EventCustom* event) override;

    // The next newcomer notice (also the notice's callback).
    void showNewcomers();
    void setLargePhotoButtonVisible(bool visible);
    void setCameraButtonVisible(bool visible);

    // The "house/HouseLayer<N>.csb" of a house theme record: N is its "filename" after the
    // first two characters ("bg12" gives 12); "" for a record that has no such number.
    static std::string houseLayoutNameFor(const engine::VariantMap& themeRecord);

    bool isPhotoMode() const { return m_photoMode; }
    bool isScrolling() const { return m_scrolling; }
    HouseLayer* getHouseLayer() const { return m_houseLayer; }
    engine::ui::ScrollView* getScrollView() const;
    // nullptr until the food button is first pressed.
    engine::Sprite* getFoodSprite() const { return m_foodSprite.get(); }
    const std::vector<int>& getNewcomerIds() const { return m_newcomerIds; }

private:
    engine::Node* headerChild(const std::string& name) const;
    void setPhotoMode(bool photoMode);

    bool m_photoMode = false;
    bool m_scrolling = false;
    int m_framesSinceScrolling = 0;
    std::vector<int> m_newcomerIds;
    // Kept by the scroll view's inner container.
    HouseLayer* m_houseLayer = nullptr;
    engine::RefPtr<engine::Sprite> m_foodSprite;
};
