/*
 * Sends the same touch twice, once with a TouchLayer above a listening layer and once after
 * removing it. The first must not reach the listener below and the second must, which proves that
 * the overlay was what blocked it.
 */
#include "AppFixture.h"

#include "app/TouchLayer.h"

#include <engine/events/EventDispatcher.h>
#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/scene/Layer.h>

#include <gtest/gtest.h>

namespace {

using TouchLayerTest = AppFixture;

TEST_F(TouchLayerTest, NothingBelowTheLayerHearsATouch)
{
    engine::EventDispatcher& dispatcher = director.getEventDispatcher();
    engine::Layer* below = engine::Layer::create();
    scene->addChild(below);
    int belowTouches = 0;
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++belowTouches;
        return true;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, below);

    // Held by reference because the overlay is taken off its parent later in the test.
    engine::RefPtr<tama::TouchLayer> overlay = tama::TouchLayer::create();
    scene->addChild(overlay);
    dispatcher.dispatchTouch(engine::EventTouch::EventCode::Began, 0, engine::Vec2(100, 100));
    dispatcher.dispatchTouch(engine::EventTouch::EventCode::Ended, 0, engine::Vec2(100, 100));
    EXPECT_EQ(belowTouches, 0);

    overlay->removeFromParent();
    // The listener below was registered all along, so a count of one here shows that the earlier
    // zero came from the overlay and not from a dead listener.
    dispatcher.dispatchTouch(engine::EventTouch::EventCode::Began, 0, engine::Vec2(100, 100));
    dispatcher.dispatchTouch(engine::EventTouch::EventCode::Ended, 0, engine::Vec2(100, 100));
    EXPECT_EQ(belowTouches, 1);
}

} // namespace
