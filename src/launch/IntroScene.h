#pragma once

#include "app/DateLayer.h"

#include <functional>

namespace engine {
class Scene;
} // namespace engine

// The first scene: the splash while the server date is asked for and the atlases decode with
// the atlas key on worker threads; after 2 s their frames and the shared animations are
// registered, the music starts and the main scene follows through a 0.2 s fade through white.
// The intro always leads to the main scene. Main thread only.
class IntroScene : public tama::DateLayer {
public:
    static constexpr const char* kSplashFile = "splash.png";
    static constexpr float kSplashSeconds = 2.0f;
    // setMoguFilename writes at most this many bytes, the terminating zero included.
    static constexpr int kMoguFilenameSize = 32;

    struct Atlas {
        const char* plist;
        const char* texture;
    };
    // Loaded in this order.
    static constexpr Atlas kAtlases[] = {
        {"pack1.plist", "pack1.pvr.ccz"},
        {"pack2.plist", "pack2.pvr.ccz"},
        {"cats/cat1.plist", "cats/cat1.pvr.ccz"},
        {"cats/cat2.plist", "cats/cat2.pvr.ccz"},
        {"friend/friends1.plist", "friend/friends1.pvr.ccz"},
    };

    // A new scene holding one IntroScene.
    static engine::Scene* createScene();
    static IntroScene* create();

    // The n-th eating frame for the player's language ("mogu%d_zh.png" for 2 and 3, else
    // "mogu%d.png") into buffer, which holds at least kMoguFilenameSize bytes.
    static void setMoguFilename(char* buffer, int n);

    // What replaces the intro: MainScene::createScene() unless a test installs another maker
    // (an empty function restores it).
    using SceneMaker = std::function<engine::Scene*()>;
    static void setNextSceneMaker(SceneMaker maker);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // True from the end of the enter transition until the atlases' frames and the animations
    // are registered (at the end of the splash, or when the intro goes before).
    bool isLoading() const { return m_loading; }

private:
    // Hands the atlas key to the texture loader and starts decoding the atlases' pictures.
    void startLoading();
    // Makes their textures (waiting for what is still decoding), adds the atlases' frames and
    // registers the animations.
    void finishLoading();
    void showNextScene();

    bool m_loading = false;
};
