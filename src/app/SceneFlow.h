#pragma once

#include "data/SceneID.h"

namespace engine {
class Scene;
} // namespace engine

// Where screens that close go back to, decided by the last scene kept in tama::GameData, and
// the fade every scene change goes through. Main thread only.
class SceneFlow {
public:
    static constexpr float kFadeSeconds = 0.2f;

    // The album, the catalogues, the gacha's back button and the language switch: the house when
    // the last scene is the house, otherwise the main scene (the gacha and the shop included).
    static tama::SceneID getReturnScene(tama::SceneID last);
    // The gold purchase screen: the shop when it was opened from the shop, otherwise the main
    // scene.
    static tama::SceneID getPurchaseReturnScene(tama::SceneID last);

    // Replaces the running scene by `scene` through a 0.2 s fade (through black unless told).
    static void replaceWithFade(engine::Scene* scene, bool throughWhite = false);
};
