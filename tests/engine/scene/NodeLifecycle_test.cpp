/*
 * Pins down the order in which nodes get their enter, finish, exit and cleanup hooks, and what
 * happens when the tree changes while those hooks run. RecordingNode writes each hook with the
 * node's name to g_events, and most of the order checks compare that list with the expected one.
 * Other tests look at timers, running flags and child counts instead. The director is a singleton,
 * so it is reset before and after each test.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all recording nodes. Tests clear it midway to look at one phase alone.
std::vector<std::string> g_events;

// Records its hooks; half of them call the base before recording, half after, which must not
// change the order the engine produces.
class RecordingNode : public Node {
public:
    static RecordingNode* create(const std::string& name)
    {
        RecordingNode* node = createObject<RecordingNode>();
        // Set before the node joins a tree, because the hooks put the name into their entries.
        node->setName(name);
        return node;
    }
    void onEnter() override
    {
        g_events.push_back("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        // The base runs first here, yet a parent's entry still comes before its children's. The
        // walk through the tree is therefore not done inside this base call.
        Node::onEnterTransitionDidFinish();
        g_events.push_back("finish " + getName());
    }
    void onExitTransitionDidStart() override
    {
        g_events.push_back("exitStart " + getName());
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        Node::onExit();
        g_events.push_back("exit " + getName());
    }
    void cleanup() override
    {
        g_events.push_back("cleanup " + getName());
        Node::cleanup();
    }
};

class NodeLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before the clear, because tearing down a scene left by an earlier test can
        // still add events.
        Director::getInstance().reset();
        g_events.clear();
    }
    void TearDown() override { Director::getInstance().reset(); }

    // Gives the parent the children a (with a1) and b and puts it on a running scene; returns a.
    Node* enterTree(Node* parent)
    {
        Node* a = RecordingNode::create("a");
        parent->addChild(a);
        a->addChild(RecordingNode::create("a1"));
        parent->addChild(RecordingNode::create("b"));
        Scene* scene = Scene::create();
        // The scene is already running when the parent is added, so that one addChild sets off the
        // entry of the whole subtree.
        director.runWithScene(scene);
        scene->addChild(parent);
        return a;
    }

    Director& director = Director::getInstance();
};

TEST_F(NodeLifecycle, EnterRunsParentFirstAndExitChildrenFirst)
{
    // The reference keeps the parent, and through it its children, alive after the removal, so
    // both can still be inspected at the end.
    RefPtr<Node> parent = RecordingNode::create("p");
    Node* a = enterTree(parent.get());
    // Two full passes, parents first in both: every node has entered before the first one
    // finishes.
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter p", "enter a", "enter a1", "enter b", "finish p", "finish a",
                                                  "finish a1", "finish b"}));
    EXPECT_TRUE(a->isRunning());

    g_events.clear();
    parent->removeFromParentAndCleanup(true);
    // Three full passes. The two exit passes go through children before their parent, while
    // cleanup starts at the parent.
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStart a1", "exitStart a", "exitStart b", "exitStart p",
                                                  "exit a1", "exit a", "exit b", "exit p", "cleanup p", "cleanup a",
                                                  "cleanup a1", "cleanup b"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
}

// Enters its children before its own entry work, which reads what they set up on entering.
class ChildrenFirstNode : public RecordingNode {
public:
    static ChildrenFirstNode* create(const std::string& name)
    {
        ChildrenFirstNode* node = createObject<ChildrenFirstNode>();
        node->setName(name);
        return node;
    }
    void onEnter() override
    {
        // The later base call must notice that the children have entered already and not enter
        // them a second time.
        enterChildren();
        RecordingNode::onEnter();
    }
};

TEST_F(NodeLifecycle, AnOverrideMayEnterItsChildrenFirstAndEachEntersOnce)
{
    RefPtr<Node> parent = ChildrenFirstNode::create("p");
    Node* a = enterTree(parent.get());
    // Only the enter pass changes; the finish pass still begins with the parent.
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter a", "enter a1", "enter b", "enter p", "finish p", "finish a",
                                                  "finish a1", "finish b"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(a->isRunning());
}

TEST_F(NodeLifecycle, ReplaceSceneTakesEffectAtTheNextStep)
{
    Scene* first = Scene::create();
    first->addChild(RecordingNode::create("old"));
    director.runWithScene(first);
    Scene* second = Scene::create();
    second->addChild(RecordingNode::create("new"));
    // Drops the events of the first scene's entry, so the list holds just what the replacement
    // causes.
    g_events.clear();

    director.replaceScene(second);
    EXPECT_EQ(director.getRunningScene(), first);
    EXPECT_TRUE(g_events.empty());

    director.step(1.0f / 60.0f);
    EXPECT_EQ(director.getRunningScene(), second);
    // The old scene leaves completely, cleanup included, before the new one enters.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"exitStart old", "exit old", "cleanup old", "enter new", "finish new"}));
}

// Builds a child in each of its entry hooks, as layers that build their content on entry do.
class BuildingNode : public RecordingNode {
public:
    static BuildingNode* create(const std::string& name)
    {
        BuildingNode* node = createObject<BuildingNode>();
        node->setName(name);
        return node;
    }
    void onEnter() override
    {
        RecordingNode::onEnter();
        // Added during the enter phase, so this child gets its finish later, with the rest of the
        // tree.
        addChild(RecordingNode::create(getName() + ".built"));
    }
    void onEnterTransitionDidFinish() override
    {
        RecordingNode::onEnterTransitionDidFinish();
        // Added inside the finish hook, before the walk reaches the other children. The new child
        // enters and finishes at once, and the walk that goes on must not finish it again.
        addChild(RecordingNode::create(getName() + ".late"));
    }
};

TEST_F(NodeLifecycle, ChildrenBuiltInsideEntryHooksEnterExactlyOnce)
{
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(BuildingNode::create("b"));
    // The late child joins a running parent, so it has its whole entry at once.
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter b", "enter b.built", "finish b", "enter b.late",
                                                  "finish b.late", "finish b.built"}));
}

// One sibling removes the other while the tree is leaving.
class SiblingRemover : public Node {
public:
    static SiblingRemover* create() { return createObject<SiblingRemover>(); }
    void onExit() override
    {
        // The lookup returns null once the victim is gone, so a repeated exit does nothing here.
        if (Node* sibling = getParent()->getChildByName("victim"))
            sibling->removeFromParent();
        Node::onExit();
    }
};

TEST_F(NodeLifecycle, RemovingASiblingDuringExitIsSafe)
{
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder);
    // The remover is added first and so exits first, while the victim is still waiting its turn.
    holder->addChild(SiblingRemover::create());
    holder->addChild(RecordingNode::create("victim"));
    director.step(0.0f); // only the tree owns them now
    // The victim is taken out of the child list while that list is being walked. With nothing else
    // holding it, it could be destroyed there and then, so the walk must keep the nodes it still
    // has to visit alive.
    holder->removeFromParent();
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildByName("victim"), nullptr);
}

TEST_F(NodeLifecycle, RemovalWithoutCleanupPausesAndReaddingResumes)
{
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    // The reference keeps the node alive while it is out of the tree.
    RefPtr<Node> node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 1.0f, "tick");
    director.step(1.0f);
    node->removeFromParentAndCleanup(false);
    // Five intervals pass while the node is detached; none of them fires.
    director.step(5.0f);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node);
    director.step(1.0f);
    // One more tick and not six: the time spent detached is not caught up.
    EXPECT_EQ(ticks, 2);

    // Cleanup drops the timer for good, even though the node is still in the running scene.
    node->cleanup();
    EXPECT_FALSE(node->isScheduled("tick"));
}

} // namespace
