// The game as the headless runner starts it, for the benchmarks of the main scene: a fresh data
// directory, the resources of the build (res/ beside bench/), the recording audio and host, the
// application's launch and the intro stepped through to the main scene, with the field help
// already seen. Header-only: each benchmark is its own executable.
#pragma once

#include "launch/AppDelegate.h"
#include "launch/runner/ScenarioRunner.h"
#include "protocol/ResourceRoot.h"
#include "data/UserData.h"
#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/net/HttpClient.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/util/Random.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

class MainSceneBench {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    // 2026-12-23T10:00:00Z.
    static constexpr double kStartTime = 1798020000.0;

    MainSceneBench()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_directory = pattern + "/";
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(tama::ResourceRoot::findFor(exe.parent_path().parent_path().string()));
        files.setWritablePath(m_directory);
        runner::ScenarioRunner::prepareHeadless();
        engine::Clock::getInstance().setSteppedTime(kStartTime);
        engine::randomSeed(7);
        m_app = std::make_unique<AppDelegate>(false);
        if (!m_app->applicationDidFinishLaunching()) {
            std::fprintf(stderr, "bench: the game did not launch (is res/ built beside bench/?)\n");
            std::abort();
        }
        tama::UserData::getInstance()->setTutorialDone(true);
        step(3.5);
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        mainScene = scene && !scene->getChildren().empty() ? dynamic_cast<MainScene*>(scene->getChildren()[0].get()) : nullptr;
        if (!mainScene) {
            std::fprintf(stderr, "bench: the main scene did not come up\n");
            std::abort();
        }
    }

    ~MainSceneBench()
    {
        engine::HttpClient::getInstance().shutdown();
        engine::Director::getInstance().reset();
        std::filesystem::remove_all(m_directory);
    }

    // Steps frames of 1/60 s until `seconds` have passed.
    static void step(double seconds)
    {
        engine::Director& director = engine::Director::getInstance();
        const long frames = static_cast<long>(seconds * 60.0 + 0.5);
        for (long i = 0; i < frames; ++i)
            director.step(kFrame);
    }

    // Every field planted with a cat of its own; the fields of `waiting` have caught theirs
    // (and may have drawn a visiting friend).
    void plantAll(std::initializer_list<int> waiting)
    {
        FieldLayer* layer = mainScene->getFieldLayer();
        const int seeds[] = {3, 1, 2, 4, 5, 6};
        for (int tag = 1; tag <= FieldLayer::kFieldCount; ++tag) {
            FieldSprite* field = layer->getFieldByTag(tag);
            field->plant(seeds[tag - 1]);
            field->showWaterDropping();
        }
        for (int tag : waiting) {
            FieldSprite* field = layer->getFieldByTag(tag);
            field->getCatIcon()->setAtmosphere(1);
            field->onStep(1.0f);
        }
        step(2.0);
    }

    MainScene* mainScene = nullptr;

private:
    std::string m_directory;
    std::unique_ptr<AppDelegate> m_app;
};

} // namespace bench
