/*
 * Checks how touches and custom events travel from the director's dispatcher to its listeners: in
 * what order, who goes on hearing a touch, and what happens when nodes or listeners change on the
 * way. The tests build a small tree under a running scene, attach listeners that write lines to a
 * shared log, send events in by hand and compare the log with the expected lines. Taking the log
 * also empties it, so an expectation covers just what happened since the one before. The
 * dispatcher belongs to the director singleton, so the fixture resets the director before and
 * after a test to keep listeners and touches from leaking into the next.
 */
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using Code = EventTouch::EventCode;
using Log = std::vector<std::string>;

namespace {

// The callbacks made here capture the fixture and write to its log, so their listeners must not
// outlive it. The reset in TearDown sees to that.
class EventDispatcherTest : public ::testing::Test {
protected:
    // The table tests call this again for their rows, after gtest has already called it once. It
    // therefore has to work on a fixture in any state, and starts by throwing away the previous
    // scene, listeners and touches.
    void SetUp() override
    {
        Director::getInstance().reset();
        m_scene = Scene::create();
        m_scene->setName("scene");
        Director::getInstance().runWithScene(m_scene);
        m_log.clear();
    }
    void TearDown() override
    {
        // The fixture's own reference goes first, so that it does not keep the scene alive past
        // the reset. A second call finds null here, which happens after the table tests, since
        // gtest calls TearDown once more after their last row.
        m_scene = nullptr;
        Director::getInstance().reset();
    }

    static EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

