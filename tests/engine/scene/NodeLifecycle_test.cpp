#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_events;

// Records its hooks; half of them call the base before recording, half after, which must not
// change the order the engine produces.
class RecordingNode : public Node {
public:
    static RecordingNode* create(const std::string& name)
    {
        RecordingNode* node = createObject<RecordingNode>();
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
        Director::getInstance().reset();
        g_events.clear();
    }
    void TearDown() override { Director::getInstance().reset(); }

    Director& director = Director::getInstance();
};

TEST_F(NodeLifecycle, EnterRunsParentFirstAndExitChildrenFirst)
{
    RefPtr<Node> parent = RecordingNode::create("p");
    Node* a = RecordingNode::create("a");
    parent->addChild(a);
    a->addChild(RecordingNode::create("a1"));
    parent->addChild(RecordingNode::create("b"));

    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(parent);
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter p", "enter a", "enter a1", "enter b", "finish p", "finish a",
                                                  "finish a1", "finish b"}));
    EXPECT_TRUE(a->isRunning());

    g_events.clear();
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStart a1", "exitStart a", "exitStart b", "exitStart p",
                                                  "exit a1", "exit a", "exit b", "exit p", "cleanup p", "cleanup a",
                                                  "cleanup a1", "cleanup b"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(NodeLifecycle, ReplaceSceneTakesEffectAtTheNextStep)
{
    Scene* first = Scene::create();
    first->addChild(RecordingNode::create("old"));
    director.runWithScene(first);
    Scene* second = Scene::create();
    second->addChild(RecordingNode::create("new"));
    g_events.clear();

    director.replaceScene(second);
    EXPECT_EQ(director.getRunningScene(), first);
    EXPECT_TRUE(g_events.empty());

    director.step(1.0f / 60.0f);
    EXPECT_EQ(director.getRunningScene(), second);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"exitStart old", "exit old", "cleanup old", "enter new", "finish new"}));
}

} // namespace
