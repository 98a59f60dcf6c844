/*
 * Plays the timeline of one layout over that layout's nodes in fixed time steps and checks what
 * the nodes show and which callbacks fire. The fixture builds the tree and the timeline from the
 * same file and records event names and finished passes. A test first runs the timeline as an
 * action on a node, which decides the subtree it can drive, then calls play and steps time
 * forward. Expected numbers follow from the keyframes described above the fixture.
 */
#include "LayoutFixture.h"

#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// One step of this length moves the timeline by one layout frame, so a count of steps can be read
// as a frame number.
constexpr float kFrame = 1.0f / 60.0f;

// Anim.json: "cat" moves (0, 0) → (30, 60) over frames 0-30, turns to 90° at frame 30
// (constant ease), fades 255 → 0 and grows to (2, 3) over 0-60; "fish" (inside "group") shows
// from frame 10 and changes picture at frame 20. Events: start (0), fishJump (15, tied to
// fish), half (30), end (60). Animation "intro" is frames 0-30.
class TimelineTest : public LayoutFixture {
protected:
    // The base SetUp comes first because it sets the search paths and the strict mode that both
    // loader calls below rely on.
    void SetUp() override
    {
        LayoutFixture::SetUp();
        root = loader.createNode("test/Anim.csb");
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        cat = root->getChildByName("cat");
        fish = root->findChildRecursive("fish");
        timeline = RefPtr<Timeline>(loader.createTimeline("test/Anim.csb"));
        timeline->setFrameEventCallback([this](const std::string& name) { events.push_back(name); });
        timeline->setLastFrameCallback([this] { ++lastFrames; });
    }

    void frames(int count) { step(count, kFrame); }

    // These three are plain pointers into the scene's tree and are valid only while the nodes stay
    // in it.
    Node* root = nullptr;
    Node* cat = nullptr;
    Node* fish = nullptr;
    // Kept here too: a finished play leaves the node and would free it.
    RefPtr<Timeline> timeline;
    std::vector<std::string> events;
    int lastFrames = 0;
};

TEST_F(TimelineTest, KeyframesAreInterpolatedUnderSteppedTime)
{
    EXPECT_TRUE(problems.empty()) << problems.front();
    root->runAction(timeline.get());
    timeline->play(0, false);
    EXPECT_EQ(cat->getPosition(), Vec2(0, 0));
    frames(15);
    // Frame 15 is half of the move over frames 0-30, so (30, 60) gives (15, 30).
    EXPECT_NEAR(cat->getPositionX(), 15.0f, 1e-3f);
    EXPECT_NEAR(cat->getPositionY(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cat->getRotation(), 0.0f) << "a constant ease holds until the next keyframe";
    // The fade and the growth run over 60 frames, so only a quarter is done: 255 * 0.75 = 191.25,
    // and the vertical scale is 1 + 2 * 0.25 = 1.5.
    EXPECT_NEAR(cat->getOpacity(), 191, 1);
    EXPECT_NEAR(cat->getScaleY(), 1.5f, 1e-3f);
    // The fish climbs to 100 over 60 frames. A quarter of the time gives (1 - cos(45°)) / 2 =
    // 0.14645 of the way, hence 14.645.
    EXPECT_NEAR(fish->getPositionY(), 14.645f, 0.01f) << "sine in-out: (1 - cos(π/4)) / 2 of the way";
    frames(15);
    EXPECT_EQ(cat->getPosition(), Vec2(30, 60));
    EXPECT_FLOAT_EQ(cat->getRotation(), 90.0f);
    // Brings the total to 75 steps, 15 past the last keyframe.
    frames(45);
    EXPECT_EQ(cat->getPosition(), Vec2(30, 60)) << "the last keyframe holds";
    EXPECT_EQ(cat->getOpacity(), 0);
    EXPECT_FLOAT_EQ(cat->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(cat->getScaleY(), 3.0f);
}

TEST_F(TimelineTest, APlayFiresEachEventOnceInOrderThenTheLastFrameCallbackAndEnds)
{
    root->runAction(timeline.get());
    timeline->play(0, false);
    // Stops one frame short, so "end" and the last-frame callback must both still be waiting.
    frames(59);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "fishJump", "half"}));
    EXPECT_EQ(lastFrames, 0);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "fishJump", "half", "end"}));
    EXPECT_EQ(lastFrames, 1);
    EXPECT_TRUE(timeline->isDone());
    // Two more seconds show that a finished play fires nothing again. The fixture's own reference
    // keeps the timeline usable after the node has dropped it.
    frames(120);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(TimelineTest, OneLongStepFiresEveryEventItCovers)
{
    root->runAction(timeline.get());
    timeline->play(0, false);
    // Two seconds are 120 frames, twice the length; without looping, the surplus must not start a
    // second pass.
    step(1, 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "fishJump", "half", "end"}));
    EXPECT_EQ(lastFrames, 1);
}

