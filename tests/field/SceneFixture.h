#pragma once

#include "FieldFixture.h"

#include <engine/math/Vec2.h>

#include <string>
#include <vector>

class MainScene;
namespace platform {
class RecordingHost;
} // namespace platform

// FieldFixture with the real layouts and generated art of the build (res/ beside the tests),
// the layout loader in strict mode (any problem fails the test) and the main scene running.
class SceneFixture : public FieldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and runs a fresh main scene, as entering it from another scene would.
    MainScene* enterMainScene();
    // One touch: down, optional moves, up; steps a frame between events.
    void tap(const engine::Vec2& point);
    void drag(const std::vector<engine::Vec2>& points);
    void touchDown(const engine::Vec2& point);
    void touchMove(const engine::Vec2& point);
    void touchUp(const engine::Vec2& point);
    // The world centre of a node.
    static engine::Vec2 centreOf(const engine::Node* node);

    // Puts a recording host on the bridge (the game's natives installed) that reports a reward
    // video ready; TearDown takes it off again. The host is owned by the bridge.
    platform::RecordingHost* installHostWithVideoReady();
    // The phone's side: a result of the reward video, delivered at the next frame.
    void videoReports(int code);

    // A kill at the named place inside one of the game's actions: the first time the game gets
    // there, the files of both stores (the save and the store inventory) are copied as they are
    // on disk at that instant; the run itself goes on. restartFromKill then starts from those
    // copies as the next launch would (its settling of what was left half done included) and
    // enters the main scene. False when the place was never reached.
    void killAt(const char* point);
    [[nodiscard]] bool restartFromKill();

    MainScene* mainScene = nullptr;

private:
    platform::RecordingHost* m_host = nullptr;
};
