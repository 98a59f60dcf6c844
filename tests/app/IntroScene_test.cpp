/*
 * Runs the app's start from launch to the main scene and checks the table of named animations that
 * the intro registers. Launch shows the splash and an ad while workers decode the atlases; after
 * the splash time the animations are registered, the music starts and a transition leads to the
 * main scene. A recording host and audio backend note the calls, and the tests step time forward
 * themselves. Tests that launch the app reset the director first, so that it starts without the
 * fixture's scene.
 */
#include "AppFixture.h"

#include "app/AdmobHelper.h"
#include "launch/AppDelegate.h"
#include "app/IntroAnimations.h"
#include "launch/IntroScene.h"
#include "field/MainScene.h"

#include <engine/media/AudioEngine.h>
#include <engine/render/Animation.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Renderer.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/TransitionScene.h>
#include <host/HostBridge.h>
#include <host/RecordingHost.h>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <set>

namespace {

using platform::HostBridge;
using platform::RecordingHost;

// Returns the first child of the running scene, or null when there is no scene or it is empty. The
// tests use its dynamic type to tell the intro from the main scene.
engine::Node* mainLayer()
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty())
        return nullptr;
    return scene->getChildren().front().get();
}

class IntroSceneTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        auto owned = std::make_unique<RecordingHost>();
        // Taken before the move, since owned is empty afterwards. The pointer is good only until
        // TearDown replaces the host.
        host = owned.get();
        HostBridge::getInstance().setHost(std::move(owned));
        engine::AudioEngine::getInstance().useRecordingBackend();
        userData->setSilence(false);
    }
    void TearDown() override
    {
        HostBridge::getInstance().setHost(nullptr);
        AppFixture::TearDown();
    }

    RecordingHost* host = nullptr; // owned by the bridge
};

TEST_F(IntroSceneTest, TwoSecondsOfSplashThenMusicAndAFadeThroughWhiteToTheMainScene)
{
    tama::GameData::getInstance()->setLastSceneID(tama::SceneID::House);
    AppDelegate app{false};
    director.reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(dynamic_cast<IntroScene*>(mainLayer()), nullptr);
    EXPECT_EQ(host->getCallCount("showAd"), 1u);
    EXPECT_TRUE(tama::AdmobHelper::isAdShown());
    EXPECT_TRUE(engine::TextureCache::getInstance().hasEncryptionKey());

    // 1.9 s is just short of the two seconds of splash; 0.2 s more makes 2.1 and the fade is
    // running; another 0.3 s and it is over.
    stepSeconds(1.9);
    EXPECT_NE(dynamic_cast<IntroScene*>(mainLayer()), nullptr);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());

    stepSeconds(0.2);
    EXPECT_NE(dynamic_cast<engine::TransitionScene*>(director.getRunningScene()), nullptr);
    bool musicStarted = false;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
        musicStarted |= call.kind == engine::AudioCall::Kind::PlayMusic && call.file == "bgm_all.mp3";
    EXPECT_TRUE(musicStarted);

    stepSeconds(0.3);
    EXPECT_NE(dynamic_cast<MainScene*>(mainLayer()), nullptr);
    // Whatever the last scene was, the intro leads to the main scene, which records itself.
    EXPECT_EQ(tama::GameData::getInstance()->getLastSceneID(), tama::SceneID::Main);
}

TEST_F(IntroSceneTest, EveryNamedAnimationIsRegisteredOncePerFrameDelay)
{
    // Drops animations an earlier test may have left, so those found later come from this launch.
    engine::AnimationCache::getInstance().removeAllAnimations();
    AppDelegate app{false};
    director.reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Registered at the end of the splash.
    stepSeconds(IntroScene::kSplashSeconds + 0.05);
    for (const IntroAnimations::Entry& entry : IntroAnimations::table(1)) {
        engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation(entry.name);
        ASSERT_NE(animation, nullptr) << entry.name;
        EXPECT_EQ(animation->getLoops(), 1u) << entry.name;
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), entry.secondsPerFrame) << entry.name;
        // Frames that the atlases have are all there.
        std::size_t available = 0;
        // Counts list entries, not different pictures: sao1.png appears twice in rod_swing and
        // adds two. Names the atlases lack are left out, and the animation must skip them in the
        // same way.
        for (const std::string& frame : entry.frames)
            available += engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame) ? 1 : 0;
        EXPECT_EQ(animation->getFrames().size(), available) << entry.name;
    }
}

