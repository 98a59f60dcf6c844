/*
 * Puts main-scene tests into a known state and drives them as a player and the platform would.
 * SetUp fills in pictures and save flags, enterMainScene then builds the scene and sets the
 * `mainScene` and `scene` pointers, and the touch helpers send events through the director's
 * dispatcher with a frame after each. A process death is played in two halves: killAt arms a copy
 * of the databases, and restartFromKill reopens that copy as a new run. Video results need
 * installHostWithVideoReady first.
 */
#include "SceneFixture.h"

#include "app/HostNatives.h"
#include "app/VideoAdHelper.h"
#include "field/MainScene.h"

#include <engine/events/EventTouch.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioEngine.h>
#include <engine/render/Image.h>
#include <engine/io/FileUtils.h>
#include <engine/scene/Scene.h>
#include <engine/util/KillPoint.h>
#include <engine/io/KeyValueStore.h>

#include <store/StoreInventory.h>

#include <host/HostBridge.h>
#include <host/HostMethods.h>
#include <host/RecordingHost.h>

#include <filesystem>
#include <memory>

namespace {

// Pictures the art generator does not draw yet, as plain files under `folder` (a search path
// after res/), by the names the screens load them by.
void addMissingPicture(const std::string& folder, const std::string& name, int width, int height)
{
    const std::string inRes = std::string(NYAMORI_BINARY_DIR) + "/res/" + name;
    if (std::filesystem::exists(inRes))
        return;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, engine::Color4B(200, 220, 240, 255));
    // A failed assertion returns from this helper only: the test is marked failed, but SetUp
    // carries on with the next picture.
    ASSERT_TRUE(image.savePng(path.string()));
}

} // namespace

// Only arms the point; nothing is copied until the game reaches it. The callback runs after this
// function has returned, so it holds both paths by value.
void SceneFixture::killAt(const char* point)
{
    const std::filesystem::path from = m_directory;
    const std::filesystem::path to = m_directory + "killed";
    engine::KillPoint::arm(point, [from, to] {
        std::filesystem::create_directories(to);
        // The databases with their journals: what a killed process leaves on disk.
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            // Matching the start of the name also takes "UserDefault.sqlite-wal" and "-shm", and
            // passes over the "killed" folder, which lies in the same directory.
            if (name.rfind("UserDefault.sqlite", 0) == 0 || name.rfind("StoreInventory.sqlite", 0) == 0)
                std::filesystem::copy_file(entry.path(), to / name, std::filesystem::copy_options::overwrite_existing);
        }
    });
}

// Returns false when the armed point was never reached, as no copy exists then, or when a store
// does not open. On success `scene` and `mainScene` are new, so pointers a test took from the old
// scene must be fetched again.
bool SceneFixture::restartFromKill()
{
    // Disarmed first: the new run may pass the same point, and the callback would then copy over
    // the databases now open.
    engine::KillPoint::arm("", {});
    const std::string killed = m_directory + "killed/";
    if (!std::filesystem::exists(killed + "UserDefault.sqlite"))
        return false;
    director.reset();
    scene = engine::Scene::create();
    director.runWithScene(scene);
    if (!engine::KeyValueStore::getInstance().open(killed + "UserDefault.sqlite") ||
        !store::StoreInventory::getInstance().open(killed + "StoreInventory.sqlite"))
        return false;
    userData->resetRunState();
    // Set after the reset, so the reset cannot undo it.
    userData->setIsFromSecond(true);
    // What the launch settles before any scene (the first-run grant aside: the test's save
    // starts without it).
    userData->settleLandingPayments();
    userData->settleFeeding();
    enterMainScene();
    return true;
}

void SceneFixture::SetUp()
{
    FieldFixture::SetUp();
    engine::AudioEngine::getInstance().useRecordingBackend();
    const std::string standIns = m_directory + "stand-ins";
    for (int spot = 1; spot <= 6; ++spot)
        addMissingPicture(standIns, "main/bg/spot" + std::to_string(spot) + ".png", 64, 114);
    addMissingPicture(standIns, "main/new_oshirase.png", 96, 56);
    addMissingPicture(standIns, "main/label_in_event.png", 180, 56);
    addMissingPicture(standIns, "common/new.png", 60, 40);
    addMissingPicture(standIns, "common/button_x.png", 88, 88);
    addMissingPicture(standIns, "common/shooting_space.png", 200, 200);
    engine::FileUtils::getInstance().addSearchPath(standIns);
    addFrame("sao1.png", 120, 240);
    userData->setTutorialDone(true);
    userData->setHouseTutorialDone(true);
    userData->setAppVersion(MainScene::kAppVersion);
    userData->setIsFromSecond(true); // the intro has played in this run

}

void SceneFixture::TearDown()
{
    // The kill point outlives the fixture, so one left armed could fire in a later test with this
    // test's paths.
    engine::KillPoint::arm("", {});
    if (m_host) {
        tama::VideoAdHelper::clearCallback();
        platform::HostBridge::getInstance().setHost(nullptr);
        m_host = nullptr;
    }
    FieldFixture::TearDown();
}

// The bridge takes ownership; `m_host` is a borrowed pointer, taken before the move. EXPECT is
// used because ASSERT cannot return from a function with a result.
platform::RecordingHost* SceneFixture::installHostWithVideoReady()
{
    auto recording = std::make_unique<platform::RecordingHost>();
    m_host = recording.get();
    platform::HostBridge::getInstance().setHost(std::move(recording));
    tama::HostNatives::install();
    EXPECT_TRUE(m_host->setAnswer(platform::host_methods::kIsRewardVideoReady.name,
                                  platform::host_methods::kIsRewardVideoReady.signature, true));
    return m_host;
}

void SceneFixture::videoReports(int code)
{
    ASSERT_NE(m_host, nullptr) << "installHostWithVideoReady first";
    m_host->sendToGame(platform::game_natives::kOnRewardVideoResult.name,
                       platform::game_natives::kOnRewardVideoResult.signature, {code});
    director.step(1.0f / 60.0f);
}

// The first child of the created scene must be the MainScene; with another type there, `mainScene`
// is null.
MainScene* SceneFixture::enterMainScene()
{
    engine::Scene* next = MainScene::createScene();
    mainScene = dynamic_cast<MainScene*>(next->getChildren().front().get());
    director.replaceScene(next);
    director.step(1.0f / 60.0f);
    scene = next;
    return mainScene;
}

void SceneFixture::touchDown(const engine::Vec2& point)
{
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Began, 0, point);
    director.step(1.0f / 60.0f);
}

void SceneFixture::touchMove(const engine::Vec2& point)
{
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Moved, 0, point);
    director.step(1.0f / 60.0f);
}

void SceneFixture::touchUp(const engine::Vec2& point)
{
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Ended, 0, point);
    director.step(1.0f / 60.0f);
}

void SceneFixture::tap(const engine::Vec2& point)
{
    touchDown(point);
    touchUp(point);
}

// Needs at least one point. Three points a, b, c give down at a, moves to b and c, then up at c:
// four frames. A single point is a tap.
void SceneFixture::drag(const std::vector<engine::Vec2>& points)
{
    touchDown(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        touchMove(points[i]);
    touchUp(points.back());
}

// Half the content size is a point in the node's own space, so the anchor does not matter: an 88
// by 88 button is touched at (44, 44) from its corner.
engine::Vec2 SceneFixture::centreOf(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}
