/*
 * Checks that centres come from the visible area and that adjusting a position leaves the node
 * where it was.
 */
#include "AppFixture.h"

#include "app/Display.h"

#include <engine/scene/Node.h>

#include <gtest/gtest.h>

namespace {

using DisplayTest = AppFixture;

TEST_F(DisplayTest, CentresAreThoseOfTheVisibleArea)
{
    EXPECT_EQ(Display::getCenter(), engine::Vec2(320, 568));
    engine::Node* popup = engine::Node::create();
    popup->setContentSize(engine::Size(500, 300));
    // The result is the popup's corner, half its size off the centre: 320 - 250 = 70 and 568 - 150
    // = 418.
    EXPECT_EQ(Display::getCenterForLayer(popup), engine::Vec2(70, 418));
}

TEST_F(DisplayTest, AdjustPositionNeverMovesAnythingHere)
{
    EXPECT_FALSE(Display::isiOS3p5Inch());
    engine::Node* node = engine::Node::create();
    node->setPosition(10, 20);
    Display::adjustPosition(node, true, 0);
    Display::adjustPosition(node, false, 40);
    EXPECT_EQ(node->getPosition(), engine::Vec2(10, 20));
}
} // namespace
