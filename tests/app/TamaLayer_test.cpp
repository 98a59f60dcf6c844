#include "AppFixture.h"

#include "app/TamaLayer.h"

#include <gtest/gtest.h>

namespace {

using TamaLayerTest = AppFixture;

TEST_F(TamaLayerTest, DelayCloseTwiceRemovesTheLayerOnceAfterOneTenthOfASecond)
{
    engine::RefPtr<tama::TamaLayer> layer = tama::TamaLayer::create();
    scene->addChild(layer);
    layer->delayClose();
    stepSeconds(0.05);
    layer->delayClose(); // a second tap meanwhile
    EXPECT_TRUE(layer->isClosing());
    EXPECT_EQ(layer->getParent(), scene);
    stepSeconds(0.05);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // Put back, the layer stays: the closing flag is never cleared.
    scene->addChild(layer);
    layer->delayClose();
    stepSeconds(0.2);
    EXPECT_EQ(layer->getParent(), scene);
}

} // namespace
