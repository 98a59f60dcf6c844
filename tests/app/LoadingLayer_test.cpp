/*
 * Checks that the loading overlay dims the screen, keeps touches from what lies under it and
 * removes itself when nobody else does, and which scene the closing screens go back to.
 */
#include "AppFixture.h"

#include "app/LoadingLayer.h"
#include "scene/SceneFlow.h"

#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/scene/LayerColor.h>

#include <gtest/gtest.h>

namespace {

using LoadingLayerTest = AppFixture;

TEST_F(LoadingLayerTest, AnOverlayNobodyRemovesClearsItselfAfter270Seconds)
{
    scene->addChild(LoadingLayer::create(), 0, LoadingLayer::kName);
    stepSeconds(269.9);
    EXPECT_NE(scene->getChildByName(LoadingLayer::kName), nullptr);
    // 269.9 s and 0.2 s make 270.1, just past the limit.
    stepSeconds(0.2);
    EXPECT_EQ(scene->getChildByName(LoadingLayer::kName), nullptr);
}

TEST_F(LoadingLayerTest, DimsTheScreenAndSwallowsTouches)
{
    bool reachedBelow = false;
    auto* below = engine::EventListenerTouchOneByOne::create();
    // Claims the touch if it arrives, so the flag stays false only when the overlay took it first.
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        reachedBelow = true;
        return true;
    };
    engine::Node* button = engine::Node::create();
    scene->addChild(button);
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(below, button);

    LoadingLayer* overlay = LoadingLayer::create();
    // Added after the button, so the overlay is in front and gets touches first.
    scene->addChild(overlay, 0, LoadingLayer::kName);
    // The backdrop has to be the overlay's first child; an opacity of 128 out of 255 is about
    // half.
    auto* backdrop = dynamic_cast<engine::LayerColor*>(overlay->getChildren().front().get());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getOpacity(), 128);
    EXPECT_EQ(backdrop->getColor().r, 0);

    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Began, 0, engine::Vec2(320, 568));
    director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Ended, 0, engine::Vec2(320, 568));
    EXPECT_FALSE(reachedBelow);
}

TEST(SceneFlow, ClosingScreensReturnToTheHouseOnlyFromTheHouse)
{
    using tama::SceneID;
    EXPECT_EQ(SceneFlow::getReturnScene(SceneID::House), SceneID::House);
    EXPECT_EQ(SceneFlow::getReturnScene(SceneID::Main), SceneID::Main);
    EXPECT_EQ(SceneFlow::getReturnScene(SceneID::Gacha), SceneID::Main);
    EXPECT_EQ(SceneFlow::getReturnScene(SceneID::Shop), SceneID::Main);
    // A purchase follows its own rule: the shop returns to itself here but to Main above, and the
    // house goes to Main here but to itself above.
    EXPECT_EQ(SceneFlow::getPurchaseReturnScene(SceneID::Shop), SceneID::Shop);
    EXPECT_EQ(SceneFlow::getPurchaseReturnScene(SceneID::House), SceneID::Main);
    EXPECT_EQ(SceneFlow::getPurchaseReturnScene(SceneID::Main), SceneID::Main);
}

} // namespace
