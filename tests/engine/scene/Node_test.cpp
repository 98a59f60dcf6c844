/*
 * Exercises a scene graph through its public calls: coordinate conversion, bounding boxes, draw
 * order, cascading opacity and colour, child lookup, timers and components. The geometry tests
 * work on detached nodes and need no frame. The others hang nodes under the fixture's scene,
 * advance the director, and then read back what happened. For drawing, a DrawLog takes the
 * renderer's place and NamedDrawNode writes into that same log, so a single list shows frame
 * boundaries and node draws in sequence.
 */
#include "DirectorFixture.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

void expectNear(const Vec2& actual, const Vec2& expected)
{
    // The tolerance absorbs float rounding: a 90° turn rarely yields exact zeros, so plain
    // equality would fail on correct results.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(const Rect& actual, const Rect& expected)
{
    expectNear(actual.origin, expected.origin);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

class NodeTest : public DirectorFixture {};

TEST_F(NodeTest, ConvertsThroughRotatedAndScaledParents)
{
    // Parent at (100, 100) turned 90° clockwise and scaled 2: its +x points down the screen.
    RefPtr<Node> parent = Node::create();
    // The parent hangs under nothing, so the RefPtr is what keeps it alive; the child can stay a
    // raw pointer because addChild() makes the parent its owner.
    parent->setPosition(100.0f, 100.0f);
    parent->setRotation(90.0f);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(10.0f, 0.0f);
    child->setScaleY(0.5f);
    parent->addChild(child);

    // The child's origin is (10, 0) in the parent. Scaling by 2 gives (20, 0), the clockwise
    // quarter turn gives (0, -20), and adding (100, 100) gives (100, 80).
    expectNear(child->convertToWorldSpace(Vec2(0.0f, 0.0f)), Vec2(100.0f, 80.0f));
    // Child +y is parent +y (up, turned clockwise → +x), halved then doubled.
    expectNear(child->convertToWorldSpace(Vec2(0.0f, 4.0f)), Vec2(104.0f, 80.0f));
    // The inverse must undo both levels, so the world point from the line above returns to (0, 4).
    // Asking the parent instead stops one level earlier and yields the child's own position.
    expectNear(child->convertToNodeSpace(Vec2(104.0f, 80.0f)), Vec2(0.0f, 4.0f));
    expectNear(parent->convertToNodeSpace(Vec2(100.0f, 80.0f)), Vec2(10.0f, 0.0f));

    // AR variants measure from the anchor.
    child->setContentSize(Size(20.0f, 8.0f));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    expectNear(child->convertToWorldSpaceAR(Vec2(0.0f, 0.0f)), Vec2(100.0f, 80.0f));
    expectNear(child->convertToNodeSpaceAR(Vec2(100.0f, 80.0f)), Vec2(0.0f, 0.0f));
    // The anchor now sits at (0.5 * 20, 0.5 * 8) = (10, 4) and is the point pinned to the
    // position. World (100, 80) is therefore (0, 0) measured from the anchor but (10, 4) measured
    // from the bottom-left corner.
    expectNear(child->convertToNodeSpace(Vec2(100.0f, 80.0f)), Vec2(10.0f, 4.0f));
}

// One node setup and the box it must produce. The name becomes part of the generated test's name,
// so it has to be unique and made of letters, digits or underscores.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    float rotation;
    float scaleX, scaleY;
    bool ignoreAnchor;
    Rect expected;
};

class NodeBoundingBox : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

// Each case uses a 40 by 20 node at (100, 100) and varies the anchor, rotation, scale and ignore
// flag. The node has no parent, since the box depends on its own transform alone.
TEST_P(NodeBoundingBox, IsTheContentRectangleInParentSpace)
{
    const BoxCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(40.0f, 20.0f));
    node->setPosition(100.0f, 100.0f);
    node->setAnchorPoint(c.anchor);
    node->setRotation(c.rotation);
    node->setScale(c.scaleX, c.scaleY);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    expectNear(node->getBoundingBox(), c.expected);
}

