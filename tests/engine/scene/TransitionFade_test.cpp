/*
 * Runs fades between two scenes on a headless renderer and checks both the pixel at the centre and
 * the order of lifecycle calls. Each RecordingScene is filled with one flat colour and appends its
 * hook calls to a global list. The tests step the director at 60 frames a second, so positions in
 * the fade can be counted in frames. They cover a complete fade, a replacement in the middle of
 * one, and a reset in the middle of one.
 */
#include "../render/HeadlessRenderFixture.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionFade.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all scenes so that calls from different scenes fall into one sequence. It outlives
// each test, so SetUp() has to empty it.
std::vector<std::string> g_events;

// Only cleanup() forwards to the base class; the other hooks just record. The tests still expect
// isRunning() to change, so that state must not depend on these hooks calling their base versions.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(const std::string& name, Color4B color)
    {
        RecordingScene* scene = createObject<RecordingScene>();
        scene->setName(name);
        scene->addChild(LayerColor::create(color));
        return scene;
    }
    void onEnter() override { g_events.push_back("enter " + getName()); }
    void onEnterTransitionDidFinish() override { g_events.push_back("finish " + getName()); }
    void onExitTransitionDidStart() override { g_events.push_back("exitStart " + getName()); }
    void onExit() override { g_events.push_back("exit " + getName()); }
    void cleanup() override
    {
        g_events.push_back("cleanup " + getName());
        Scene::cleanup();
    }
};

class TransitionFadeTest : public HeadlessRenderFixture {
protected:
    void SetUp() override
    {
        HeadlessRenderFixture::SetUp();
        g_events.clear();
    }
    Color4B centre() { return pixel(m_renderer->readOutput(), 100, 100); }
};

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr float kFrame = 1.0f / 60.0f;

// The 0.2 s fade takes 12 frames of 1/60 s: full white at frame 6, halfway to blue at frame 9, all
// blue at frame 12. The running scene changes only in frame 13.
TEST_F(TransitionFadeTest, FadesThroughTheColourAndHandsOverOnTime)
{
    Director& director = Director::getInstance();
    RefPtr<RecordingScene> first = RecordingScene::create("A", kRed);
    director.runWithScene(first);
    director.step(kFrame);
    EXPECT_TRUE(near(centre(), kRed));
    // Drops the first scene's own entry events, so the lists below contain the transition's calls
    // alone.
    g_events.clear();

    RefPtr<RecordingScene> second = RecordingScene::create("B", kBlue);
    director.replaceScene(TransitionFade::create(0.2f, second, Color3B::white()));
    director.step(kFrame); // the transition starts and runs its first frame
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStart A", "enter B"}));
    Color4B early = centre();
    EXPECT_GT(early.g, 0);      // whitening red
    // After one of the six whitening frames, green should be near 255 / 6, about 42. The wide
    // bounds check the direction without fixing the exact blend.
    EXPECT_LT(early.g, 128);

    for (int i = 0; i < 5; ++i)
        director.step(kFrame); // 0.1 s: all white
    EXPECT_TRUE(near(centre(), Color4B(255, 255, 255, 255)));

    for (int i = 0; i < 3; ++i)
        director.step(kFrame); // 0.15 s: white giving way to blue
    Color4B late = centre();
    // White and blue differ in red and green only. Red is on its way from 255 to 0 here, while
    // blue has to stay near full throughout.
    EXPECT_LT(late.r, 255);
    EXPECT_GT(late.r, 0);
    EXPECT_GE(late.b, 250);

    for (int i = 0; i < 3; ++i)
        director.step(kFrame); // 0.2 s: done, blue
    EXPECT_TRUE(near(centre(), kBlue));
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStart A", "enter B"}));
    // The fade has finished on screen, but the transition is still the running scene and neither
    // old nor new scene has had its closing calls.
    EXPECT_NE(director.getRunningScene(), second.get());

    director.step(kFrame); // the hand-over
    EXPECT_EQ(director.getRunningScene(), second.get());
    // The old scene exits and is cleaned up before the new one is told that the transition
    // finished.
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStart A", "enter B", "exit A", "cleanup A", "finish B"}));
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(near(centre(), kBlue));
}

TEST_F(TransitionFadeTest, ReplacingDuringTheFadeExitsBothScenes)
{
    Director& director = Director::getInstance();
    RefPtr<RecordingScene> first = RecordingScene::create("A", kRed);
    director.runWithScene(first);
    RefPtr<RecordingScene> second = RecordingScene::create("B", kBlue);
    director.replaceScene(TransitionFade::create(1.0f, second));
    director.step(kFrame);
    g_events.clear();

    RefPtr<RecordingScene> third = RecordingScene::create("C", kRed);
    director.replaceScene(third);
    director.step(kFrame);
    // The first scene's exitStart came before the list was cleared, so only its exit and cleanup
    // remain. The second had entered without finishing, and still gets the full exit sequence. The
    // third enters after both are cleaned up.
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit A", "cleanup A", "exitStart B", "exit B", "cleanup B",
                                                  "enter C", "finish C"}));
    EXPECT_EQ(director.getRunningScene(), third.get());
    EXPECT_FALSE(second->isRunning());
}

TEST_F(TransitionFadeTest, ResetDuringTheFadeLeavesNothingRunning)
{
    Director& director = Director::getInstance();
    RefPtr<RecordingScene> first = RecordingScene::create("A", kRed);
    director.runWithScene(first);
    RefPtr<RecordingScene> second = RecordingScene::create("B", kBlue);
    director.replaceScene(TransitionFade::create(0.2f, second, Color3B::black()));
    director.step(kFrame);
    director.reset();
    // The RefPtrs keep both scenes alive past the reset, so their state can still be read. The
    // incoming scene matters as much as the outgoing one, since both were running during the fade.
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
}

} // namespace
