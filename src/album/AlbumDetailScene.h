#pragma once

#include "app/DateLayer.h"

namespace engine {
class Scene;
} // namespace engine

// The scene of "album/AlbumDetailScene.csb" (reader "AlbumDetailSceneReader"): a date layer that only loads its layout,
// whose AlbumDetailLayer does the rest. Main thread only.
class AlbumDetailScene : public tama::DateLayer {
public:
    static constexpr const char* kLayoutName = "album/AlbumDetailScene.csb";

    static AlbumDetailScene* create();
    static void registerReader();
    bool init() override;

    // A scene holding a new AlbumDetailScene.
    static engine::Scene* createScene();
};
