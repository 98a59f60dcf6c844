#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The scene of "album/AlbumScene.csb" (reader "AlbumSceneReader"): a date layer that only loads its layout,
// whose AlbumLayer does the rest. Main thread only.
class AlbumScene : public tama::DateLayer {
public:
    static constexpr const char* kLayoutName = "album/AlbumScene.csb";

    static AlbumScene* create();
    static void registerReader();
    bool init() override;

    // A scene holding a new AlbumScene.
    static engine::Scene* createScene();
};
