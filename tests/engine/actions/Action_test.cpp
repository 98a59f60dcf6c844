/*
 * Runs actions on a node in a live scene and checks what they do frame by frame. Tests start
 * actions with runAction, let time pass with step(count, seconds), then read the node's state, the
 * number of running actions and the names logged by callbacks. Two parameterized suites cover end
 * states and easing curves; the other tests cover timing, order, tags, stopping from inside a
 * callback and reversal. Steps are mostly quarter or half seconds, which add up exactly in binary,
 * so completion can be pinned to one particular step.
 */
#include "DirectorFixture.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives each test a fresh node at (10, 20) inside the scene. Expected positions throughout are
// worked out from that start unless a test moves the node first.
class ActionTest : public DirectorFixture {
protected:
    void SetUp() override
    {
        // Has to come first, because the scene that receives the node belongs to the base fixture.
        DirectorFixture::SetUp();
        node = Node::create();
        node->setPosition(10.0f, 20.0f);
        scene->addChild(node);
    }

    Node* node = nullptr; // owned by the scene
    // Names logged by record() actions, in the order in which they ran.
    std::vector<std::string> calls;

    // Makes an instant action that logs its name when it runs, not when it is created. The name is
    // captured by value since the argument may be a temporary; the fixture is captured by pointer
    // and must outlive the action.
    CallFunc* record(const std::string& name)
    {
        return CallFunc::create([this, name] { calls.push_back(name); });
    }
};

// One row of the end-state suite. Actions are made by a function instead of being stored, because
// the rows are built before any fixture is set up, while an action belongs to the running test.
struct EndStateCase {
    const char* name;
    std::function<void(Node&)> setUp;
    std::function<Action*()> make;
    std::function<void(const Node&)> check;
};

class ActionEndState : public ActionTest, public ::testing::WithParamInterface<EndStateCase> {};

