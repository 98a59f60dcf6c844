#pragma once

#include "data/SceneID.h"

#include <engine/math/Color.h>

#include <functional>

namespace engine {
class Scene;
} // namespace engine

// Every scene change of the game: where screens that close go back to (decided by the last scene
// kept in tama::GameData), the screens by name with the makers the launch registers, and the one
// fade every scene change goes through. A screen never builds another screen's scene itself, so
// no screen needs another screen's headers to leave. Main thread only.
class SceneFlow {
public:
    static constexpr float kFadeSeconds = 0.2f;

    // The screens a scene change can go to.
    enum class Screen {
        Main,
        House,
        Gacha,
        Map,
        Shop,
        Purchase,
        HouseTheme,
        Album,
        AlbumDetail,
        Cats,
        CatDetail,
        Friends,
        FriendDetail,
    };
    using SceneMaker = std::function<engine::Scene*()>;

    // The album, the catalogues, the gacha's back button and the language switch: the house when
    // the last scene is the house, otherwise the main scene (the gacha and the shop included).
    static tama::SceneID getReturnScene(tama::SceneID last);
    // The gold purchase screen: the shop when it was opened from the shop, otherwise the main
    // scene.
    static tama::SceneID getPurchaseReturnScene(tama::SceneID last);
    // The screen of a kept last scene.
    static Screen screenOf(tama::SceneID id);

    // Sets the maker of a screen (the launch registers every screen's; a later call replaces it).
    static void registerScreen(Screen screen, SceneMaker maker);
    // A new scene of the screen, or nullptr (with a log line) when it has no maker or the maker
    // could not build it.
    static engine::Scene* makeScene(Screen screen);

    // Replaces the running scene by `scene` through a fade of `seconds` through `colour`. No scene
    // (one that could not be built) leaves the running one with a log line.
    static void fadeTo(engine::Scene* scene, float seconds = kFadeSeconds,
                       const engine::Color3B& colour = engine::Color3B(0, 0, 0));
    // Replaces the running scene by `scene` through a 0.2 s fade (through black unless told).
    static void replaceWithFade(engine::Scene* scene, bool throughWhite = false);
};
