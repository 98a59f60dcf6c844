/*
 * Prepares the engine for scene tests and drives scenes the way a player would. Set-up switches
 * audio to a recording backend, turns layout problems into test failures and registers blank
 * frames under the names the cat and friend data produce. A test then shows a scene with run,
 * looks up nodes with find, touches them with tap or swipe at a point such as the one from
 * centreOf, and checks the recorded sounds with countEffect. The director is stepped by hand, so
 * time passes only inside these helpers or when a test steps it itself.
 */
#include "CatalogueFixture.h"

#include "data/GameData.h"

#include <engine/events/EventTouch.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioCall.h>
#include <engine/media/AudioEngine.h>
#include <engine/render/Image.h>
#include <engine/render/SpriteFrame.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Scene.h>

void CatalogueFixture::SetUp()
{
    // The base set-up runs first; the loops below already read gameData.
    AppFixture::SetUp();
    engine::AudioEngine::getInstance().useRecordingBackend();
    engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_BINARY_DIR) + "/res"});
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // Purged before the strict handler is installed, so the loader starts each test without what
    // an earlier one left in it.
    loader.purge();
    loader.setStrictMode([](const std::string& problem) { ADD_FAILURE() << problem; });
    for (const engine::Variant& cat : gameData->getCats()) {
        addFrame(tama::GameData::getCatImageName(cat.asMap()), 120, 140);
        const int id = cat.asMap().at("id").asInt();
        addFrame("husen_coneko" + std::to_string(id) + ".png", 80, 80);
        addFrame("birth_coneko" + std::to_string(id) + ".png", 100, 100);
    }
    for (const engine::Variant& friendRecord : gameData->getFriends())
        addFrame(tama::GameData::getFriendImageName(friendRecord.asMap()), 150, 150);
    addFrame("obj_money2.png", 72, 72);
    // Comes last, so that calls recorded during set-up do not count towards a test's sounds.
    clearSounds();
}

void CatalogueFixture::TearDown()
{
    // The handler reports into the running test, so it is removed before anything else is taken
    // down.
    engine::LayoutLoader::getInstance().setStrictMode({});
    AppFixture::TearDown();
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}

void CatalogueFixture::addFrame(const std::string& name, float width, float height)
{
    // The "frame:" prefix keeps these blank textures apart from real image files of the same name
    // in the shared texture cache.
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(
        engine::Image(static_cast<int>(width), static_cast<int>(height)), "frame:" + name);
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, width, height));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

void CatalogueFixture::run(engine::Scene* next)
{
    director.replaceScene(next);
    // One frame is stepped so that the replacement takes effect before the test looks at the
    // scene.
    director.step(1.0f / 60.0f);
    scene = next;
}

engine::Node* CatalogueFixture::find(const std::string& name) const
{
    engine::Scene* running = director.getRunningScene();
    // Gives null when no scene is running, so callers have to check the result.
    return running ? running->findChildRecursive(name) : nullptr;
}

void CatalogueFixture::tap(const engine::Vec2& point)
{
    engine::EventDispatcher& events = director.getEventDispatcher();
    // Began and Ended share touch id 0 and the same point, with a frame after each so the scene
    // can react in between.
    events.dispatchTouch(engine::EventTouch::EventCode::Began, 0, point);
    director.step(1.0f / 60.0f);
    events.dispatchTouch(engine::EventTouch::EventCode::Ended, 0, point);
    director.step(1.0f / 60.0f);
}

void CatalogueFixture::swipe(const engine::Vec2& from, const engine::Vec2& to)
{
    engine::EventDispatcher& events = director.getEventDispatcher();
    events.dispatchTouch(engine::EventTouch::EventCode::Began, 0, from);
    director.step(1.0f / 60.0f);
    // Eight even moves, one per frame: a swipe of 80 units advances 10 at a time, and the last
    // move has t = 1 and lands on the end point before the touch is released.
    for (int step = 1; step <= 8; ++step) {
        const float t = float(step) / 8.0f;
        events.dispatchTouch(engine::EventTouch::EventCode::Moved, 0, from + (to - from) * t);
        director.step(1.0f / 60.0f);
    }
    events.dispatchTouch(engine::EventTouch::EventCode::Ended, 0, to);
    director.step(1.0f / 60.0f);
}

engine::Vec2 CatalogueFixture::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    // The middle is taken in the node's own coordinates and then converted, so the parents'
    // transforms are included.
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

int CatalogueFixture::countEffect(const std::string& file)
{
    int count = 0;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
        if (call.kind == engine::AudioCall::Kind::PlayEffect && call.file == file)
            ++count;
    return count;
}

void CatalogueFixture::clearSounds()
{
    engine::AudioEngine::getInstance().clearRecordedCalls();
}
