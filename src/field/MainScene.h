#pragma once

#include "field/FieldMode.h"
#include "menu/MenuBaseLayer.h"

#include <engine/core/Ref.h>
#include <engine/core/Variant.h>
#include <engine/events/EventListenerCustom.h>
#include <engine/math/Vec2.h>

#include <memory>

namespace engine {
class Scene;
} // namespace engine

class BackgroundLayer;
class FieldLayer;
class FieldSprite;
class FishSprite;
class HeaderLayer;
class LandingCardSeries;

// The fishing field: the scenery of the current spot, the header with the silver and gold
// counters, the footer with the navigation buttons, the six fields and the rod. It is the hub
// every other scene is reached from and returns to. Built once per visit from
// "main/MainScene.csb", "main/HeaderLayer.csb" and "main/FooterLayer.csb"; the field state lives
// in the save store, not in the object. Every second it steps the fields and the rod; touches
// are routed by the field mode (planting, photo, landing). On entering it handles what the last
// run left (restore alerts, a pending transfer, unfinished landings), plays the intro once per
// run and checks the login bonus and the app version. Main thread only.
class MainScene : public MenuBaseLayer {
public:
    static engine::Scene* createScene();
    static MainScene* create();
    MainScene();
    ~MainScene() override;
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    // Touch routing by field mode.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onFieldTouchBegan(FieldSprite* field);
    void onFieldTouchMoved(FieldSprite* field);
    void onFieldTouchEnded(FieldSprite* field);
    // Opens the field detail of a planted field in normal mode; true when it did.
    bool onCatIconTouchEnded(FieldSprite* field);
    void onCameraFocus(FieldSprite* field);
    using CameraLayer::onCameraFocus;

    // The one-second step.
    void onStep(float dt);
    void onIntroDone();
    void checkVersion();
    void checkLoginBonus();
    void delayUpdateNews();
    void updateNews();
    void turnEventFan(bool on);

    // Buttons.
    void chargeGold();
    void showMenu() override;
    void showHouse();
    void showMap();
    void goVarezor();
    void showSpotInfo();
    void showNews();
    void onNewsClose();

    // The rod.
    void swingRod(FieldSprite* field);
    void updateRod();
    void setPullNoticeVisible(bool visible);
    void onRodClick(engine::Ref* sender);
    void onRodPull();
    void onSeedPlanted(FieldSprite* field);
    void updateSeedPop(FieldSprite* field);
    void showCatJumpingIntoField(int seedId, FieldSprite* field);
    void onCatLandingFinish();
    void showIfNewCatCanFish();

    // Landing: rewards at the pull, the fish flying into the header. The cards after the pull
    // (and a visiting friend's) are the card series': onCatLandingFinish moves it on to the
    // queue's front entry and ends the landing once the queue is empty.
    // onLand is false when the field's cat has no record (nothing paid or counted; the field
    // keeps its save).
    bool onLand(FieldSprite* field);
    void checkIfNewCatBeforeIncrement(const engine::VariantMap& catRecord);
    void showSilverFishes(int amount, const engine::Vec2& from);
    void showGoldFishes(int amount, const engine::Vec2& from);
    void showFishAnimation(FishSprite* fish);

    // Seed and food popups.
    void onPlant(engine::Ref* sender);
    void openSeedPop();
    void closeSeedPop();
    void openFoodPop();
    void closeFoodPop();
    void showFoods();
    void onSeedSelected(int seedId);
    void onSeedLayerClosed();
    void onFoodLayerClosed();
    void onRewardVideoFinished(const engine::Vec2& position);
    void onLoginBonusGot(int day);

    // Camera and menu hooks.
    void readyToTakePhoto() override;
    void takePhoto() override;
    void afterCaptured(bool succeeded, const std::string& path) override;
    void cancelTakingPhoto(engine::Ref* sender) override;
    void onReviewGot() override;
    void onFirstFieldHelpDone() override;

    void onEnterBackground(engine::EventCustom* event) override;
    void onEnterForeground(engine::EventCustom* event) override;

    FieldMode getMode() const;
    void setMode(FieldMode mode);

    engine::Node* getMainLayout() const { return m_mainLayout; }
    BackgroundLayer* getBackgroundLayer() const { return m_backgroundLayer; }
    HeaderLayer* getHeader() const { return m_header; }
    engine::Node* getFooter() const { return m_footer; }
    FieldLayer* getFieldLayer() const { return m_fieldLayer; }
    int getSelectedSeedId() const { return m_selectedSeedId; }

    // The stored version this build writes, and the one whose players get the gold bonus.
    static constexpr const char* kAppVersion = "v1.0.2";
    static constexpr const char* kBonusVersion = "v1.0.1";
    static constexpr int kVersionBonusGold = 200;
    static constexpr int kNewsActionTag = 11;
    static constexpr int kSwingActionTag = 1;
    static constexpr int kShakingActionTag = 2;
    static constexpr const char* kStepKey = "MainScene.onStep";
    // The food popup a friend's card opens; the card series reads the choice from it.
    static constexpr const char* kFoodPopName = "FoodPopLayer";
    // A pull starts on the rod's touch area ("RodPanel") and is recognised when the finger has
    // gone 150 points down, which may be well below the panel: the swipe's area reaches this far
    // below the panel, and this far beside it for a finger that drifts sideways on the way.
    static constexpr float kPullReachBelow = 320.0f;
    static constexpr float kPullReachAside = 160.0f;

private:
    engine::Node* findInLayout(const std::string& name) const;
    void showDataTranferring();

    // The layout, the header and the footer are children of this scene, the background and the
    // field layer children of the layout's "BackgroundNode": the tree keeps them alive as long
    // as the scene, and nothing removes them.
    engine::Node* m_mainLayout = nullptr;
    BackgroundLayer* m_backgroundLayer = nullptr;
    HeaderLayer* m_header = nullptr;
    engine::Node* m_footer = nullptr;
    engine::RefPtr<engine::EventListenerCustom> m_dateListener;
    FieldLayer* m_fieldLayer = nullptr;
    // Made in init, once the field layer is there; its popups are children of this scene.
    std::unique_ptr<LandingCardSeries> m_cardSeries;
    int m_selectedSeedId = 0;
};
