#pragma once

#include "data/SceneID.h"
#include "menu/MenuBaseLayer.h"
#include "gacha/GachaResults.h"

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Scene.h>

#include <string>

// The free cat draw, "Varezor" ("gacha/GachaScene.csb"). Opening it draws one result; the one-
// and ten-draw buttons queue more. A downward swipe over "FishingNode"/"SwipePanel" swings the
// rod, the golden lure drops into the sea, a cat swims up (shining for rarity 4 and 5) and the
// results are shown one card each, through the cat landing card with "×n" copies. What a
// result gives is written when its card is shown. When the queue is empty the scene goes back
// to the house when it was opened from there, else to the main scene. Main thread only.
class GachaScene : public MenuBaseLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "GachaSceneReader";
    static constexpr const char* kLayoutName = "gacha/GachaScene.csb";
    static constexpr const char* kResultPopName = "result_pop";
    static constexpr const char* kRodSwingAnimation = "gacha_rod_swing";
    static constexpr int kRodSwingFrames = 8;
    static constexpr int kCatComingActionTag = 1;

    static engine::Scene* createScene();
    static GachaScene* create();
    static engine::Node* createForReader();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    bool getActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    const GachaResults& getResults() const { return m_results; }
    GachaResults& getResults() { return m_results; }

    // Queues count draws and shows the swipe hint (only while active).
    void startGacha(int count);
    void showRodSwing();
    void showDropping();
    void showCatComing();
    void repositionCatSprite();
    void showResult();
    void onCatLandingPopClose(int fieldTag);

    void setFishingNodeVisible(bool visible);
    void setNoticeVisible(bool visible);
    void setLureVisible(bool visible);
    void setFrontNodeVisible(bool) {}

    void onOneClick(engine::Ref* sender);
    void onTenClick(engine::Ref* sender);
    void onMenuClick(engine::Ref* sender);
    void onBackClick(engine::Ref* sender);

    // The scene the gacha was opened from, which the back button returns to (the house or the
    // main scene). Taken from the last scene just before the gacha records itself; reopening
    // the gacha from its own menu keeps the earlier opener.
    static tama::SceneID getOpenerSceneID() { return s_opener; }

private:
    engine::Node* fishingChild(const std::string& name) const;
    void leave();

    static tama::SceneID s_opener;

    bool m_active = false;
    GachaResults m_results;
};
