#pragma once

#include "shop/ThemeScene.h"

// The house-theme screen: the theme scene with "theme/HouseThemeScene.csb" (a HouseThemeLayer)
// added on top when it enters the stage; the field list beneath is hidden. Main thread only.
class HouseThemeScene : public ThemeScene {
public:
    static constexpr const char* kHouseLayoutName = "theme/HouseThemeScene.csb";
    static constexpr const char* kHouseLayerName = "HouseThemeLayer";

    static engine::Scene* createScene();
    static HouseThemeScene* create();
    void onEnter() override;
};
