#pragma once

#include "AppFixture.h"

#include <engine/math/Vec2.h>
#include <engine/render/SdlRenderer.h>

#include <host/RecordingHost.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

// AppFixture with the real layouts and generated art of the build (res/ beside the tests, the
// loader in strict mode), a headless renderer the size of the design screen (photos are drawn
// into files), the recording audio backend and a recording host on the bridge.
class AlbumFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a small PNG named `name` into the writable directory and returns its full path.
    std::string writePhoto(const std::string& name, int width = 40, int height = 30);
    // Gives the cat `count` photos "<cat>_<i>.png" (files written too) and returns their names.
    std::vector<std::string> givePhotos(int catId, int count);
    // Loads the layout through the registered readers and adds its root to the running scene.
    template <typename T>
    T* addLayout(const std::string& layoutName, int z = 6);
    engine::Node* addLayoutNode(const std::string& layoutName, int z);

    // Replaces the running scene by `next` and steps until the fade is over.
    void enterScene(engine::Scene* next);
    // Steps one frame of 1/60 s.
    void step();
    // One touch at a design point: down, a frame, up, a frame.
    void tap(const engine::Vec2& point);
    void swipe(const engine::Vec2& from, const engine::Vec2& to);
    // The world centre of a node.
    static engine::Vec2 centreOf(const engine::Node* node);

    platform::RecordingHost* host = nullptr; // owned by the bridge

private:
    std::unique_ptr<engine::SdlRenderer> m_renderer;
};

template <typename T>
T* AlbumFixture::addLayout(const std::string& layoutName, int z)
{
    return dynamic_cast<T*>(addLayoutNode(layoutName, z));
}
