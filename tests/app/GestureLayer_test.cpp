/*
 * Drives a gesture layer with injected touches and checks which swipes it reports, with what code,
 * and how its swiped flag keeps the end of a swipe from counting as a click. A recognised swipe
 * calls the callback and sets the flag; the flag then stays until a tap, a long tap, resetSwiped
 * or consumeSwipedClick clears it. The tests also cover limits on where swipes count and the
 * listener's life when the layer leaves the stage. Time moves only through stepFrames, so the hold
 * checks run when a test asks for them.
 */
#include "GestureFixture.h"

#include "app/GestureLayer.h"

#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/events/Touch.h>
#include <engine/math/Rect.h>
#include <engine/scene/Node.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A screen with a full-size gesture layer named as screens name it, whose swipes are written to
// `codes`.
class GestureLayerTest : public GestureFixture {
protected:
    void SetUp() override
    {
        GestureFixture::SetUp();
        screen = engine::Node::create();
        screen->setContentSize(engine::Size(640, 1136));
        scene->addChild(screen);
        layer = GestureLayer::create();
        layer->setSwipeCallback([this](int code) { codes.push_back(code); });
        screen->addChild(layer, 0, GestureLayer::kName);
    }

    // One move covers the whole distance and the release repeats its end point, so start and end
    // alone decide the result.
    void swipe(float x1, float y1, float x2, float y2)
    {
        press(x1, y1);
        move(x2, y2);
        release(x2, y2);
    }

    engine::Node* screen = nullptr;     // kept by the scene
    GestureLayer* layer = nullptr;      // kept by the screen
    std::vector<int> codes;
};

TEST_F(GestureLayerTest, UsesOneSecondAndOneHundredFiftyPoints)
{
    ASSERT_NE(layer->getGestureListener(), nullptr);
    EXPECT_FLOAT_EQ(layer->getGestureListener()->getLongTapThreshouldSeconds(), 1.0f);
    EXPECT_FLOAT_EQ(layer->getGestureListener()->getSwipeThreshouldDistance(), 150.0f);
    EXPECT_TRUE(layer->getGestureListener()->isRegistered());
    EXPECT_FALSE(layer->isSwiped());
    EXPECT_TRUE(layer->getSwipeCallback());
}

TEST_F(GestureLayerTest, SwipesAreReportedWithTheLayersDirectionCodes)
{
    struct Case {
        const char* label;
        float dx;
        float dy;
        int code; // -1: no swipe
    };
    // y grows upwards, so a positive dy is a swipe up. The limit isn't a plain comparison with
    // 150: 150.9 points are refused and 151 accepted. An exact diagonal, 180 points both ways,
    // counts as horizontal.
    const Case cases[] = {
        {"left", -200.0f, 0.0f, GestureLayer::kSwipeLeft},
        {"right", 200.0f, 10.0f, GestureLayer::kSwipeRight},
        {"up", 0.0f, 200.0f, GestureLayer::kSwipeUp},
        {"down", -20.0f, -200.0f, GestureLayer::kSwipeDown},
        {"150.9 points is no swipe", 0.0f, -150.9f, -1},
        {"151 points is one", 0.0f, -151.0f, GestureLayer::kSwipeDown},
        {"diagonal is horizontal", -180.0f, 180.0f, GestureLayer::kSwipeLeft},
    };
    // Callbacks receive bare ints, so the numbers themselves are pinned here.
    EXPECT_EQ(GestureLayer::kSwipeLeft, 0);
    EXPECT_EQ(GestureLayer::kSwipeRight, 1);
    EXPECT_EQ(GestureLayer::kSwipeUp, 2);
    EXPECT_EQ(GestureLayer::kSwipeDown, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        codes.clear();
        // The flag survives from one case to the next, and without this the no-swipe case would
        // see the earlier swipe.
        layer->resetSwiped();
        swipe(320.0f, 568.0f, 320.0f + c.dx, 568.0f + c.dy);
        if (c.code < 0) {
            EXPECT_TRUE(codes.empty());
            EXPECT_FALSE(layer->isSwiped());
        } else {
            EXPECT_EQ(codes, std::vector<int>{c.code});
            EXPECT_TRUE(layer->isSwiped());
        }
    }
}

