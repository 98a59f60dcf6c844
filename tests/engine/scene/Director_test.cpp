/*
 * Drives the director frame by frame and checks what happens in which order within a step, what a
 * reset or scene change frees, and how the design area maps onto a frame. A step first runs tasks
 * queued from any thread, then applies a pending scene change, then runs timers and actions. Scene
 * changes and tasks therefore take effect at the next step and not at the call. CountedNode shows
 * whether torn-down trees are really destroyed, and each DirectorTest case checks its count again
 * at teardown.
 */
#include "DirectorFixture.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Clock.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace engine;

namespace {

// Counts live instances so tests can see a torn-down tree actually go away.
class CountedNode : public Node {
public:
    // Shared by all tests in the program, so SetUp puts it back to zero. It is a plain int, so
    // these nodes must be created and destroyed on one thread.
    static int alive;
    static CountedNode* create() { return createObject<CountedNode>(); }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
};
int CountedNode::alive = 0;

class DirectorTest : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        CountedNode::alive = 0;
    }
    void TearDown() override
    {
        // The base teardown runs first, because nodes still held by a live tree would otherwise
        // count as leaked.
        DirectorFixture::TearDown();
        EXPECT_EQ(CountedNode::alive, 0) << "nodes outlived the director's reset";
    }
};

TEST_F(DirectorTest, TasksFromOtherThreadsRunOnTheMainThreadAtTheNextStep)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    // Neither this vector nor the flag below is locked: the workers only queue tasks, and the
    // tasks that write them are run by step() on the main thread.
    std::vector<int> order;
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        // w is captured by value because the loop variable changes while the threads run. The
        // references stay valid because the workers are joined before the locals go away.
        workers.emplace_back([&, w] {
            for (int i = 0; i < 25; ++i)
                director.runOnMainThread([&, w] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    order.push_back(w);
                });
        });
    }
    for (auto& worker : workers)
        worker.join();
    // All 100 tasks (4 × 25) are queued by now, but none may run before a step.
    EXPECT_TRUE(order.empty());

    // A task queued by a task waits for the following step.
    director.runOnMainThread([&] { director.runOnMainThread([&] { order.push_back(99); }); });
    director.step(0.0f);
    // The outer task ran in this step as well, yet its inner task did not, or the size would be
    // 101. Work queued while tasks run is left for later, so a task that requeues itself cannot
    // hold up a frame.
    EXPECT_EQ(order.size(), 100u);
    EXPECT_TRUE(allOnMain);
    director.step(0.0f);
    EXPECT_EQ(order.back(), 99);
}

TEST_F(DirectorTest, TasksRunBeforeTheSchedulerOfTheSameStep)
{
    std::vector<std::string> order;
    Node* node = Node::create();
    scene->addChild(node);
    // An interval of zero fires on every step, so timer and task are both due in the same one.
    node->schedule([&](float) { order.push_back("timer"); }, 0.0f, "t");
    director.runOnMainThread([&] { order.push_back("task"); });
    director.step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "timer"}));
}

TEST_F(DirectorTest, ASceneReplacedAfterATaskWasQueuedEntersAfterTheTaskRan)
{
    // A value cleared "at the next step" and then the scene replaced, in the same frame: the
    // new scene reads the cleared value when it enters.
    struct ReadingScene : Scene {
        int* value = nullptr;
        // Starts at -1 so that a scene that never entered cannot pass for one that read zero.
        int seen = -1;
        void onEnter() override
        {
            Scene::onEnter();
            seen = *value;
        }
    };
    int value = 7;
    // The reference keeps the scene readable after the step, whatever the director does with it.
    // The value pointer has to be set before that step, because onEnter dereferences it.
    RefPtr<ReadingScene> next = createObject<ReadingScene>();
    next->value = &value;
    director.runOnMainThread([&value] { value = 0; });
    director.replaceScene(next.get());
    director.step(0.0f);
    EXPECT_EQ(director.getRunningScene(), next.get());
    // If the scene entered before the task ran, this would be 7.
    EXPECT_EQ(next->seen, 0);
}

