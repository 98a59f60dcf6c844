#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

// A blank director before and after every test, with a running scene to add nodes to.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director.reset();
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }
    void TearDown() override { director.reset(); }

    void step(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            director.step(dt);
    }

    engine::Director& director = engine::Director::getInstance();
    // Kept alive by the director while it runs.
    engine::Scene* scene = nullptr;
};