    // The result is a plain pointer that owns nothing: the parent keeps the node. A test that
    // removes the node and goes on using it must hold it in a RefPtr.
    Node* addNode(Node* parent, const std::string& name, int z = 0)
    {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A listener on `node` that writes "<name> began|moved|ended|cancelled" to the log.
    EventListenerTouchOneByOne* makeTouchListener(const std::string& name, bool claims = true, bool swallows = false)
    {
        // The listener is not registered yet, so a caller can still swap a callback or give it a
        // fixed priority. The callbacks copy the name, because they run long after this call has
        // returned.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            m_log.push_back(name + " began");
            // The answer to began decides the rest: true claims the touch, and only then do moved,
            // ended or cancelled follow.
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { m_log.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { m_log.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { m_log.push_back(name + " cancelled"); };
        return listener;
    }

    // The log lines carry the node's name as it is at this moment, so the node must be named
    // before it listens. A refused registration fails the test here and not later through a
    // puzzling empty log.
    EventListenerTouchOneByOne* listen(Node* node, bool claims = true, bool swallows = false)
    {
        auto* listener = makeTouchListener(node->getName(), claims, swallows);
        EXPECT_TRUE(dispatcher().addEventListenerWithSceneGraphPriority(listener, node));
        return listener;
    }

    // A whole tap (began, moved, ended) of touch 0.
    void tap()
    {
        // The positions only have to be finite. The nodes have no size set and still hear the
        // touch, so a listener that cares where a touch lands must test that in its own began
        // callback.
        dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
        dispatcher().dispatchTouch(Code::Moved, 0, {2, 2});
        dispatcher().dispatchTouch(Code::Ended, 0, {3, 3});
    }

    Log takeLog() { return std::exchange(m_log, {}); }

    // A counted reference, so the scene stays valid for the tests while the director switches to
    // another scene and back.
    RefPtr<Scene> m_scene;
    Log m_log;
};

// A tree given as (name, parent, z) rows, in order of addition under the root "scene"; a row
// without a parent makes the scene listen too.
struct TreeRow {
    std::string name;
    std::string parent;
    int z;
};

// One tree and the order in which its listeners should hear a began, the frontmost first. The
// expected names are bare; the test adds the " began" that the callbacks write.
struct DrawOrderCase {
    const char* label;
    std::vector<TreeRow> tree;
    // Nodes whose z-order is set again (to the same value) after building: they become the
    // latest arrival among their equals.
    std::vector<std::string> reassigned;
    Log expectedBegan;
};

// The listeners here decline the touch, so nothing holds it back and the log shows the full order.
// Z-orders compare siblings only: with p1 at 5 and p2 at 0 under the scene, c2 at 100 inside p2 is
// drawn over p2 but still under p1 and its child c1. Drawing goes p2, c2, c1, p1, and touches go
// the other way: p1, c1, c2, p2.
TEST_F(EventDispatcherTest, TouchBeganFollowsDrawingOrderFrontToBack)
{
    const std::vector<DrawOrderCase> cases = {
        {"later arrival is in front", {{"a", "scene", 0}, {"b", "scene", 0}}, {}, {"b", "a"}},
        {"higher z is in front whatever the arrival", {{"a", "scene", 2}, {"b", "scene", 1}, {"c", "scene", -1}}, {},
         {"a", "b", "c"}},
        {"negative z child is behind its parent, positive in front",
         {{"p", "scene", 0}, {"back", "p", -1}, {"front", "p", 0}},
         {},
         {"front", "p", "back"}},
        {"children stay with their parent's layer",
         {{"p1", "scene", 5}, {"c1", "p1", -3}, {"p2", "scene", 0}, {"c2", "p2", 100}},
         {},
         {"p1", "c1", "c2", "p2"}},
        {"deeper nesting", {{"a", "scene", 0}, {"a1", "a", 0}, {"a11", "a1", 0}, {"b", "scene", 0}, {"b1", "b", -1}},
         {},
         {"b", "b1", "a11", "a1", "a"}},
        {"setting the z-order again makes a node the latest arrival",
         {{"a", "scene", 0}, {"b", "scene", 0}, {"c", "scene", 0}},
         {"a"},
         {"a", "c", "b"}},
        {"a listening scene sits between its negative-z children and the rest",
         {{"scene", "", 0}, {"behind", "scene", -1}, {"a", "scene", 0}},
         {},
         {"a", "scene", "behind"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        // The scene is in the map from the start, so rows can name it as their parent like any
        // other node.
        std::map<std::string, Node*> nodes{{"scene", m_scene.get()}};
        for (const auto& row : c.tree) {
            // A row without a parent stands for the scene itself, which exists already. It only
            // switches on the scene's listener below.
            if (row.parent.empty())
                continue;
            // A parent's row must come before those of its children, because at() throws for a
            // name not yet added.
            nodes[row.name] = addNode(nodes.at(row.parent), row.name, row.z);
        }
        bool sceneListens = std::any_of(c.tree.begin(), c.tree.end(), [](const TreeRow& r) { return r.parent.empty(); });
        // The map yields the names alphabetically, so listeners register in an order unrelated to
        // the tree. In the negative-z row they register as back, front, p but hear the touch as
        // front, p, back: the tree decides, not the registration.
        for (const auto& [name, node] : nodes)
            if (name != "scene" || sceneListens)
                listen(node, false);
        // This runs after the listeners are registered, so the dispatcher has to notice a later
        // change of order. With a, b and c at equal z, setting a again makes the drawing order b,
        // c, a and the touch order a, c, b.
        for (const auto& name : c.reassigned)
            nodes.at(name)->setLocalZOrder(nodes.at(name)->getLocalZOrder());
        dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
        Log expected;
        for (const auto& name : c.expectedBegan)
            expected.push_back(name + " began");
        EXPECT_EQ(takeLog(), expected);
        TearDown();
    }
}

// Negative priorities come before the scene graph and positive ones after it, the lowest number
// first. Equal priorities keep the order in which they were added, so fixed1 hears the touch
// before fixed1b.
TEST_F(EventDispatcherTest, FixedPrioritiesGoAroundTheSceneGraph)
{
    listen(addNode(m_scene, "back"), false);
    listen(addNode(m_scene, "front"), false);
    const std::vector<std::pair<std::string, int>> fixed = {{"fixed3", 3}, {"fixed-1", -1}, {"fixed1", 1},
                                                            {"fixed-5", -5}, {"fixed1b", 1}};
    for (const auto& [name, priority] : fixed)
        ASSERT_TRUE(dispatcher().addEventListenerWithFixedPriority(makeTouchListener(name, false), priority));
    // Zero is refused: the place between the negative and the positive priorities belongs to the
    // scene graph.
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(makeTouchListener("zero", false), 0));

    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"fixed-5 began", "fixed-1 began", "front began", "back began", "fixed1 began",
                              "fixed1b began", "fixed3 began"}));
}

// Who claims and who swallows, for two nodes one behind the other. Swallowing counts only together
// with a claim, as the third row shows: the front declines, so the back gets the touch although
// the front swallows.
struct SwallowCase {
    const char* label;
    bool frontClaims;
    bool frontSwallows;
    bool backClaims;
    Log expected;
};

TEST_F(EventDispatcherTest, SwallowingClaimersKeepTheTouchAndOnlyClaimersHearTheRest)
{
    const std::vector<SwallowCase> cases = {
        {"claimed and swallowed", true, true, true, {"front began", "front moved", "front ended"}},
        {"claimed, not swallowed: both claim",
         true,
         false,
         true,
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        {"swallowing without claiming passes it on", false, true, true, {"front began", "back began", "back moved", "back ended"}},
        {"nobody claims", false, false, false, {"front began", "back began"}},
        {"only the front claims", true, false, false, {"front began", "back began", "front moved", "front ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        listen(addNode(m_scene, "back"), c.backClaims);
        // Added second at the same z-order, so it is the one in front and is asked first.
        listen(addNode(m_scene, "front"), c.frontClaims, c.frontSwallows);
        tap();
        EXPECT_EQ(takeLog(), c.expected);
        // The touch is forgotten after its end even in the row where nobody claimed it.
        EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
        TearDown();
    }
}

TEST_F(EventDispatcherTest, AClaimEndsWithItsTouch)
{
    bool claims = true;
    auto* listener = makeTouchListener("a");
    // The answer is read through a reference when the touch arrives, so the test can change it
    // between two taps of the same listener.
    listener->onTouchBegan = [this, &claims](Touch*, Event*) {
        m_log.push_back("a began");
        return claims;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, addNode(m_scene, "a"));
    tap();
    EXPECT_EQ(takeLog(), (Log{"a began", "a moved", "a ended"}));
    EXPECT_FALSE(listener->hasClaimed(0));

    // The mouse reuses id 0: declining the next touch means hearing nothing more of it.
    claims = false;
    tap();
    EXPECT_EQ(takeLog(), (Log{"a began"}));

    // A claim also ends when the dispatcher is off at the time of the release.
    claims = true;
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    // A switched-off dispatcher delivers no ended, which is why the log stops at "a began". It
    // must still drop the claim, or the listener would count as the owner of the next touch with
    // id 0.
    dispatcher().setEnabled(false);
    dispatcher().dispatchTouch(Code::Ended, 0, {1, 1});
    dispatcher().setEnabled(true);
    EXPECT_FALSE(listener->hasClaimed(0));
    EXPECT_EQ(takeLog(), (Log{"a began"}));
}

TEST_F(EventDispatcherTest, TouchesAreClaimedOneByOne)
{
    // The front claims touches that start on the left half, the back takes the others.
    auto* front = makeTouchListener("front");
    front->setSwallowTouches(true);
    front->onTouchBegan = [this](Touch* touch, Event*) {
        m_log.push_back("front began " + std::to_string(touch->getId()));
        return touch->getLocation().x < 100;
    };
    Node* back = addNode(m_scene, "back");
    dispatcher().addEventListenerWithSceneGraphPriority(front, addNode(m_scene, "front"));
    listen(back);

    // Touch 1 starts at x = 10, so the front claims and swallows it and the back never hears of
    // it. Touch 2 starts at 200, is declined and falls to the back. From then on the id decides
    // who hears an event, so the two can interleave without mixing.
    dispatcher().dispatchTouch(Code::Began, 1, {10, 10});
    dispatcher().dispatchTouch(Code::Began, 2, {200, 10});
    dispatcher().dispatchTouch(Code::Moved, 2, {210, 10});
    dispatcher().dispatchTouch(Code::Moved, 1, {20, 10});
    dispatcher().dispatchTouch(Code::Cancelled, 1, {20, 10});
    dispatcher().dispatchTouch(Code::Ended, 2, {220, 10});
    EXPECT_EQ(takeLog(), (Log{"front began 1", "front began 2", "back began", "back moved", "front moved",
                              "front cancelled", "back ended"}));
}

TEST_F(EventDispatcherTest, TouchKeepsItsStartPreviousLocationAndDelta)
{
    // The touch is kept beyond its callback to be read after later events. The entry stored at
    // began shows the later positions too, so one Touch object is updated in place through the
    // whole gesture.
    std::vector<RefPtr<Touch>> seen;
    auto* listener = makeTouchListener("a");
    listener->onTouchBegan = [&seen](Touch* touch, Event*) {
        seen.emplace_back(touch);
        return true;
    };
    listener->onTouchMoved = [](Touch* touch, Event*) {
        EXPECT_EQ(touch->getStartLocation(), Vec2(10, 10));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, addNode(m_scene, "a"));

    dispatcher().dispatchTouch(Code::Began, 0, {10, 10});
    ASSERT_EQ(seen.size(), 1u);
    // At began there is no earlier position: the previous location equals the current one, which
    // makes the delta zero.
    EXPECT_EQ(seen[0]->getDelta(), Vec2(0, 0));
    EXPECT_EQ(seen[0]->getPreviousLocation(), Vec2(10, 10));
    dispatcher().dispatchTouch(Code::Moved, 0, {15, 20});
    dispatcher().dispatchTouch(Code::Moved, 0, {20, 30});
    EXPECT_EQ(seen[0]->getLocation(), Vec2(20, 30));
    EXPECT_EQ(seen[0]->getPreviousLocation(), Vec2(15, 20));
    EXPECT_EQ(seen[0]->getStartLocation(), Vec2(10, 10));
    // The delta is measured from the previous event, not from the start: (20, 30) minus (15, 20)
    // is (5, 10), whereas from the start it would be (10, 20).
    EXPECT_EQ(seen[0]->getDelta(), Vec2(5, 10));
    EXPECT_EQ(seen[0]->getId(), 0);
}

TEST_F(EventDispatcherTest, BadTouchSequencesAreDroppedOrRepaired)
{
    Node* a = addNode(m_scene, "a");
    listen(a);
    // Moves and ends of a touch that is not down reach nobody.
    dispatcher().dispatchTouch(Code::Moved, 7, {1, 1});
    dispatcher().dispatchTouch(Code::Ended, 7, {1, 1});
    // A press at a position that is not a number is dropped whole. It leaves no active touch
    // behind, so the next press of id 0 is an ordinary first one.
    dispatcher().dispatchTouch(Code::Began, 0, {NAN, 1});
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);

    // A second press of a touch still down cancels the first.
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    // The listener is told of the cancel before the new began, so it sees the first touch closed
    // before the second opens. The count stays at 1 because the new touch takes the place of the
    // old one.
    dispatcher().dispatchTouch(Code::Began, 0, {2, 2});
    EXPECT_EQ(takeLog(), (Log{"a began", "a cancelled", "a began"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 1u);
}

// The step that should silence the node. It is a plain function pointer, so the lambdas in the
// table cannot capture anything and work from their arguments or the director singleton.
struct HiddenCase {
    const char* label;
    void (*arrange)(Node* parent, Node* node);
};

TEST_F(EventDispatcherTest, HiddenOrStoppedNodesGetNoTouches)
{
    const std::vector<HiddenCase> cases = {
        {"hidden node", [](Node*, Node* node) { node->setVisible(false); }},
        {"hidden parent", [](Node* parent, Node*) { parent->setVisible(false); }},
        {"hidden scene", [](Node* parent, Node*) { parent->getParent()->setVisible(false); }},
        {"removed without cleanup", [](Node*, Node* node) { node->removeFromParentAndCleanup(false); }},
        {"parent removed without cleanup", [](Node* parent, Node*) { parent->removeFromParentAndCleanup(false); }},
        {"paused by hand", [](Node*, Node* node) { Director::getInstance().getEventDispatcher().pauseEventListenersForTarget(node); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        // Both nodes are held here so that they survive being taken out of the tree. The rows that
        // remove a node then test one that is alive but off stage, not one that was destroyed.
        RefPtr<Node> parent = addNode(m_scene, "parent");
        RefPtr<Node> node = addNode(parent, "node");
        listen(node, true, true);
        c.arrange(parent, node);
        tap();
        EXPECT_EQ(takeLog(), Log{});
        TearDown();
    }
}

TEST_F(EventDispatcherTest, ANodeOutsideTheTreeListensOnceItEnters)
{
    // No parent keeps this node yet, so the test has to.
    RefPtr<Node> node = Node::create();
    node->setName("node");
    // Registering succeeds outside the tree, but the listener stays silent until the node enters a
    // running scene. Nothing has to be registered again afterwards.
    listen(node);
    EXPECT_FALSE(node->isRunning());
    tap();
    EXPECT_EQ(takeLog(), Log{});

    m_scene->addChild(node);
    tap();
    EXPECT_EQ(takeLog(), (Log{"node began", "node moved", "node ended"}));

    // Pushed under another scene: its scene stops running.
    Director::getInstance().pushScene(Scene::create());
    // The step gives the director the chance to take up the pushed scene before the tap. The one
    // after popScene does the same for the way back, and the listener then hears touches again
    // without being touched itself.
    Director::getInstance().step(0.0f);
    tap();
    EXPECT_EQ(takeLog(), Log{});
    Director::getInstance().popScene();
    Director::getInstance().step(0.0f);
    tap();
    EXPECT_EQ(takeLog(), (Log{"node began", "node moved", "node ended"}));
}

// A claim does not outweigh visibility. After the node is hidden its listener gets neither the
// move nor the end, and no cancel either, so code that hides a node in mid-touch must tidy up its
// own state.
TEST_F(EventDispatcherTest, AClaimerHiddenMidTouchHearsNoMore)
{
    Node* a = addNode(m_scene, "a");
    listen(a);
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    a->setVisible(false);
    dispatcher().dispatchTouch(Code::Moved, 0, {1, 1});
    dispatcher().dispatchTouch(Code::Ended, 0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"a began"}));
}

TEST_F(EventDispatcherTest, DisabledListenersAndDispatcherDeliverNothing)
{
    auto* a = listen(addNode(m_scene, "a"), false);
    a->setEnabled(false);
    listen(addNode(m_scene, "b"), false);
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"b began"}));

    dispatcher().setEnabled(false);
    // A fresh id, because touch 0 was never ended and is still down.
    dispatcher().dispatchTouch(Code::Began, 1, {1, 1});
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDelivery)
{
    listen(addNode(m_scene, "back"), false);
    auto* front = listen(addNode(m_scene, "front"), false);
    // The front neither claims nor swallows, so the touch would normally go on to the back. Only
    // the stopped event keeps it from getting there.
    front->onTouchBegan = [this](Touch*, Event* event) {
        m_log.push_back("front began");
        event->stopPropagation();
        return false;
    };
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"front began"}));
}