// Draws nowhere; counts the frames that showed the splash.
class SplashCountingRenderer : public engine::Renderer {
public:
    // The flag covers one frame: cleared here, set by a matching quad and counted in endFrame, so
    // several splash quads in a frame still count as one.
    void beginFrame() override { m_splashDrawn = false; }
    void endFrame() override { splashFrames += m_splashDrawn ? 1 : 0; }
    void drawSolidQuad(const engine::Vec2*, engine::Color4B) override {}
    void drawTexturedQuad(engine::Texture2D& texture, const engine::Vec2*, const engine::Vec2*, engine::Color4B,
                          engine::BlendMode) override
    {
        m_splashDrawn = m_splashDrawn || texture.getSourceName() == IntroScene::kSplashFile;
    }

    int splashFrames = 0;

private:
    bool m_splashDrawn = false;
};

TEST_F(IntroSceneTest, TheSplashIsDrawnFrameAfterFrameWhileTheAtlasesDecode)
{
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    // Textures and frames left by earlier tests would spoil the checks below that they are still
    // missing.
    textures.removeAllTextures();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    // The atlas workers wait for the test, so every frame below runs while they decode.
    struct Gate {
        std::promise<void> promise;
        bool open = false;
        // Setting a promise twice throws, and the destructor calls this again after the explicit
        // call, so open guards set_value. The destructor also frees the workers when an ASSERT
        // leaves the test early.
        void release()
        {
            if (!open)
                promise.set_value();
            open = true;
            engine::TextureCache::setPreloadWorkerHook(nullptr);
        }
        ~Gate() { release(); }
    } gate;
    std::shared_future<void> released = gate.promise.get_future().share();
    // The future is copied into the hook, so a worker waits on shared state that doesn't depend on
    // this function's locals.
    engine::TextureCache::setPreloadWorkerHook([released] { released.wait(); });
    AppDelegate app{false};
    director.reset();
    SplashCountingRenderer renderer;
    director.setRenderer(&renderer);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* intro = dynamic_cast<IntroScene*>(mainLayer());
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isLoading());

    const std::uint64_t framesBefore = director.getTotalFrames();
    stepSeconds(1.5);
    // 1.5 s at 60 frames a second is 90 frames, and the splash must be in all of them: the
    // decoding may not hold up the main loop.
    EXPECT_EQ(director.getTotalFrames() - framesBefore, 90u);
    EXPECT_EQ(renderer.splashFrames, 90);
    EXPECT_FALSE(textures.isPreloadDecoded());
    EXPECT_EQ(textures.getTextureForKey(IntroScene::kAtlases[0].texture), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("sao1.png"), nullptr);

    gate.release();
    stepSeconds(0.6);
    EXPECT_FALSE(intro->isLoading());
    for (const IntroScene::Atlas& atlas : IntroScene::kAtlases)
        EXPECT_NE(textures.getTextureForKey(atlas.texture), nullptr) << atlas.texture;
    EXPECT_NE(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("sao1.png"), nullptr);
    EXPECT_NE(engine::AnimationCache::getInstance().getAnimation("rod_swing"), nullptr);
    stepSeconds(0.3);
    EXPECT_NE(dynamic_cast<MainScene*>(mainLayer()), nullptr);
    // The renderer is a local object, so the director must let go of it before the function
    // returns.
    director.setRenderer(nullptr);
}

