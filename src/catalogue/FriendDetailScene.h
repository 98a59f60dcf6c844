#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The scene of a partner's page: a date layer holding the detail (FriendDetailLayer from
// "friend/FriendDetailLayer.csb"). Main thread only.
class FriendDetailScene : public tama::DateLayer {
public:
    static engine::Scene* createScene();
    static FriendDetailScene* create();

    bool init() override;
};
