/*
 * Fixes the timing rules of Scheduler: interval timers and their catch-up, delays and repeats,
 * pausing, priorities, and changes made from inside a callback. The tests feed a private scheduler
 * hand-picked frame times and look at which callbacks ran and with what time. The closing test
 * goes through the Director singleton instead, to cover timers owned by nodes. Because that
 * singleton outlives each test, the fixture resets it before and after.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }

    void stepMany(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            scheduler.update(dt);
    }

    Scheduler scheduler;
    // Only the address matters: timers are grouped by target pointer, and the int's value is never
    // read.
    int target = 0;
    std::vector<float> calls;
};

// A sequence of frame times and the number of calls a one-second timer must have made by the end
// of it.
struct CatchUpCase {
    const char* name;
    std::vector<float> steps;
    std::size_t expectedCalls;
};

class SchedulerCatchUp : public SchedulerTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(SchedulerCatchUp, OneSecondTimerFiresOncePerWholeSecond)
{
    scheduler.schedule([this](float dt) { calls.push_back(dt); }, &target, 1.0f, false, "tick");
    for (float dt : GetParam().steps)
        scheduler.update(dt);
    ASSERT_EQ(calls.size(), GetParam().expectedCalls);
    // Each call reports the interval and not the frame length: one 3.5 s frame makes three calls
    // of 1.0 and keeps 0.5 for later.
    for (float dt : calls)
        EXPECT_FLOAT_EQ(dt, 1.0f);
}

// Eleven quarters are 2.75 s, hence two calls. 1/60 has no exact float value, so the sixtieths
// check that rounding neither delays the call at frame 60, nor brings it forward to frame 59, nor
// loses one over 3600 frames.
INSTANTIATE_TEST_SUITE_P(SteppedTime, SchedulerCatchUp,
                         ::testing::Values(CatchUpCase{"quarters_x3", {0.25f, 0.25f, 0.25f}, 0},
                                           CatchUpCase{"quarters_x4", {0.25f, 0.25f, 0.25f, 0.25f}, 1},
                                           CatchUpCase{"quarters_x11", std::vector<float>(11, 0.25f), 2},
                                           CatchUpCase{"one_long_frame", {3.5f}, 3},
                                           // The half second left over from 3.5 s carries.
                                           CatchUpCase{"long_frame_then_half", {3.5f, 0.5f}, 4},
                                           CatchUpCase{"sixtieths_x60", std::vector<float>(60, 1.0f / 60.0f), 1},
                                           CatchUpCase{"sixtieths_x59", std::vector<float>(59, 1.0f / 60.0f), 0},
                                           CatchUpCase{"sixtieths_x3600", std::vector<float>(3600, 1.0f / 60.0f), 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// The repeat count of 2 comes on top of the first call, so three calls fall at 2, 3 and 4 s.
TEST_F(SchedulerTest, DelayThenRepeatCountsExtraCalls)
{
    // First call after the 2 s delay, then two more a second apart, then nothing.
    scheduler.schedule([this](float dt) { calls.push_back(dt); }, &target, 1.0f, 2, 2.0f, false, "r");
    stepMany(7, 0.25f); // 1.75 s
    EXPECT_TRUE(calls.empty());
    scheduler.update(0.25f); // 2.0 s
    ASSERT_EQ(calls.size(), 1u);
    // The first call reports the time it waited, which is the 2 s delay and not the 1 s interval.
    EXPECT_FLOAT_EQ(calls[0], 2.0f);
    stepMany(8, 0.25f); // 4.0 s
    EXPECT_EQ(calls.size(), 3u);
    // The timer drops out of the scheduler by itself after its last repeat, so its key is free
    // again.
    EXPECT_FALSE(scheduler.isScheduled("r", &target));
    stepMany(20, 0.25f);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SchedulerTest, IntervalZeroRunsEveryFrameWithTheFrameTime)
{
    scheduler.schedule([this](float dt) { calls.push_back(dt); }, &target, 0.0f, false, "frame");
    scheduler.update(0.1f);
    scheduler.update(0.3f);
    // With no interval there is nothing to accumulate: the frame time arrives unchanged, so exact
    // float comparison works.
    EXPECT_EQ(calls, (std::vector<float>{0.1f, 0.3f}));
}

// A 3.5 s frame owes three calls. The first one unschedules the timer, and the two still owed must
// be dropped within that same update.
TEST_F(SchedulerTest, UnscheduleInsideTheCallbackStopsTheCatchUp)
{
    scheduler.schedule(
        [this](float dt) {
            calls.push_back(dt);
            scheduler.unschedule("tick", &target);
        },
        &target, 1.0f, false, "tick");
    scheduler.update(3.5f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(scheduler.isScheduled("tick", &target));
    scheduler.update(5.0f);
    EXPECT_EQ(calls.size(), 1u);
}

// Timer "a" was scheduled first and so runs first. It removes itself and "b" while the scheduler
// is still working through this target's timers, so "b" must not run even once.
TEST_F(SchedulerTest, UnscheduleAllForTargetInsideACallbackSkipsItsOtherTimers)
{
    int other = 0;
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(&target); }, &target, 0.0f, false, "a");
    scheduler.schedule([&](float) { ++other; }, &target, 0.0f, false, "b");
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(other, 0);
}

// Time counted before the pause is kept and time during it is lost: 0.5 + 0.5 reaches the interval
// once, and the 5 s in between add nothing.
TEST_F(SchedulerTest, PausedTargetNeitherRunsNorCountsTime)
{
    scheduler.schedule([this](float dt) { calls.push_back(dt); }, &target, 1.0f, false, "tick");
    scheduler.update(0.5f);
    scheduler.pauseTarget(&target);
    scheduler.update(5.0f);
    EXPECT_TRUE(calls.empty());
    scheduler.resumeTarget(&target);
    scheduler.update(0.5f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival)
{
    std::vector<int> order;
    int a = 0, b = 0, c = 0;
    scheduler.scheduleUpdate([&](float) { order.push_back(1); }, &a, 5, false);
    scheduler.scheduleUpdate([&](float) { order.push_back(2); }, &b, -1, false);
    scheduler.scheduleUpdate([&](float) { order.push_back(3); }, &c, 5, false);
    scheduler.update(0.1f);
    // Lower priorities run first, so -1 leads; the two at 5 keep the order in which they were
    // scheduled.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(SchedulerTest, UpdateScheduledInsideAnUpdateStartsNextFrame)
{
    int a = 0, b = 0;
    int bCalls = 0;
    // The new update has priority -10, ahead of the running one at 0, and must still wait a frame.
    // The outer callback runs again in the second frame and schedules the same target again, yet
    // the count there is just 1.
    scheduler.scheduleUpdate(
        [&](float) { scheduler.scheduleUpdate([&](float) { ++bCalls; }, &b, -10, false); }, &a, 0, false);
    scheduler.update(0.1f);
    EXPECT_EQ(bCalls, 0);
    scheduler.update(0.1f);
    EXPECT_EQ(bCalls, 1);
}

// Node timers go through the director's scheduler and follow the node's lifecycle.
TEST_F(SchedulerTest, NodeTimersWaitForEnterAndStopOnCleanup)
{
    Director& director = Director::getInstance();
    RefPtr<Node> node = Node::create();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 1.0f, "tick");
    director.step(2.0f);
    EXPECT_EQ(ticks, 0) << "a node that is not running has its timers paused";

    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(node);
    director.step(2.0f);
    // One 2 s frame gives two ticks through catch-up. The 2 s stepped before the node entered the
    // scene are not counted.
    EXPECT_EQ(ticks, 2);

    // Cleanup drops the node's timers as well as its place in the tree. The RefPtr keeps the node
    // alive so that it can still be asked about them.
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("tick"));
    director.step(2.0f);
    EXPECT_EQ(ticks, 2);
}

} // namespace
