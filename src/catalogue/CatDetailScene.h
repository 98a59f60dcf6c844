#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The scene of a caught cat's page: a date layer holding the detail (CatDetailLayer from
// "ecology/CatDetailLayer.csb"). Main thread only.
class CatDetailScene : public tama::DateLayer {
public:
    static engine::Scene* createScene();
    static CatDetailScene* create();

    bool init() override;
};
