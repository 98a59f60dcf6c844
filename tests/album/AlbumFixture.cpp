/*
 * Gives the album tests an engine that draws without a window and a host that records calls
 * instead of acting on them. SetUp lays these parts over the base fixture and TearDown takes them
 * out again; in between, the helpers write photo files, load layouts or scenes and send touches.
 * Helpers that change the scene or touch it also run frames, so a test can check the outcome right
 * after them.
 */
#include "AlbumFixture.h"

#include "app/HostNatives.h"
#include "app/NativeUtility.h"

#include <engine/events/EventTouch.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioEngine.h>
#include <engine/render/Image.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Scene.h>

#include <host/HostBridge.h>

void AlbumFixture::SetUp()
{
    AppFixture::SetUp();
    engine::AudioEngine::getInstance().useRecordingBackend();
    engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_BINARY_DIR) + "/res"});
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.purge();
    loader.setStrictMode([](const std::string& problem) { ADD_FAILURE() << problem; });

    m_renderer = engine::SdlRenderer::createHeadless(640, 1136);
    ASSERT_TRUE(m_renderer);
    director.setRenderer(m_renderer.get());

    // Natives still registered are dropped before the new host goes in, and install() comes last
    // so that it finds the recording host in place.
    platform::HostBridge::getInstance().unregisterNativeMethods();
    auto recording = std::make_unique<platform::RecordingHost>();
    // Taken before the move, because the bridge owns the host from then on; the pointer is good
    // until TearDown sets the host to null.
    host = recording.get();
    platform::HostBridge::getInstance().setHost(std::move(recording));
    tama::HostNatives::install();
}

void AlbumFixture::TearDown()
{
    tama::NativeUtility::clearCallbacks();
    director.setRenderer(nullptr);
    engine::LayoutLoader::getInstance().setStrictMode({});
    AppFixture::TearDown();
    platform::HostBridge::getInstance().setHost(nullptr);
    platform::HostBridge::getInstance().unregisterNativeMethods();
    m_renderer.reset();
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::TextureCache::getInstance().removeAllTextures();
}

std::string AlbumFixture::writePhoto(const std::string& name, int width, int height)
{
    engine::Image image(width, height);
    // Red grows by 5 per column: column 39 gives 195. In wider pictures the cast wraps, so column
    // 52 (260) gives 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, engine::Color4B(static_cast<std::uint8_t>(x * 5), 120, 200, 255));
    const std::string path = m_directory + name;
    EXPECT_TRUE(image.savePng(path));
    return path;
}

std::vector<std::string> AlbumFixture::givePhotos(int catId, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        const std::string name = std::to_string(catId) + "_" + std::to_string(i) + ".png";
        writePhoto(name);
        names.push_back(name);
    }
    userData->savePhotos(catId, names);
    return names;
}

// A layout that does not load is recorded as a failure without ending the test: null comes back,
// and callers have to check for it.
engine::Node* AlbumFixture::addLayoutNode(const std::string& layoutName, int z)
{
    engine::Node* node = engine::LayoutLoader::getInstance().createNode(layoutName);
    EXPECT_NE(node, nullptr) << layoutName;
    if (node)
        director.getRunningScene()->addChild(node, z);
    step();
    return node;
}

void AlbumFixture::enterScene(engine::Scene* next)
{
    director.replaceScene(next);
    stepSeconds(0.5);
    scene = next;
}

void AlbumFixture::step()
{
    director.step(1.0f / 60.0f);
}

void AlbumFixture::tap(const engine::Vec2& point)
{
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Began, 0, point);
    step();
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Ended, 0, point);
    step();
}

void AlbumFixture::swipe(const engine::Vec2& from, const engine::Vec2& to)
{
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Began, 0, from);
    step();
    // The moves land at a quarter, half, three quarters and all of the way, so the last one is
    // already at the point where the touch ends.
    for (int i = 1; i <= 4; ++i) {
        director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Moved, 0, from + (to - from) * (i / 4.0f));
        step();
    }
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Ended, 0, to);
    step();
}

// Halves the size in the node's own coordinates, (50, 40) for 100 x 80, then converts that point
// to world space, which is what tap() expects.
engine::Vec2 AlbumFixture::centreOf(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}
