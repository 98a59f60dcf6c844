#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The field-theme screen: a scene holding "theme/ThemeScene.csb" (the background and a
// ThemeLayer). HouseThemeScene builds on it. Main thread only.
class ThemeScene : public tama::DateLayer {
public:
    static constexpr const char* kLayoutName = "theme/ThemeScene.csb";
    static constexpr const char* kLayerName = "ThemeLayer";

    static engine::Scene* createScene();
    static ThemeScene* create();
    bool init() override;
};
