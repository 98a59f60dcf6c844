/*
 * Writes each input over one scratch layout file, loads it by name and plays its timeline under
 * the running scene. The search path, the director and the scene are set up once and reused, so
 * every run has to start with an empty loader and end with an empty scene and empty caches. There
 * is no property check here: a run passes when loading, stepping and tearing down all get through.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>

#include <fstream>

// A layout file and its timeline as the game loads them: the node tree is built under a running
// scene, the timeline plays on it (from its first frame in a loop, then once from its middle and
// through its named animations) under stepped time, including one long step. Input: the file.

namespace fuzz {

namespace {

// The name handed to the loader. The bytes themselves go to layouts/fuzz/Layout.json below the
// only search path.
constexpr const char* kLayoutName = "fuzz/Layout.csb";
constexpr float kFrame = 1.0f / 60.0f;

// Prepares the engine on the first call and returns the path to write to; it is an overload of the
// target's entry, told apart by its empty parameter list. A scene must be running before the first
// input, because the entry attaches its nodes to it.
const std::string& layoutFile()
{
    static const std::string path = [] {
        prepareProcess();
        const std::string root = freshDirectory("layout");
        engine::FileUtils::getInstance().createDirectory(root + "/layouts/fuzz");
        engine::FileUtils::getInstance().setSearchPaths({root});
        engine::Director::getInstance().reset();
        engine::Director::getInstance().runWithScene(engine::Scene::create());
        return root + "/layouts/fuzz/Layout.json";
    }();
    return path;
}

void steps(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        engine::Director::getInstance().step(dt);
}

} // namespace

int layoutFile(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = layoutFile();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // Every input uses the same layout name, so anything the loader kept under it from the
    // previous input has to go first.
    loader.purge();
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();

    if (engine::Node* root = loader.createNode(kLayoutName)) {
        scene->addChild(root);
        // The reference held here keeps the timeline alive through the steps and after the node's
        // actions are stopped.
        engine::RefPtr<engine::Timeline> timeline(loader.createTimeline(kLayoutName));
        int events = 0;
        timeline->setFrameEventCallback([&events](const std::string&) { ++events; });
        root->runAction(timeline.get());
        timeline->play(0, true);
        steps(20, kFrame);
        // Twenty frames cover a third of a second; this single step then jumps 100 seconds, far
        // past the end of a short loop.
        steps(1, 100.0f);
        timeline->play(timeline->getDuration() / 2, false);
        steps(5, kFrame);
        if (const auto& timelineData = timeline->getData()) {
            for (const auto& [name, range] : timelineData->animations) {
                // The names and ranges come from the input, so a name the timeline refuses is
                // skipped. An accepted one runs for 3 x 0.25 = 0.75 seconds.
                if (timeline->play(name, false))
                    steps(3, 0.25f);
            }
        }
        // Stops the timeline while the event counter its callback refers to still exists, then
        // empties the scene for the next input.
        root->stopAllActions();
        scene->removeAllChildren();
    } else {
        (void)loader.createTimeline(kLayoutName);
    }
    steps(1, kFrame); // drains the autorelease pool
    // The caches are emptied after the step above, once the removed nodes have been let go.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}

std::vector<std::string> layoutFileSeeds()
{
    std::vector<std::string> seeds;
    for (const std::string& file : filesBelow(sourcePath("assets/layouts"), ".json"))
        seeds.push_back(readFile(file));
    for (const std::string& file : filesBelow(sourcePath("tests/data/ui/layouts"), ".json"))
        seeds.push_back(readFile(file));
    return seeds;
}

} // namespace fuzz