TEST(IntroAnimations, TheTableNamesEveryAnimationWithItsFramesAndDelays)
{
    std::map<std::string, IntroAnimations::Entry> byName;
    for (const IntroAnimations::Entry& entry : IntroAnimations::table(1))
        byName[entry.name] = entry;
    const std::set<std::string> names = {"ANIMETION_EAT", "CROP_SILVER",   "CROP_GOLD",     "LOADING",
                                         "lure_shaking",  "gold_lure_shaking", "lure_notice", "rod_swing",
                                         "rod_shaking",   "icon_water",    "water_drop",    "cat_coming_1",
                                         "cat_coming_2",  "cat_coming_3",  "friend_coming", "landing_shiny"};
    // Names are copied out before the lookups below, because operator[] on the map would add a
    // missing one.
    std::set<std::string> found;
    for (const auto& [name, entry] : byName)
        found.insert(name);
    EXPECT_EQ(found, names);

    using Frames = std::vector<std::string>;
    // Eight entries from seven pictures: the swing ends on the frame it began with.
    EXPECT_EQ(byName["rod_swing"].frames,
              (Frames{"sao1.png", "sao2.png", "sao3.png", "sao4.png", "sao5.png", "sao6.png", "sao7.png", "sao1.png"}));
    EXPECT_EQ(byName["rod_shaking"].frames,
              (Frames{"sao1_1.png", "sao1_2.png", "sao1_3.png", "sao1_4.png", "sao1_1.png"}));
    EXPECT_EQ(byName["icon_water"].frames,
              (Frames{"icon_water01.png", "icon_water02.png", "icon_water03.png", "icon_water04.png"}));
    EXPECT_EQ(byName["cat_coming_2"].frames, (Frames{"neko2_come1.png", "neko2_come2.png", "neko2_come3.png"}));
    EXPECT_EQ(byName["LOADING"].frames.size(), 9u);
    EXPECT_EQ(byName["LOADING"].frames.back(), "loading_accounting9.png");
    EXPECT_EQ(byName["water_drop"].frames.size(), 8u);
    EXPECT_EQ(byName["landing_shiny"].frames.back(), "kirakira6.png");
    EXPECT_EQ(byName["gold_lure_shaking"].frames.front(), "nyacha_lure1.png");
    EXPECT_EQ(byName["CROP_GOLD"].frames.back(), "fish_g5.png");
    EXPECT_FLOAT_EQ(byName["ANIMETION_EAT"].secondsPerFrame, 0.2f);
    EXPECT_FLOAT_EQ(byName["lure_notice"].secondsPerFrame, 0.4f);
    EXPECT_FLOAT_EQ(byName["friend_coming"].secondsPerFrame, 0.1f);
}

TEST(IntroAnimations, EatingFramesFollowTheLanguage)
{
    using Frames = std::vector<std::string>;
    // Codes 0 and 5 fall back to the frames of code 1, and 2 and 3 share a set.
    const std::map<int, Frames> cases = {
        {1, {"mogu1.png", "mogu2.png"}},       {2, {"mogu1_zh.png", "mogu2_zh.png"}},
        {3, {"mogu1_zh.png", "mogu2_zh.png"}}, {0, {"mogu1.png", "mogu2.png"}},
        {4, {"mogu1_en.png", "mogu2_en.png"}}, {5, {"mogu1.png", "mogu2.png"}},
    };
    // front() relies on the eating animation being the table's first entry.
    for (const auto& [language, frames] : cases)
        EXPECT_EQ(IntroAnimations::table(language).front().frames, frames) << "language " << language;
}

TEST_F(IntroSceneTest, SetMoguFilenameUsesThePlayersLanguage)
{
    char buffer[IntroScene::kMoguFilenameSize];
    userData->setLanguageCode(3);
    // The second argument is the picture's number; the language suffix follows the code in
    // userData and is absent for code 1.
    IntroScene::setMoguFilename(buffer, 2);
    EXPECT_STREQ(buffer, "mogu2_zh.png");
    userData->setLanguageCode(1);
    IntroScene::setMoguFilename(buffer, 1);
    EXPECT_STREQ(buffer, "mogu1.png");
}

} // namespace
