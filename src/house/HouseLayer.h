#pragma once

#include "house/HouseBaseLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <string>
#include <vector>

class HouseCatSprite;

// The house tank of one house theme ("house/HouseLayer<N>.csb"): "BGPanel" with a slot node
// for every cat of the table, at least 42, "Node1" (shallowest) … "Node<N>" (deepest), placed
// down a tall tank, and "FG" with "FGPanel" and "ScaleImage".
// Every cat caught at least once lives in a slot matching its depth, wanders and turns a little
// around it, eats when the player drops food on it and, at its level-up, gives birth (one birth
// at a time, shown by a KittyBirthLayer on the house scene). The layer shrinks to the height its
// deepest cat needs (getDepth()). Main thread only.
class HouseLayer : public HouseBaseLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "HouseLayerReader";
    static constexpr const char* kCatName = "CAT";
    static constexpr const char* kPhotoMarkerName = "PhotoMarker";
    static constexpr const char* kForegroundName = "FG";
    static constexpr const char* kBirthLayerName = "KittyBornLayer";
    // Tags of the wandering actions on a cat.
    static constexpr int kMoveActionTag = 100;
    static constexpr int kRotateActionTag = 101;
    // Points a cat may wander from its slot, and degrees it may turn either way.
    static constexpr float kWanderRadius = 50.0f;
    static constexpr float kMaxTilt = 20.0f;

    static HouseLayer* create();
    // The layout loader's factory for "HouseLayerReader".
    static engine::Node* createForReader();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The tank's needed height in points: down to the deepest occupied slot plus the margin of
    // the deepest slot's own height above the tank's bottom.
    float getDepth() const { return m_depth; }

    // Puts every caught cat of the house list into its slot.
    void loadCats();
    // The slot, 1 to getSlotCount(), for a cat of the depth in metres (HouseSlotRules::chooseSlot).
    int convertDepthToSpotId(int depth);
    // Food dropped at a world point: the cat there starts eating and is returned when it is
    // hungry; a full cat shows that it is full; nullptr otherwise.
    HouseCatSprite* giveFood(const engine::Vec2& worldPoint);
    // The cat under a world point, or nullptr.
    HouseCatSprite* getCat(const engine::Vec2& worldPoint);
    void onStep(float dt);
    void setFGVisible(bool visible);
    void setPhotoMarkersVisible(bool visible);
    // Hides the photo markers of every other cat.
    void onCameraFocus(HouseCatSprite* cat);
    void onCatAte(engine::Ref* sender);
    // A cat's meal levelled it up (0: the first cat still waiting with its mark). Starts its
    // birth unless one is showing; a waiting cat keeps its mark and is taken after that one.
    void onCatLevelUp(int catId);
    void onKittyBorn(int catId);
    void randomMove(engine::Node* node);
    void randomRotate(engine::Node* node);
    void onEnterBackground();
    void onEnterForeground();
    void loadTheme() {}

    // Every cat in the tank, slot 1 to the deepest (slot 1 may hold more than one).
    std::vector<HouseCatSprite*> getCats() const;
    // The slot node "Node<slot>", or nullptr.
    engine::Node* getSlot(int slot) const;
    // How many slots the tank's layout has: "Node1", "Node2", … up to the first one missing.
    int getSlotCount() const;
    // The cat with that id, or nullptr.
    HouseCatSprite* findCat(int catId) const;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;
    engine::ui::Widget::EventCallback onLocateEventCallback(const std::string& callbackName) override;

private:
    HouseCatSprite* catAt(const engine::Vec2& worldPoint, engine::Node** slotOut);

    float m_depth = 0.0f;
    bool m_catsLoaded = false;
};