// Scaling by (2, 3) about the centre makes 80 by 60, so the origin is (100 - 40, 100 - 30) = (60,
// 70). A quarter turn swaps the sides to 20 by 40 and starts at (90, 80). A scale of -1 spans x
// from 60 to 100, and the width must still come out positive. With the anchor ignored, the
// bottom-left corner lands on the position itself.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NodeBoundingBox,
    ::testing::Values(BoxCase{"BottomLeftAnchor", {0, 0}, 0, 1, 1, false, {100, 100, 40, 20}},
                      BoxCase{"CentredAnchor", {0.5f, 0.5f}, 0, 1, 1, false, {80, 90, 40, 20}},
                      BoxCase{"ScaledAroundTheAnchor", {0.5f, 0.5f}, 0, 2, 3, false, {60, 70, 80, 60}},
                      BoxCase{"RotatedQuarterTurn", {0.5f, 0.5f}, 90, 1, 1, false, {90, 80, 20, 40}},
                      BoxCase{"FlippedByNegativeScale", {0, 0}, 0, -1, 1, false, {60, 100, 40, 20}},
                      BoxCase{"AnchorIgnored", {0.5f, 0.5f}, 0, 1, 1, true, {100, 100, 40, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the order nodes draw in.
class DrawLog : public Renderer {
public:
    void beginFrame() override { order.push_back("begin"); }
    void endFrame() override { order.push_back("end"); }
    // Quads go to their own lists and not into the order list, so that one stays limited to frame
    // markers and node names. Both lists grow together, which lets index i mean the same call in
    // each.
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override
    {
        // The array parameter is really a pointer to the caller's storage, so the four corners are
        // copied out before the call returns.
        quads.push_back({corners[0], corners[1], corners[2], corners[3]});
        colors.push_back(color);
    }
    std::vector<std::string> order;
    std::vector<std::vector<Vec2>> quads;
    std::vector<Color4B> colors;
};

// Writes its name to the log when drawn. The log pointer is borrowed and draw() uses it unchecked,
// so instances have to come from create() and the log must outlive the frames that draw them.
class NamedDrawNode : public Node {
public:
    static NamedDrawNode* create(const std::string& name, DrawLog* log)
    {
        NamedDrawNode* node = createObject<NamedDrawNode>();
        node->setName(name);
        node->m_log = log;
        return node;
    }
    void draw(Renderer&, const AffineTransform&) override { m_log->order.push_back(getName()); }

private:
    DrawLog* m_log = nullptr;
};

TEST_F(NodeTest, DrawsByZOrderThenArrival)
{
    DrawLog log;
    director.setRenderer(&log);
    Node* parent = NamedDrawNode::create("parent", &log);
    scene->addChild(parent);
    struct {
        const char* name;
        int z;
    } children[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", -1}, {"e", 0}, {"f", -1}};
    // The z values are deliberately out of order and each occurs twice, so both the sort by z and
    // the tie-break by arrival show up in the result.
    for (const auto& c : children)
        parent->addChild(NamedDrawNode::create(c.name, &log), c.z);

    director.step(0.0f);
    // Children with negative z draw before their parent, the rest after it. That gives d and f at
    // -1, the parent, b and e at 0, then a and c at 1.
    EXPECT_EQ(log.order,
              (std::vector<std::string>{"begin", "d", "f", "parent", "b", "e", "a", "c", "end"}));

    // Reordering makes the child the latest arrival among its equals; hidden nodes draw nothing,
    // children included.
    log.order.clear();
    // The z value stays 1, yet the call still moves "a" behind "c". Likewise "d" joins z 0 behind
    // "b" and "e", and now draws after the parent.
    parent->reorderChild(parent->getChildByName("a"), 1);
    parent->getChildByName("d")->setLocalZOrder(0);
    parent->getChildByName("f")->addChild(NamedDrawNode::create("f-child", &log));
    parent->getChildByName("f")->setVisible(false);
    director.step(0.0f);
    EXPECT_EQ(log.order, (std::vector<std::string>{"begin", "parent", "b", "e", "d", "c", "a", "end"}));
}

TEST_F(NodeTest, OpacityCascadesAndColourOnlyWhenAsked)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    child->addChild(grandchild);

    parent->setOpacity(128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.3, stored as 64. The
    // grandchild is fully opaque itself, so it shows 64 while its own value stays 255.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);

    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64) << "a new child takes the cascade at once";

    // The switch governs what the child passes down, not what it receives. The grandchild returns
    // to 255, while the child still follows its parent and rises to 128 once the parent is opaque.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "outside the tree only its own opacity counts";

    parent->setColor(Color3B(255, 0, 0));
    Node* tinted = Node::create();
    parent->addChild(tinted);
    // Unlike opacity, colour does not cascade until it is enabled, so the red parent leaves this
    // child white at first.
    EXPECT_EQ(tinted->getDisplayedColor(), Color3B::white());
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(tinted->getDisplayedColor(), Color3B(255, 0, 0));
    // Channels multiply as well: yellow (255, 255, 0) under red (255, 0, 0) keeps red at 255 and
    // loses green to the parent's 0.
    tinted->setColor(Color3B(255, 255, 0));
    EXPECT_EQ(tinted->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(NodeTest, LayerColorDrawsItsRectangleWithDisplayedColourAndOpacity)
{
    DrawLog log;
    director.setRenderer(&log);
    Node* holder = Node::create();
    holder->setPosition(5.0f, 6.0f);
    holder->setOpacity(128);
    scene->addChild(holder);
    holder->addChild(LayerColor::create(Color4B(10, 20, 30, 128), 100.0f, 50.0f));
    // Created without a size, the layer takes the window size. Its alpha of 0 means no quad, which
    // is why just one quad is expected.
    LayerColor* full = LayerColor::create(Color4B(0, 0, 0, 0));
    scene->addChild(full);

    director.step(0.0f);
    ASSERT_EQ(log.quads.size(), 1u) << "a fully transparent layer draws nothing";
    // The alpha combines the layer's 128 with the holder's 128 into 64, while the colour channels
    // pass through unchanged.
    EXPECT_EQ(log.colors[0], Color4B(10, 20, 30, 64));
    // Corners run anticlockwise from the bottom left. The holder's offset of (5, 6) is already
    // applied, so the renderer receives world coordinates.
    EXPECT_EQ(log.quads[0], (std::vector<Vec2>{{5, 6}, {105, 6}, {105, 56}, {5, 56}}));
    EXPECT_EQ(full->getContentSize(), director.getWinSize());
}

TEST_F(NodeTest, ChildLookupAndRemoval)
{
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* a = Node::create();
    parent->addChild(a, 0, "a");
    Node* b = Node::create();
    parent->addChild(b, 0, 42);
    Node* deep = Node::create();
    b->addChild(deep, 0, "deep");

    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByTag(42), b);
    // getChildByName() looks at direct children only; "deep" sits one level further down and needs
    // the recursive search.
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->findChildRecursive("deep"), deep);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);

    // A node can only have one parent, nor be added under itself.
    Node* other = Node::create();
    other->addChild(a);
    EXPECT_EQ(a->getParent(), parent);
    RefPtr<Node> root = Node::create();
    Node* kid = Node::create();
    root->addChild(kid);
    // This would make root a descendant of its own child. The call must leave root without a
    // parent, or walks up or down the tree would never end.
    kid->addChild(root);
    EXPECT_EQ(root->getParent(), nullptr);

    parent->removeChildByTag(42);
    // Removing by tag leaves "a" as the single child. Stopping has to reach the whole removed
    // branch, so "deep" is checked along with "b".
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_FALSE(b->isRunning());
    EXPECT_FALSE(deep->isRunning());
    parent->removeChildByName("missing");
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, ANodeRemovingItselfInItsOwnCallbackSurvivesTheCall)
{
    Node* node = Node::create();
    scene->addChild(node);
    director.step(0.0f); // the scene is now its only owner
    bool survived = false;
    // The lambda holds a raw pointer because a captured RefPtr would keep the node alive by itself
    // and the check would prove nothing. Interval 0 makes the timer fire on the next frame.
    node->schedule(
        [node, &survived](float) {
            node->removeFromParent();
            // Still valid here (ASan would tell): the scene dropped it, the timer keeps it.
            survived = node->getParent() == nullptr && !node->isRunning();
        },
        0.0f, "leave");
    step(2, 0.1f);
    EXPECT_TRUE(survived);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Appends a line to a shared log for each lifecycle call, so a test can compare the exact
// sequence. The log is borrowed and must outlive the component.
class CountingComponent : public Component {
public:
    static CountingComponent* create(const std::string& name, std::vector<std::string>* log)
    {
        CountingComponent* c = createObject<CountingComponent>();
        c->setName(name);
        c->m_log = log;
        return c;
    }
    void onAdd() override { m_log->push_back("add " + getName()); }
    void onRemove() override { m_log->push_back("remove " + getName()); }
    void update(float) override { m_log->push_back("update " + getName()); }

private:
    std::vector<std::string>* m_log = nullptr;
};

TEST_F(NodeTest, ComponentsUpdateWhileTheirOwnerRuns)
{
    // Declared before the owner, so it is destroyed after it and remains valid for anything the
    // component writes while the owner is torn down.
    std::vector<std::string> log;
    RefPtr<Node> owner = Node::create();
    EXPECT_TRUE(owner->addComponent(CountingComponent::create("c", &log)));
    // The refused duplicate must not reach onAdd() either: the log compared below holds a single
    // "add c".
    EXPECT_FALSE(owner->addComponent(CountingComponent::create("c", &log))) << "names are unique";
    EXPECT_EQ(owner->getComponent("c")->getOwner(), owner.get());

    director.step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"add c"})) << "paused while the owner is outside the tree";
    scene->addChild(owner);
    director.step(0.1f);
    EXPECT_EQ(log.back(), "update c");

    EXPECT_TRUE(owner->removeComponent("c"));
    EXPECT_FALSE(owner->removeComponent("c"));
    director.step(0.1f);
    // A further frame ran after the removal, so the missing second "update c" shows that the
    // component stopped. The failed second removal added no line.
    EXPECT_EQ(log, (std::vector<std::string>{"add c", "update c", "remove c"}));
}

} // namespace