// Every action here lasts 1 s: running after 0.75 s of quarter steps, done with its end state
// on the fourth.
TEST_P(ActionEndState, ReachesItsEndStateAfterExactlyItsDuration)
{
    const EndStateCase& c = GetParam();
    // A null setUp leaves the node as the fixture made it. The preparation precedes runAction so
    // that relative actions start from it: ScaleBy 3 on a scale of 2 must end at 6.
    if (c.setUp)
        c.setUp(*node);
    node->runAction(c.make());
    // Checking just before the end catches an action that finishes a step early, which the end
    // state alone wouldn't show.
    step(3, 0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
    step(1, 0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished after its duration";
    c.check(*node);
}

// Relative moves count from (10, 20): adding (5, -5) ends at (15, 15), and the reversed one at (5,
// 25). The "To" rows ignore the start. Most rows compare exactly, so the last step has to set the
// target itself and not a rounded interpolation. The final lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionEndState,
    ::testing::Values(
        EndStateCase{"MoveTo", nullptr, [] { return MoveTo::create(1.0f, Vec2(100.0f, 50.0f)); },
                     [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100.0f, 50.0f)); }},
        EndStateCase{"MoveBy", nullptr, [] { return MoveBy::create(1.0f, Vec2(5.0f, -5.0f)); },
                     [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(15.0f, 15.0f)); }},
        EndStateCase{"MoveByReversed", nullptr, [] { return MoveBy::create(1.0f, Vec2(5.0f, -5.0f))->reverse(); },
                     [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(5.0f, 25.0f)); }},
        EndStateCase{"ScaleTo", nullptr, [] { return ScaleTo::create(1.0f, 2.0f, 3.0f); },
                     [](const Node& n) {
                         EXPECT_EQ(n.getScaleX(), 2.0f);
                         EXPECT_EQ(n.getScaleY(), 3.0f);
                     }},
        EndStateCase{"ScaleBy", [](Node& n) { n.setScale(2.0f); }, [] { return ScaleBy::create(1.0f, 3.0f); },
                     [](const Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 6.0f); }},
        EndStateCase{"RotateTo", [](Node& n) { n.setRotation(350.0f); }, [] { return RotateTo::create(1.0f, 90.0f); },
                     [](const Node& n) { EXPECT_EQ(n.getRotation(), 90.0f); }},
        EndStateCase{"RotateBy", [](Node& n) { n.setRotation(30.0f); }, [] { return RotateBy::create(1.0f, -45.0f); },
                     [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), -15.0f); }},
        EndStateCase{"FadeOut", nullptr, [] { return FadeOut::create(1.0f); },
                     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        EndStateCase{"FadeIn", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1.0f); },
                     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        EndStateCase{"FadeTo", nullptr, [] { return FadeTo::create(1.0f, 128); },
                     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 128); }},
        EndStateCase{"TintTo", nullptr, [] { return TintTo::create(1.0f, 10, 20, 30); },
                     [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(10, 20, 30)); }},
        EndStateCase{"SequenceOfMoves", nullptr,
                     [] {
                         // The moves take half a second each, and Place takes no time. It
                         // therefore runs in the same step that completes the second move and has
                         // the last word on the position.
                         return Sequence::create(MoveBy::create(0.5f, Vec2(1.0f, 0.0f)),
                                                 MoveTo::create(0.5f, Vec2(0.0f, 0.0f)),
                                                 Place::create(Vec2(7.0f, 7.0f)));
                     },
                     [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(7.0f, 7.0f)); }},
        EndStateCase{"SpawnOfUnequalLengths", nullptr,
                     [] {
                         // A spawn lasts as long as its longest member, 1 s here. The scaling is
                         // done after 0.25 s and must hold its end value while the move goes on.
                         return Spawn::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), ScaleTo::create(0.25f, 4.0f),
                                              Hide::create());
                     },
                     [](const Node& n) {
                         EXPECT_EQ(n.getPosition(), Vec2(20.0f, 20.0f));
                         EXPECT_EQ(n.getScale(), 4.0f);
                         EXPECT_FALSE(n.isVisible());
                     }},
        EndStateCase{"RepeatOfMoveBy", nullptr, [] { return Repeat::create(MoveBy::create(0.25f, Vec2(1.0f, 0.0f)), 4); },
                     [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(14.0f, 20.0f)); }},
        EndStateCase{"SequenceReversed", nullptr,
                     [] {
                         // Reversing a sequence reverses both the order and each member: first a
                         // turn by -90 degrees, then a move by -4, which takes x from 10 to 6.
                         return Sequence::create(MoveBy::create(0.5f, Vec2(4.0f, 0.0f)), RotateBy::create(0.5f, 90.0f))
                             ->reverse();
                     },
                     [](const Node& n) {
                         EXPECT_EQ(n.getPosition(), Vec2(6.0f, 20.0f));
                         EXPECT_FLOAT_EQ(n.getRotation(), -90.0f);
                     }},
        EndStateCase{"EasedMoveTo", nullptr,
                     [] { return EaseSineInOut::create(MoveTo::create(1.0f, Vec2(-3.0f, 4.0f))); },
                     [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(-3.0f, 4.0f)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, SixtiethSecondStepsFinishAOneSecondActionOnTheSixtiethStep)
{
    node->runAction(MoveTo::create(1.0f, Vec2(70.0f, 0.0f)));
    // 1/60 has no exact float value, so the summed time can land slightly off 1 s. The action must
    // neither finish on step 59 nor need a step 61.
    step(59, 1.0f / 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_LT(node->getPositionX(), 70.0f);
    step(1, 1.0f / 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(70.0f, 0.0f));
}

TEST_F(ActionTest, InstantActionsAtTheStartOfASequenceRunInTheFirstStep)
{
    // "a" and "b" are due at time 0 and "c" at 1 s, which is the fourth quarter step. The two
    // steps in between only use up the delay.
    node->runAction(Sequence::create(record("a"), record("b"), DelayTime::create(1.0f), record("c")));
    EXPECT_TRUE(calls.empty()) << "an action first steps with the next frame";
    step(1, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    step(2, 0.25f);
    EXPECT_EQ(calls.size(), 2u);
    step(1, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneLongFrameRunsEverythingDueInOrder)
{
    // Due times are 0 for "a", 0.5 s for "b", 1 s for "c" in the nested sequence, and 3 s for "d".
    // The first frame must therefore pass through several members in turn without skipping a
    // callback.
    node->runAction(Sequence::create(record("a"), DelayTime::create(0.5f), record("b"),
                                     Sequence::create(DelayTime::create(0.5f), record("c")), DelayTime::create(2.0f),
                                     record("d")));
    step(1, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // This frame runs to 6 s, far past the end at 3 s; "d" must still run, and just once.
    step(1, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes)
{
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.5f), record("x")), 3));
    step(1, 0.5f);
    EXPECT_EQ(calls.size(), 1u);
    step(1, 0.5f);
    EXPECT_EQ(calls.size(), 2u);
    step(1, 0.5f);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Two more seconds confirm that a finished repeat is gone and starts no fourth round.
    step(4, 0.5f);
    EXPECT_EQ(calls.size(), 3u);

    calls.clear();
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.5f), record("y")), 4));
    // Four rounds of 0.5 s fit into the first 2 s of this frame. Each one must run its callback,
    // and the remaining 8 s must not add more.
    step(1, 10.0f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(ActionTest, RepeatForeverKeepsInStepWithTheClock)
{
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.0f), record("tick"))));
    // 40 steps of 0.25 s make 10 s and so 10 ticks. The next frame reaches 13.5 s for 13 ticks,
    // and the one after it 14 s for the fourteenth.
    step(40, 0.25f);
    EXPECT_EQ(calls.size(), 10u);
    step(1, 3.5f);
    EXPECT_EQ(calls.size(), 13u);
    step(1, 0.5f);
    EXPECT_EQ(calls.size(), 14u) << "the half second left over from 3.5 s carries into the next round";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Something due at the very start of a round happens in the frame that ends the previous
    // round, as anything due at a time happens in the step that reaches it.
    calls.clear();
    // Needed because the first repeat never ends by itself and would go on logging "tick" into the
    // cleared list.
    node->stopAllActions();
    node->runAction(RepeatForever::create(Sequence::create(record("start"), DelayTime::create(1.0f))));
    // "start" is logged at time 0 within the first step, then again at 1 s, when the fourth step
    // closes the round.
    step(3, 0.25f);
    EXPECT_EQ(calls.size(), 1u);
    step(1, 0.25f);
    EXPECT_EQ(calls.size(), 2u);

    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f))));
    // Two whole rounds move the node by 20 and half of the third by 5. Each round has to start
    // where the one before ended, or x would fall back.
    step(1, 2.5f);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 25.0f);
}

