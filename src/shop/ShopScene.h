#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The item shop's scene: hosts "shop/ShopScene.csb", which holds the ShopLayer. Main thread only.
class ShopScene : public tama::DateLayer {
public:
    static constexpr const char* kLayoutName = "shop/ShopScene.csb";

    static engine::Scene* createScene();
    static ShopScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
};