TEST_F(DirectorTest, ResetTearsDownAsceneInTheMiddleOfItsActions)
{
    for (int i = 0; i < 20; ++i) {
        CountedNode* node = CountedNode::create();
        scene->addChild(node);
        CountedNode* child = CountedNode::create();
        node->addChild(child);
        // A callback holding a sibling, a forever action, a timer and a half-done sequence.
        RefPtr<Node> held = child;
        // The callback belongs to an action on the node but holds its child, so the child lives on
        // until the action is dropped, even if the tree lets go of it.
        node->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(1.0f, 0.0f)), CallFunc::create([held] { held->setVisible(!held->isVisible()); }))));
        child->runAction(Sequence::create(DelayTime::create(0.3f), FadeOut::create(1.0f)));
        // This timer holds the very node it is scheduled on. Letting go of the scene is not enough
        // to free that node; the timer itself has to be dropped.
        child->schedule([held](float) { held->setRotation(held->getRotation() + 1.0f); }, 0.1f, "spin");
    }
    // A node outside the tree whose action keeps it alive.
    CountedNode* orphan = CountedNode::create();
    orphan->runAction(MoveBy::create(5.0f, Vec2(1.0f, 1.0f)));

    step(10, 0.1f);
    // 20 nodes, 20 children and the orphan make 41. One second has passed, so the fades are 0.7 s
    // into their 1 s and the orphan's 5 s move still runs.
    EXPECT_EQ(CountedNode::alive, 41);
    director.reset();
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getTotalFrames(), 0u);
}

TEST_F(DirectorTest, RemoveSelfInsideASequenceStopsItAndFreesTheNode)
{
    CountedNode* node = CountedNode::create();
    scene->addChild(node);
    int after = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(),
                                     CallFunc::create([&after] { ++after; })));
    // A second action is still running when the node is removed, so it must be dropped too and
    // must not keep the node alive.
    node->runAction(MoveBy::create(2.0f, Vec2(10.0f, 0.0f)));
    step(1, 0.25f);
    EXPECT_EQ(CountedNode::alive, 1);
    // The delay ends at 0.5 s and RemoveSelf runs in the same step, so the node goes away while
    // its own sequence is being run.
    step(1, 0.25f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0) << "removal with cleanup stops the rest of the sequence";
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(DirectorTest, ReplacedSceneIsFreedAndItsTimersStop)
{
    CountedNode* node = CountedNode::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "t");
    director.replaceScene(Scene::create());
    // The scene is swapped before timers run, so even a timer due on every step gets no last tick.
    director.step(0.1f);
    EXPECT_EQ(ticks, 0) << "the old scene left at the start of the step";
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(DirectorTest, PushedSceneWaitsPausedUnderneath)
{
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)));
    Scene* first = scene;
    Scene* second = Scene::create();
    director.pushScene(second);
    step(2, 0.25f);
    EXPECT_EQ(director.getRunningScene(), second);
    EXPECT_FALSE(node->isRunning());
    // Two steps would have moved the node by 5; the scene is paused from the first step after the
    // push.
    EXPECT_EQ(node->getPositionX(), 0.0f);

    director.popScene();
    step(3, 0.25f);
    EXPECT_EQ(director.getRunningScene(), first);
    // The pop is applied at the start of the first step, so all three count: 0.75 s × 10 = 7.5.
    // Time spent underneath is not made up.
    EXPECT_EQ(node->getPositionX(), 7.5f);
}

TEST_F(DirectorTest, SteppedClockFollowsTheFrames)
{
    Clock& clock = Clock::getInstance();
    clock.setSteppedTime(1000.0);
    step(60, 1.0f / 60.0f);
    // The stepped clock adds up the frame times, 60 × 1/60 s = 1 s; the tolerance covers the
    // rounding of the float deltas.
    EXPECT_NEAR(clock.nowPrecise(), 1001.0, 1e-6);
    clock.setFixedTime(5000.0);
    // A fixed time ignores the frames, so another second of steps leaves it at 5000.
    step(60, 1.0f / 60.0f);
    EXPECT_EQ(clock.now(), 5000);
    // The clock is a singleton, so a fixed time left behind would leak into later tests.
    clock.useRealTime();
}