// One row of the easing suite: wrap receives the plain move and returns the eased action to run.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float atHalf; // x of a move from 0 to 100 halfway through
};

class EaseMidpoint : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseMidpoint, FollowsItsCurveAndEndsOnTheTarget)
{
    // Starting at 0 with a target of 100 makes x read directly as the eased progress in percent.
    node->setPosition(0.0f, 0.0f);
    node->runAction(GetParam().wrap(MoveTo::create(1.0f, Vec2(100.0f, 0.0f))));
    step(1, 0.5f);
    EXPECT_NEAR(node->getPositionX(), GetParam().atHalf, 1e-3f);
    step(1, 0.5f);
    // Compared exactly, unlike the midpoint: a curve whose end value is slightly off 1 must not
    // leave the node beside its target.
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

// Expected values follow from the curves at t = 0.5: SineIn gives 1 - cos(45 degrees) = 0.2929,
// CubicIn 0.5^3 = 0.125, and CubicOut mirrors that as 1 - 0.125 = 0.875. EaseIn raises t to the
// rate, 0.5^2 = 0.25, while EaseOut uses the inverse exponent, 0.5^(1/2) = 0.7071. The InOut
// curves cross at one half.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseMidpoint,
    ::testing::Values(EaseCase{"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 50.0f},
                      EaseCase{"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 29.2893f},
                      EaseCase{"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 70.7107f},
                      EaseCase{"CubicIn", [](ActionInterval* a) { return EaseCubicIn::create(a); }, 12.5f},
                      EaseCase{"CubicOut", [](ActionInterval* a) { return EaseCubicOut::create(a); }, 87.5f},
                      EaseCase{"InRate2", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 25.0f},
                      EaseCase{"OutRate2", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 70.7107f},
                      EaseCase{"InOutRate3", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); }, 50.0f},
                      // An eased sequence eases its whole time line: halfway becomes 1/8 s, a quarter
                      // into its first half, a move to 50.
                      EaseCase{"CubicInOfSequence",
                               [](ActionInterval*) {
                                   // Ignores the move it is handed, since this row needs a whole
                                   // sequence under the ease.
                                   return EaseCubicIn::create(Sequence::create(
                                       MoveTo::create(0.5f, Vec2(50.0f, 0.0f)), MoveTo::create(0.5f, Vec2(100.0f, 0.0f))));
                               },
                               12.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, EaseInOutQuarterPointsAreMirrored)
{
    // (2t)^rate / 2 at t = 1/4 with rate 3 gives 1/16; the mirror at 3/4 gives 15/16.
    node->setPosition(0.0f, 0.0f);
    // The distance of 160 makes both points whole numbers: 160 / 16 = 10 and 160 * 15 / 16 = 150.
    node->runAction(EaseInOut::create(MoveTo::create(1.0f, Vec2(160.0f, 0.0f)), 3.0f));
    step(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    step(2, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 150.0f, 1e-3f);
}

TEST_F(ActionTest, TagsFindAndStopActions)
{
    // runAction hands back the action it was given, so a tag can still be set while the action is
    // running. The pointers serve only for comparison afterwards.
    Action* slow = node->runAction(MoveBy::create(10.0f, Vec2(1.0f, 0.0f)));
    slow->setTag(7);
    Action* other = node->runAction(RotateBy::create(10.0f, 90.0f));
    other->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), slow);
    EXPECT_EQ(node->getActionByTag(8), other);
    EXPECT_EQ(node->getActionByTag(9), nullptr);

    node->stopActionByTag(7);
    // Nothing carries tag 9, so this must have no effect; the count below shows that only one
    // action went away.
    node->stopActionByTag(9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    step(1, 1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(10.0f, 20.0f)) << "a stopped action no longer moves the node";
    // One second of ten turns the node by 9 of its 90 degrees, so stopping one action leaves the
    // other going.
    EXPECT_FLOAT_EQ(node->getRotation(), 9.0f);
}

TEST_F(ActionTest, StoppingInsideACallbackEndsTheRestAtOnce)
{
    // Actions step in the order they were started. The move goes first and takes x from 10 to 35;
    // then the sequence logs "first" and stops everything, itself included. The third action is
    // removed before its turn, so neither "never" nor "later" is logged and nothing is left
    // running.
    Action* mover = node->runAction(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    node->runAction(Sequence::create(record("first"), CallFunc::create([this] { node->stopAllActions(); }),
                                     record("never")));
    // Started during the callback: first steps next frame, and is not swept away by stopAllActions.
    node->runAction(Sequence::create(CallFunc::create([this] { node->runAction(record("later")); }),
                                     DelayTime::create(5.0f)));
    step(1, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(35.0f, 20.0f)) << "the move stepped once, before the stop";
    (void)mover;

    calls.clear();
    // The target is started before the callback and so steps once, from y = 20 to 45, before it is
    // stopped. The action started inside the callback waits for the next frame, as the empty log
    // shows.
    Action* target = node->runAction(MoveBy::create(1.0f, Vec2(0.0f, 100.0f)));
    node->runAction(CallFunc::create([this, target] {
        node->stopAction(target);
        node->runAction(record("restarted"));
    }));
    step(1, 0.25f);
    EXPECT_EQ(node->getPositionY(), 45.0f);
    EXPECT_TRUE(calls.empty());
    step(1, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"restarted"}));
    EXPECT_EQ(node->getPositionY(), 45.0f);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheTreeWaitAndRetainIt)
{
    node->runAction(MoveBy::create(1.0f, Vec2(40.0f, 0.0f)));
    step(1, 0.25f);
    // Holds a reference of its own, so the node surely outlives its removal from the scene and can
    // be inspected and added again.
    RefPtr<Node> kept = node;
    // Passing false keeps the node's actions; with cleanup there would be nothing left to pause
    // and resume.
    node->removeFromParentAndCleanup(false);
    unsigned references = kept->getReferenceCount();
    EXPECT_GE(references, 2u) << "the running action keeps its target";
    step(4, 0.25f);
    // x stands at 20 after the first quarter of the move. The four steps outside the tree last 1
    // s, enough to finish the move if its time went on.
    EXPECT_EQ(kept->getPositionX(), 20.0f) << "paused while not running";
    scene->addChild(kept);
    // Re-entering the scene resumes the action where it stopped: the remaining 0.75 s bring x to
    // 50 and complete it.
    step(3, 0.25f);
    EXPECT_EQ(kept->getPositionX(), 50.0f);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ZeroDurationIntervalCompletesOnItsFirstStep)
{
    node->runAction(MoveTo::create(0.0f, Vec2(1.0f, 2.0f)));
    // Even a frame of 0 s must complete it. Progress can't be computed as elapsed time over
    // duration here, since that would be 0 / 0.
    step(1, 0.0f);
    EXPECT_EQ(node->getPosition(), Vec2(1.0f, 2.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ToActionsHaveNoReverse)
{
    // A "To" action knows its target but not where it will start, so no opposite can be built and
    // the result is null.
    EXPECT_EQ(MoveTo::create(1.0f, Vec2())->reverse(), nullptr);
    // One member without a reverse is enough to make the whole sequence irreversible, although
    // MoveBy alone could be reversed. Callers have to check for null before running the result.
    EXPECT_EQ(Sequence::create(MoveBy::create(1.0f, Vec2()), TintTo::create(1.0f, 0, 0, 0))->reverse(), nullptr);
    EXPECT_NE(Sequence::create(FadeIn::create(1.0f), Show::create())->reverse(), nullptr);
}

} // namespace
