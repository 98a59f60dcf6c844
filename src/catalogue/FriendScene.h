#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The scene of the friend book: a date layer holding the list (FriendLayer from
// "friend/FriendScene.csb"). Main thread only.
class FriendScene : public tama::DateLayer {
public:
    static constexpr const char* kScreenName = "FRIEND_INFO";

    static engine::Scene* createScene();
    static FriendScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
};