TEST_F(DirectorTest, BadFrameTimeStepsZero)
{
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)));
    director.step(-1.0f);
    // NaN compares false with everything, so a plain test for negative values lets it through, and
    // it would then spoil every position it is added to. Both bad frames are still counted.
    director.step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(director.getTotalFrames(), 2u);
}

// A frame size and policy with the mapping they should give. The viewport is in frame pixels, and
// the visible size and origin are in design units; scale is pixels per design unit.
struct ResolutionCase {
    const char* name;
    Size frame;
    ResolutionPolicy policy;
    float scale;
    Rect viewport;
    Size visibleSize;
    Vec2 visibleOrigin;
    Vec2 pixel;       // a view pixel, y down
    Vec2 designPoint; // where it lands
};

class DirectorResolution : public DirectorTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(DirectorResolution, MapsTheDesignAreaOntoTheFrame)
{
    const ResolutionCase& c = GetParam();
    director.setDesignResolutionSize(640.0f, 1136.0f, c.policy);
    // The frame changes after the policy is set, so the mapping has to be worked out again here.
    director.setFrameSize(c.frame.width, c.frame.height);
    EXPECT_FLOAT_EQ(director.getViewScale(), c.scale);
    Rect viewport = director.getViewport();
    EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-3f);
    EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-3f);
    EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-3f);
    EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-3f);
    EXPECT_NEAR(director.getVisibleSize().width, c.visibleSize.width, 1e-3f);
    EXPECT_NEAR(director.getVisibleSize().height, c.visibleSize.height, 1e-3f);
    EXPECT_NEAR(director.getVisibleOrigin().x, c.visibleOrigin.x, 1e-3f);
    EXPECT_NEAR(director.getVisibleOrigin().y, c.visibleOrigin.y, 1e-3f);
    // The viewport offset is removed, the scale divided out and y turned upwards. In ShowAllTall,
    // pixel (160, 66) gives x = 160 / 0.5 = 320 and y = 1136 - (66 - 66) / 0.5 = 1136.
    Vec2 mapped = director.convertViewToDesign(c.pixel);
    EXPECT_NEAR(mapped.x, c.designPoint.x, 1e-3f);
    EXPECT_NEAR(mapped.y, c.designPoint.y, 1e-3f);
    // The window size is the design size under either policy; only the visible part changes.
    EXPECT_EQ(director.getWinSize(), Size(640.0f, 1136.0f));
}

// ShowAll takes the smaller ratio and NoBorder the larger. For a 1000 × 1136 frame these are 1136
// / 1136 = 1 and 1000 / 640 = 1.5625. ShowAll leaves bars of (1000 - 640) / 2 = 180. NoBorder
// makes the picture 1775 high, starting at (1136 - 1775) / 2 = -319.5, and shows 1136 / 1.5625 =
// 727.04 units from (1136 - 727.04) / 2 = 204.48 up.
INSTANTIATE_TEST_SUITE_P(
    Policies, DirectorResolution,
    ::testing::Values(
        ResolutionCase{"DefaultFrame", {640, 1136}, ResolutionPolicy::ShowAll, 1.0f, {0, 0, 640, 1136}, {640, 1136},
                       {0, 0}, {0, 0}, {0, 1136}},
        ResolutionCase{"ShowAllDoubled", {1280, 2272}, ResolutionPolicy::ShowAll, 2.0f, {0, 0, 1280, 2272},
                       {640, 1136}, {0, 0}, {640, 1136}, {320, 568}},
        // Wider than the design: bars left and right.
        ResolutionCase{"ShowAllWide", {1000, 1136}, ResolutionPolicy::ShowAll, 1.0f, {180, 0, 640, 1136},
                       {640, 1136}, {0, 0}, {180, 1136}, {0, 0}},
        // Half size and taller: bars above and below.
        ResolutionCase{"ShowAllTall", {320, 700}, ResolutionPolicy::ShowAll, 0.5f, {0, 66, 320, 568}, {640, 1136},
                       {0, 0}, {160, 66}, {320, 1136}},
        // Filling a wide frame crops top and bottom.
        ResolutionCase{"NoBorderWide", {1000, 1136}, ResolutionPolicy::NoBorder, 1.5625f, {0, -319.5f, 1000, 1775},
                       {640, 727.04f}, {0, 204.48f}, {500, 568}, {320, 568}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