// Removing and adding act at different times. The removed back listener is silent at once, for the
// very event being delivered, while the added one waits for the next event.
TEST_F(EventDispatcherTest, ListenersChangedDuringATouchTakeEffectWithTheNextEvent)
{
    Node* back = addNode(m_scene, "back");
    auto* backListener = listen(back, false);
    auto* front = listen(addNode(m_scene, "front"), false);
    EventListenerTouchOneByOne* added = nullptr;
    front->onTouchBegan = [&, this](Touch*, Event*) {
        m_log.push_back("front began");
        // The change is made on the first touch only; the second shows its lasting effect.
        // Priority -1 then puts the added listener ahead of the front node.
        if (!added) {
            dispatcher().removeEventListener(backListener);
            added = makeTouchListener("added", false);
            dispatcher().addEventListenerWithFixedPriority(added, -1);
        }
        return false;
    };
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"front began"}));
    EXPECT_FALSE(backListener->isRegistered());

    dispatcher().dispatchTouch(Code::Began, 1, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"added began", "front began"}));
}

TEST_F(EventDispatcherTest, ARemovedAndReaddedListenerWaitsForTheNextEvent)
{
    auto* back = listen(addNode(m_scene, "back"), false);
    auto* front = listen(addNode(m_scene, "front"), false);
    int calls = 0;
    front->onTouchBegan = [&, this](Touch*, Event*) {
        m_log.push_back("front began");
        if (calls++ == 0) {
            dispatcher().removeEventListener(back);
            // Back is registered again before its turn comes, yet must not hear the current event,
            // so being registered at that moment is not enough. For the next event it holds fixed
            // priority 1 and follows the scene graph.
            dispatcher().addEventListenerWithFixedPriority(back, 1);
        }
        return false;
    };
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"front began"}));
    dispatcher().dispatchTouch(Code::Began, 1, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"front began", "back began"}));
}