TEST_F(GestureLayerTest, APanelSizedLayerReportsOnlySwipesInsideIt)
{
    // A swipe panel at (100, 300), 400 × 300, with its own gesture layer.
    layer->removeFromParent();
    // The screen held the layer, so the pointer is not to be used after the removal.
    layer = nullptr;
    engine::Node* panel = engine::Node::create();
    panel->setPosition(100.0f, 300.0f);
    panel->setContentSize(engine::Size(400, 300));
    screen->addChild(panel);
    auto* panelLayer = GestureLayer::create();
    // The layer takes the panel's size, which makes the panel's box the limit for its swipes.
    panelLayer->setContentSize(panel->getContentSize());
    panelLayer->setSwipeCallback([this](int code) { codes.push_back(code); });
    panel->addChild(panelLayer, 0, GestureLayer::kName);

    struct Case {
        const char* label;
        float x1, y1, x2, y2;
        bool reported;
    };
    // The panel spans x 100 to 500 and y 300 to 600. Both ends must lie in it: 400 to 600 is long
    // enough for a swipe but ends 100 points past the right edge, while a path along the left edge
    // from corner to corner counts.
    const Case cases[] = {
        {"inside to inside", 150.0f, 450.0f, 450.0f, 450.0f, true},
        {"inside to outside (past the right edge)", 400.0f, 450.0f, 600.0f, 450.0f, false},
        {"inside to outside (below)", 300.0f, 350.0f, 300.0f, 100.0f, false},
        {"outside to inside", 20.0f, 450.0f, 300.0f, 450.0f, false},
        {"outside to outside across the panel", 20.0f, 700.0f, 620.0f, 700.0f, false},
        {"edges count as inside", 100.0f, 300.0f, 100.0f, 600.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        codes.clear();
        panelLayer->resetSwiped();
        swipe(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(!codes.empty(), c.reported);
        EXPECT_EQ(panelLayer->isSwiped(), c.reported);
    }
}

TEST_F(GestureLayerTest, AStartAreaLimitsWhereASwipeMayBeginButNotWhereItIsRecognised)
{
    // The layer's lower half is a run-out: a swipe must start in the upper half.
    layer->setStartArea(engine::Rect(0.0f, 568.0f, 640.0f, 568.0f));
    struct Case {
        const char* label;
        float x1, y1, x2, y2;
        bool reported;
    };
    // The area covers y 568 to 1136. A start at 700 or exactly at 568 is accepted even though the
    // swipe ends at 300; a start at 560 is 8 points too low, and ending inside the area does not
    // make up for that.
    const Case cases[] = {
        {"starts in the area, recognised below it", 320.0f, 700.0f, 320.0f, 300.0f, true},
        {"starts on the area's lower edge", 320.0f, 568.0f, 320.0f, 300.0f, true},
        {"starts below the area", 320.0f, 560.0f, 320.0f, 300.0f, false},
        {"starts below, ends in the area", 320.0f, 300.0f, 320.0f, 700.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        codes.clear();
        layer->resetSwiped();
        swipe(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(!codes.empty(), c.reported);
        EXPECT_EQ(layer->isSwiped(), c.reported);
    }
}

TEST_F(GestureLayerTest, TheClickEndingASwipeIsIgnoredOnceThenClicksWork)
{
    // A button below the gesture layer: claims touches inside its box and clicks when released
    // inside it, unless the screen's gesture layer says the touch was a swipe.
    engine::Node* button = engine::Node::create();
    button->setPosition(50.0f, 400.0f);
    button->setContentSize(engine::Size(540, 200));
    // Order -1 puts the button under the gesture layer, so the clicks below also show that the
    // layer lets touches through.
    screen->addChild(button, -1);
    int clicks = 0;
    int ignored = 0;
    auto* buttonListener = engine::EventListenerTouchOneByOne::create();
    buttonListener->onTouchBegan = [button](engine::Touch* touch, engine::Event*) {
        return button->getBoundingBox().containsPoint(touch->getLocation());
    };
    buttonListener->onTouchEnded = [&, button](engine::Touch* touch, engine::Event*) {
        if (!button->getBoundingBox().containsPoint(touch->getLocation()))
            return;
        // Asking also clears the flag, so one swipe cancels one click and the next tap counts
        // again.
        if (GestureLayer::consumeSwipedClick(screen))
            ++ignored;
        else
            ++clicks;
    };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(buttonListener, button);

    // Starts and ends inside the button's box, x 50 to 590 and y 400 to 600, so without the flag
    // it would be a click.
    swipe(100.0f, 500.0f, 400.0f, 500.0f);
    EXPECT_EQ(codes, std::vector<int>{GestureLayer::kSwipeRight});
    EXPECT_EQ(ignored, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(layer->isSwiped());

    swipe(300.0f, 500.0f, 300.0f, 505.0f); // a tap
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ignored, 1);

    // Without a gesture layer every click counts.
    EXPECT_FALSE(GestureLayer::consumeSwipedClick(button));
    // A null screen is allowed and means no swipe.
    EXPECT_FALSE(GestureLayer::consumeSwipedClick(nullptr));
}

TEST_F(GestureLayerTest, TheNextTapOrLongTapClearsTheSwipedFlag)
{
    swipe(100.0f, 100.0f, 100.0f, 400.0f);
    ASSERT_TRUE(layer->isSwiped());
    press(200.0f, 200.0f);
    release(200.0f, 200.0f);
    EXPECT_FALSE(layer->isSwiped());

    swipe(100.0f, 100.0f, 100.0f, 400.0f);
    ASSERT_TRUE(layer->isSwiped());
    press(200.0f, 200.0f);
    stepFrames(60); // 1.0 s: not yet a long tap
    EXPECT_TRUE(layer->isSwiped());
    // Three more frames let the hold check run past the 1.0 s limit, which was only just reached
    // before.
    stepFrames(3); // the next hold check makes it one
    EXPECT_FALSE(layer->isSwiped());
    release(200.0f, 200.0f);

    // The flag outlives its touch until something clears it.
    swipe(100.0f, 100.0f, 100.0f, 400.0f);
    stepFrames(120);
    EXPECT_TRUE(layer->isSwiped());
}

TEST_F(GestureLayerTest, OffStageTheLayerHearsNothingAndOnStageAgainItDoes)
{
    const std::size_t withLayer = director.getEventDispatcher().getListenerCount();
    // Keeps the layer alive, since the removal gives up the screen's reference.
    engine::RefPtr<GestureLayer> kept(layer);
    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(layer->getGestureListener(), nullptr);
    // Exactly one listener goes with the layer. After it is added back below, swipes reach the
    // callback that was set earlier.
    EXPECT_EQ(director.getEventDispatcher().getListenerCount(), withLayer - 1);
    swipe(100.0f, 100.0f, 400.0f, 100.0f);
    EXPECT_TRUE(codes.empty());

    screen->addChild(kept, 0, GestureLayer::kName);
    swipe(100.0f, 100.0f, 400.0f, 100.0f);
    EXPECT_EQ(codes, std::vector<int>{GestureLayer::kSwipeRight});
}

TEST_F(GestureLayerTest, TheLayerMayRemoveItselfFromItsSwipeCallback)
{
    // Removing the layer here may destroy it while its own listener is still handling the touch,
    // so the pointer is cleared at once.
    layer->setSwipeCallback([this](int code) {
        codes.push_back(code);
        layer->removeFromParent();
        layer = nullptr;
    });
    press(100.0f, 100.0f);
    move(100.0f, 400.0f);
    stepFrames(120); // the touch's hold check must not outlive the layer's listener
    release(100.0f, 400.0f);
    stepFrames(1);
    EXPECT_EQ(codes, std::vector<int>{GestureLayer::kSwipeUp});
    EXPECT_EQ(screen->getChildByName(GestureLayer::kName), nullptr);
}

} // namespace
