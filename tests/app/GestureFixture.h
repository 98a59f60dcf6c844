#pragma once

#include <engine/core/Clock.h>
#include <engine/events/EventDispatcher.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>

#include <gtest/gtest.h>

// A blank director running an empty scene, the device clock stepped with the frames (so the
// gesture clock moves only when the test steps), and touches injected by id in design points.
class GestureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director.reset();
        engine::Clock::getInstance().setSteppedTime(1'800'000'000.0);
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }
    void TearDown() override
    {
        director.reset();
        engine::Clock::getInstance().useRealTime();
    }

    void press(float x, float y, int id = 0) { touch(engine::EventTouch::EventCode::Began, id, x, y); }
    void move(float x, float y, int id = 0) { touch(engine::EventTouch::EventCode::Moved, id, x, y); }
    void release(float x, float y, int id = 0) { touch(engine::EventTouch::EventCode::Ended, id, x, y); }
    void cancel(float x, float y, int id = 0) { touch(engine::EventTouch::EventCode::Cancelled, id, x, y); }

    // Whole frames of dt seconds.
    void stepFrames(int frames, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            director.step(dt);
    }

    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = nullptr; // kept by the director

private:
    void touch(engine::EventTouch::EventCode code, int id, float x, float y)
    {
        director.getEventDispatcher().dispatchTouch(code, id, engine::Vec2(x, y));
    }
};
