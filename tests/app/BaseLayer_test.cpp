/*
 * Checks when a BaseLayer hears the background and foreground events: from the time it enters the
 * stage until it first leaves, and not after it returns. The test layer notes each event as a
 * letter in one list, so order and number are compared together.
 */
#include "AppFixture.h"

#include "app/BaseLayer.h"

#include <engine/events/EventDispatcher.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingLayer : public tama::BaseLayer {
public:
    static RecordingLayer* create() { return engine::createObject<RecordingLayer>(); }
    void onEnterBackground(engine::EventCustom*) override { calls.push_back('b'); }
    void onEnterForeground(engine::EventCustom*) override { calls.push_back('f'); }
    std::vector<char> calls;
};

using BaseLayerTest = AppFixture;

// Dispatches at once, so a test can check the layer on the next line.
void raise(const char* name)
{
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(name);
}

TEST_F(BaseLayerTest, OnStageLayersHearBackgroundAndForeground)
{
    engine::RefPtr<RecordingLayer> layer = RecordingLayer::create();
    raise(tama::BaseLayer::kEventComeToBackground); // not on stage yet
    scene->addChild(layer);
    raise(tama::BaseLayer::kEventComeToBackground);
    raise(tama::BaseLayer::kEventComeToForeground);
    EXPECT_EQ(layer->calls, (std::vector<char>{'b', 'f'}));
}

TEST_F(BaseLayerTest, ALayerThatLeftTheStageHearsNothingEvenWhenItComesBack)
{
    // The RefPtr keeps the layer alive while it has no parent.
    engine::RefPtr<RecordingLayer> layer = RecordingLayer::create();
    scene->addChild(layer);
    EXPECT_TRUE(layer->hasLifecycleListeners());
    // Leaves without cleanup, yet the listeners still go, and adding the layer again does not
    // bring them back.
    layer->removeFromParentAndCleanup(false);
    EXPECT_FALSE(layer->hasLifecycleListeners());
    scene->addChild(layer);
    raise(tama::BaseLayer::kEventComeToForeground);
    EXPECT_TRUE(layer->calls.empty());
    layer->removeFromParent(); // a second exit after the listeners went is harmless
    scene->addChild(layer);
    layer->removeFromParent();
}

} // namespace
