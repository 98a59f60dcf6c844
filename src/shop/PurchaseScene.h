#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The gold purchase scene: hosts "purchase/PurchaseScene.csb", which holds the PurchaseLayer.
// Main thread only.
class PurchaseScene : public tama::DateLayer {
public:
    static constexpr const char* kLayoutName = "purchase/PurchaseScene.csb";

    static engine::Scene* createScene();
    static PurchaseScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
};
