#pragma once

#include "AppFixture.h"

#include <engine/math/Vec2.h>

#include <string>

namespace engine {
class Node;
} // namespace engine

// AppFixture with the real layouts and generated pictures of the build (res/ beside the tests),
// the layout loader in strict mode (a layout problem fails the test), the recording audio
// backend, and stand-in atlas frames for every cat, kitty and friend picture (the atlases are
// the intro's to load).
class CatalogueFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a plain frame of that size into the sprite frame cache.
    static void addFrame(const std::string& name, float width, float height);
    // Runs the scene at once (no fade) and steps a frame.
    void run(engine::Scene* next);
    // The node of that name anywhere under the running scene.
    engine::Node* find(const std::string& name) const;
    void tap(const engine::Vec2& point);
    void swipe(const engine::Vec2& from, const engine::Vec2& to);
    static engine::Vec2 centreOf(const engine::Node* node);
    // How many times the effect has been played since the last clearSounds().
    static int countEffect(const std::string& file);
    static void clearSounds();
};