TEST_F(EventDispatcherTest, RemovingALowerNodeDuringATouchSilencesIt)
{
    Node* back = addNode(m_scene, "back");
    listen(back);
    auto* front = listen(addNode(m_scene, "front"));
    // Both nodes claimed the touch, and the front is told of the end first. Removing the back node
    // there takes its listener away, so "back ended" never comes and one listener is left.
    front->onTouchEnded = [&, this](Touch*, Event*) {
        m_log.push_back("front ended");
        if (back->getParent())
            back->removeFromParent();
    };
    tap();
    EXPECT_EQ(takeLog(), (Log{"front began", "back began", "front moved", "back moved", "front ended"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, ANodeCanRemoveItselfFromItsOwnTouchEnded)
{
    // Only the scene keeps the popup; its listener's callback removes it and then still uses it.
    Node* popup = addNode(m_scene, "popup");
    auto* listener = listen(popup);
    listener->onTouchEnded = [this](Touch*, Event* event) {
        // The target is the node the listener was registered with, so the callback needs no
        // pointer of its own.
        Node* self = event->getCurrentTarget();
        self->removeFromParent();
        m_log.push_back(self->getName() + " removed, running " + (self->isRunning() ? "yes" : "no"));
    };
    // At z -1 it lies behind the popup. With an equal z it would be in front, as the later
    // arrival.
    Node* below = addNode(m_scene, "below", -1);
    listen(below);
    // Emptying the pool drops the reference left from creation, so the scene alone keeps the
    // popup. Without this the pool could keep the node alive, and the test would not show that the
    // dispatcher holds it while its callback runs.
    AutoreleasePool::getInstance().clear();
    tap();
    EXPECT_EQ(takeLog(), (Log{"popup began", "below began", "popup moved", "below moved", "popup removed, running no",
                              "below ended"}));
    EXPECT_EQ(m_scene->getChildByName("popup"), nullptr);
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

// Custom events follow the same order as touches, negative priorities, scene graph, then positive
// ones, but visibility does not matter to them: the hidden node hears the event. A node outside
// the running scene still does not.
TEST_F(EventDispatcherTest, CustomEventsCarryTheirPayloadInPriorityOrder)
{
    // Only the address matters: the callbacks check that the same pointer comes through.
    int token = 0;
    auto record = [&](const std::string& name) {
        // The name is copied because the callback outlives this call; the token is used by
        // reference, so its address stays the same.
        return [&, name](EventCustom* event) {
            EXPECT_EQ(event->getEventName(), "coins");
            EXPECT_EQ(event->getUserData(), &token);
            m_log.push_back(name + " " + event->getPayload().asString());
        };
    };
    Node* back = addNode(m_scene, "back");
    Node* hidden = addNode(m_scene, "hidden");
    hidden->setVisible(false);
    RefPtr<Node> offstage = Node::create();
    // The listeners are added out of order on purpose, the late one first, so that the log can
    // only come out right through their priorities.
    dispatcher().addEventListenerWithFixedPriority(EventListenerCustom::create("coins", record("late")), 2);
    dispatcher().addEventListenerWithSceneGraphPriority(EventListenerCustom::create("coins", record("back")), back);
    dispatcher().addEventListenerWithSceneGraphPriority(EventListenerCustom::create("coins", record("hidden")), hidden);
    dispatcher().addEventListenerWithSceneGraphPriority(EventListenerCustom::create("coins", record("offstage")),
                                                        offstage);
    dispatcher().addEventListenerWithFixedPriority(EventListenerCustom::create("coins", record("early")), -2);
    // Registered without a node or a priority, it is heard after the scene graph and before fixed
    // priority 2.
    dispatcher().addCustomEventListener("coins", record("shortcut"));
    dispatcher().addCustomEventListener("gems", record("gems"));

    dispatcher().dispatchCustomEvent("coins", Variant(42), &token);
    EXPECT_EQ(takeLog(), (Log{"early 42", "hidden 42", "back 42", "shortcut 42", "late 42"}));

    VariantMap map{{"count", Variant(3)}};
    Variant seen;
    dispatcher().addCustomEventListener("bag", [&](EventCustom* event) { seen = event->getPayload(); });
    dispatcher().dispatchCustomEvent("bag", Variant(map));
    EXPECT_EQ(seen.asMap().at("count").asInt(), 3);

    // An event nobody listens for, and a listener without a callback or name, are harmless.
    dispatcher().dispatchCustomEvent("nobody");
    // An empty name or a missing callback is refused with null and registers nothing.
    EXPECT_EQ(dispatcher().addCustomEventListener("", [](EventCustom*) {}), nullptr);
    EXPECT_EQ(dispatcher().addCustomEventListener("x", nullptr), nullptr);
}

TEST_F(EventDispatcherTest, CustomListenersRemovedDuringDispatchAreSkipped)
{
    // Declared before the first listener, whose callback captures it by reference, and filled in
    // below. It must be set before the event is sent.
    EventListener* second = nullptr;
    dispatcher().addCustomEventListener("tick", [&, this](EventCustom*) {
        m_log.push_back("first");
        dispatcher().removeEventListener(second);
        dispatcher().addCustomEventListener("tick", [this](EventCustom*) { m_log.push_back("added"); });
    });
    second = dispatcher().addCustomEventListener("tick", [this](EventCustom*) { m_log.push_back("second"); });
    dispatcher().dispatchCustomEvent("tick");
    EXPECT_EQ(takeLog(), (Log{"first"}));

    // Removing every listener of the name from inside one of them, the caller included.
    dispatcher().removeCustomEventListeners("tick");
    for (const char* name : {"a", "b"})
        dispatcher().addCustomEventListener("tick", [this, name](EventCustom*) {
            m_log.push_back(name);
            // Listener a runs first and removes b as well as itself. So b is skipped in this
            // dispatch, and the second dispatch finds nobody.
            dispatcher().removeCustomEventListeners("tick");
        });
    dispatcher().dispatchCustomEvent("tick");
    dispatcher().dispatchCustomEvent("tick");
    EXPECT_EQ(takeLog(), (Log{"a"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, CleanupRemovesTheListenersOfTheSubtree)
{
    Node* parent = addNode(m_scene, "parent");
    Node* child = addNode(parent, "child");
    // Held by the test so that it can still be asked whether it is registered after the dispatcher
    // has let go of it.
    RefPtr<EventListenerTouchOneByOne> parentListener = listen(parent);
    listen(child);
    dispatcher().addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("ping", [this](EventCustom*) { m_log.push_back("ping"); }), child);
    // One touch listener on the parent, and a touch and a custom one on the child.
    ASSERT_EQ(dispatcher().getListenerCount(), 3u);

    // Removal with cleanup reaches down the subtree, so the child's listeners go too, although the
    // child itself was not removed from its parent.
    parent->removeFromParent();
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
    EXPECT_FALSE(parentListener->isRegistered());
    tap();
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(EventDispatcherTest, ANodeDestroyedWithoutCleanupTakesItsListenersAlong)
{
    RefPtr<Node> node = addNode(m_scene, "node");
    RefPtr<EventListenerTouchOneByOne> listener = listen(node);
    // Without cleanup the listener stays registered, so the node can be put back and listen again.
    // It is only the end of the node that takes the listener away.
    node->removeFromParentAndCleanup(false);
    EXPECT_TRUE(listener->isRegistered());
    node = nullptr;
    // The pool may still hold a reference from creation. The node is destroyed only when that is
    // gone too, and its listener then loses both its registration and its pointer to the node.
    AutoreleasePool::getInstance().clear();
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getSceneGraphNode(), nullptr);
    tap();
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(EventDispatcherTest, ResetRemovesEveryListenerAndTouch)
{
    listen(addNode(m_scene, "a"));
    dispatcher().addCustomEventListener("x", [this](EventCustom*) { m_log.push_back("x"); });
    dispatcher().dispatchTouch(Code::Began, 0, {1, 1});
    // Switched off beforehand to show that a reset also turns the dispatcher on again.
    dispatcher().setEnabled(false);
    Director::getInstance().reset();
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
    EXPECT_TRUE(dispatcher().isEnabled());
    dispatcher().dispatchCustomEvent("x");
    // The claimed touch is dropped by the reset without a cancel: "a began" is the last that the
    // listener hears.
    EXPECT_EQ(takeLog(), (Log{"a began"}));
}

TEST_F(EventDispatcherTest, AListenerIsRegisteredOnlyOnce)
{
    Node* a = addNode(m_scene, "a");
    auto* listener = listen(a);
    // A listener has one registration at a time, of either kind. To move it to another node or to
    // a fixed priority it must be removed first.
    EXPECT_FALSE(dispatcher().addEventListenerWithSceneGraphPriority(listener, addNode(m_scene, "b")));
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(listener, 1));
    // A touch listener with no callbacks set is refused, and so is a null node. None of the
    // refusals leaves anything behind: the count stays at the one listener registered first.
    EXPECT_FALSE(dispatcher().addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne::create(), a));
    EXPECT_FALSE(dispatcher().addEventListenerWithSceneGraphPriority(makeTouchListener("x"), nullptr));
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

} // namespace
