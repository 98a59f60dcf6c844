#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The scene of the cat book: a date layer holding the list (CatsLayer from
// "ecology/CatsScene.csb"). Main thread only.
class CatsScene : public tama::DateLayer {
public:
    static constexpr const char* kScreenName = "CATS_INFO";

    static engine::Scene* createScene();
    static CatsScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
};