TEST_F(TimelineTest, ALoopStartsAgainFromItsFirstFrame)
{
    root->runAction(timeline.get());
    timeline->play(0, true);
    frames(150); // two and a half passes
    EXPECT_EQ(lastFrames, 2);
    // 150 steps are 60 + 60 + 30: three passes begin, two finish, and the third stops right on
    // frame 30, which is why "half" is counted three times as well.
    EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "half"), 3);
    EXPECT_NEAR(cat->getPositionX(), 30.0f, 1e-3f); // frame 30 of the third pass
    EXPECT_FALSE(timeline->isDone());
}

TEST_F(TimelineTest, PlayingFromAFrameShowsItAtOnceAndSkipsWhatCameBefore)
{
    root->runAction(timeline.get());
    timeline->play(30, false);
    // No time has been stepped yet, so play itself must apply the starting frame.
    EXPECT_EQ(cat->getPosition(), Vec2(30, 60));
    EXPECT_TRUE(fish->isVisible());
    frames(30);
    // The starting frame belongs to the play: "half" lies on frame 30 and fires, while the events
    // at frames 0 and 15 are skipped.
    EXPECT_EQ(events, (std::vector<std::string>{"half", "end"}));
    EXPECT_EQ(lastFrames, 1);
}

TEST_F(TimelineTest, ANamedAnimationPlaysItsRange)
{
    root->runAction(timeline.get());
    // An unknown animation name is answered with false and must leave nothing behind that disturbs
    // the play that follows.
    EXPECT_FALSE(timeline->play("outro", false));
    ASSERT_TRUE(timeline->play("intro", false));
    // Runs 10 steps past the range of 0-30. The event on its last frame still fires, and the fade
    // stays at 255 * 0.5 = 127.5.
    frames(40);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "fishJump", "half"}));
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(cat->getPosition(), Vec2(30, 60));
    EXPECT_NEAR(cat->getOpacity(), 128, 1) << "frame 30 of the fade, where the range ends";
}

TEST_F(TimelineTest, VisibilityAndSpriteFrameChangeOnTheirKeyframes)
{
    root->runAction(timeline.get());
    timeline->play(0, false);
    auto* sprite = dynamic_cast<Sprite*>(fish);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(fish->isVisible());
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    frames(10);
    EXPECT_TRUE(fish->isVisible());
    frames(10);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4)) << "walk2.png, from the atlas the keyframe names";
    EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName("walk2.png"), nullptr);
}

TEST_F(TimelineTest, OnASubNodeItDrivesOnlyThatSubtree)
{
    Node* group = root->getChildByName("group");
    group->runAction(timeline.get());
    timeline->play(0, false);
    // The cat's tracks find no node under "group" and are left unbound, which is why the cat keeps
    // its position and opacity below.
    EXPECT_EQ(timeline->getBoundTrackCount(), 3u); // fish: visible, spriteFrame, position
    frames(60);
    EXPECT_EQ(cat->getPosition(), Vec2(0, 0));
    EXPECT_EQ(cat->getOpacity(), 255);
    EXPECT_FLOAT_EQ(fish->getPositionY(), 100.0f);
    // Events that are tied to no node fire wherever the timeline runs; "fishJump" fires because
    // the fish is inside this subtree.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "fishJump", "half", "end"}));
}

TEST_F(TimelineTest, EventsTiedToANodeOutsideTheSubtreeStaySilent)
{
    cat->runAction(timeline.get());
    timeline->play(0, false);
    frames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "half", "end"}));
    EXPECT_TRUE(fish->isVisible()) << "not driven: as the layout left it";
}

TEST_F(TimelineTest, CallbacksMayRestartOrStopThePlay)
{
    root->runAction(timeline.get());
    int restarts = 0;
    timeline->setFrameEventCallback([&](const std::string& name) {
        events.push_back(name);
        // Calls play from inside the timeline's own callback. The counter lets only the first
        // "half" rewind; otherwise the play would never get to "end". The 120 steps cover the 30
        // before the restart and the 60 after it.
        if (name == "half" && restarts++ == 0)
            timeline->play(0, false);
    });
    timeline->play(0, false);
    frames(120);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "fishJump", "half", "start", "fishJump", "half", "end"}));

    events.clear();
    timeline->setLastFrameCallback([&] { root->removeFromParent(); });
    root->runAction(timeline->clone());
    frames(1);
    EXPECT_TRUE(events.empty()) << "a clone has no callbacks and is not playing";
}

TEST_F(TimelineTest, NotPlayingUntilPlayIsCalledAndPausedInPlace)
{
    root->runAction(timeline.get());
    frames(30);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cat->getPosition(), Vec2(0, 0));
    timeline->play(0, false);
    frames(15);
    timeline->pause();
    frames(30);
    EXPECT_NEAR(cat->getPositionX(), 15.0f, 1e-3f);
    timeline->resume();
    // The 30 paused steps do not count: 15 before and 15 after the pause reach frame 30.
    frames(15);
    EXPECT_EQ(cat->getPosition(), Vec2(30, 60));
    // Shows the frame at once, with no step needed.
    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(cat->getPosition(), Vec2(0, 0));
}

} // namespace
