/*
 * Builds small node trees under the fixture's scene and looks nodes up in them by slash-separated
 * paths, comparing the returned pointers themselves. A segment is either a node name or "@" with a
 * class name, and each later segment is sought below the node matched before it. The same trees
 * serve to check visibility and world-space centres. The last test leaves the tree aside and
 * checks how saved values are turned into JSON and plain text.
 */
#include "../AppFixture.h"

#include "app/TouchLayer.h"
#include "launch/runner/NodePath.h"
#include "data/SaveDump.h"

#include <engine/io/KeyValueStore.h>
#include <engine/scene/Layer.h>

#include <gtest/gtest.h>

namespace {

using runner::NodePath;

class NodePathTest : public AppFixture {
protected:
    // Returns the new child rather than the parent, so calls nest: named(named(a, "Panel"),
    // "Button") builds A/Panel/Button.
    engine::Node* named(engine::Node* parent, const std::string& name)
    {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        parent->addChild(node);
        return node;
    }
};

TEST_F(NodePathTest, SegmentsSearchDepthFirstUnderThePreviousMatch)
{
    engine::Node* a = named(scene, "A");
    engine::Node* deepButton = named(named(a, "Panel"), "Button");
    engine::Node* b = named(scene, "B");
    engine::Node* bButton = named(b, "Button");
    EXPECT_EQ(NodePath::find(scene, "Button", false), deepButton); // depth first, in child order
    // "B" is settled first and "Button" is sought only below it, so A's earlier Button is no
    // candidate.
    EXPECT_EQ(NodePath::find(scene, "B/Button", false), bButton);
    EXPECT_EQ(NodePath::find(scene, "A/Panel/Button", false), deepButton);
    EXPECT_EQ(NodePath::find(scene, "B/Panel", false), nullptr);
    EXPECT_EQ(NodePath::find(scene, "", false), nullptr);
}

TEST_F(NodePathTest, AtClassNameMatchesTheNodesOwnClassWithOrWithoutItsNamespace)
{
    tama::TouchLayer* layer = tama::TouchLayer::create();
    scene->addChild(layer);
    engine::Node* close = named(layer, "Close");
    EXPECT_EQ(NodePath::find(scene, "@TouchLayer", false), layer);
    EXPECT_EQ(NodePath::find(scene, "@tama::TouchLayer", false), layer);
    EXPECT_EQ(NodePath::find(scene, "@TouchLayer/Close", false), close);
    // A base class is not the node's class.
    EXPECT_EQ(NodePath::find(scene, "@Layer", false), nullptr);
    EXPECT_EQ(NodePath::className(*layer), "tama::TouchLayer");
}

TEST_F(NodePathTest, OnlyVisibleNodesMatchWhenAsked)
{
    engine::Node* hiddenPanel = named(scene, "Panel");
    engine::Node* hiddenButton = named(hiddenPanel, "Button");
    // Only the panel is hidden; the button's own flag is untouched. isShown must therefore take
    // the ancestors into account.
    hiddenPanel->setVisible(false);
    engine::Node* shownButton = named(scene, "Button");
    EXPECT_EQ(NodePath::find(scene, "Button", false), hiddenButton);
    EXPECT_EQ(NodePath::find(scene, "Button", true), shownButton);
    EXPECT_FALSE(NodePath::isShown(hiddenButton));
    EXPECT_TRUE(NodePath::isShown(shownButton));
}

TEST_F(NodePathTest, TheCentreIsInWorldPoints)
{
    engine::Node* parent = named(scene, "P");
    parent->setPosition(100, 200);
    engine::Node* child = named(parent, "C");
    child->setContentSize(engine::Size(40, 20));
    child->setPosition(10, 10);
    float x = 0, y = 0;
    NodePath::centreOf(*child, x, y);
    EXPECT_FLOAT_EQ(x, 130.0f); // anchor at the lower-left corner: position + half the size
    EXPECT_FLOAT_EQ(y, 220.0f);
}

TEST_F(NodePathTest, TheSaveDumpKeepsTypesAndKeyBytes)
{
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setBoolForKey("tutorial", true);
    // "\b" here is the single byte 8. In the JSON it must appear as a backslash and a "b", which
    // the expected text writes as "\\b".
    store.setIntegerForKey("\bfishing_spot", 3);
    store.setStringForKey("field1_update_time", "1798020000");
    const std::string json = tama::SaveDump::toJson();
    EXPECT_NE(json.find("\"\\bfishing_spot\": 3"), std::string::npos) << json;
    EXPECT_NE(json.find("\"tutorial\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"field1_update_time\": \"1798020000\""), std::string::npos) << json;
    // This test never sets the key, so only its presence is checked, not its value.
    EXPECT_NE(json.find("\"currency_silver\": "), std::string::npos) << json;

    EXPECT_EQ(tama::SaveDump::valueText(store.getValueForKey("tutorial")), "true");
    EXPECT_EQ(tama::SaveDump::valueText(store.getValueForKey("\bfishing_spot")), "3");
    EXPECT_TRUE(store.getValueForKey("never_saved").isNull());
    // The default follows the form of the sample text: a boolean gives "false", a whole number
    // "0", anything else here an empty text.
    EXPECT_EQ(tama::SaveDump::defaultTextLike("true"), "false");
    EXPECT_EQ(tama::SaveDump::defaultTextLike("-12"), "0");
    EXPECT_EQ(tama::SaveDump::defaultTextLike("a b"), "");
}

} // namespace
