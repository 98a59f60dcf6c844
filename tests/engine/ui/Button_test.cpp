/*
 * Sends touches to buttons in a scene and checks which events, clicks and images follow. Positions
 * reach the buttons through the fixture's touch helpers, and the listeners set in addButton record
 * the results in the test object. A table covers whole gestures, and single tests cover
 * overlapping, hidden, transformed, removed and resized buttons.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

using Type = Widget::TouchEventType;
using Code = EventTouch::EventCode;

class ButtonTest : public UiFixture {
protected:
    // A 40 × 20 button centred on (100, 100): it covers x 80..120, y 90..110.
    Button* addButton(Node* parent = nullptr)
    {
        // Both listeners write to the same two members, so results from several buttons in one
        // test end up together. Without a parent the button goes straight into the scene.
        Button* button = Button::create("button_normal.png", "button_pressed.png", "button_disabled.png");
        button->setPosition(100.0f, 100.0f);
        button->addTouchEventListener([this](Ref*, Type type) { events.push_back(type); });
        button->addClickEventListener([this](Ref*) { ++clicks; });
        (parent ? parent : scene)->addChild(button);
        return button;
    }

    std::vector<Type> events;
    int clicks = 0;
};

// One gesture: the touches sent, in order, then the widget events expected in order and the number
// of clicks.
struct Gesture {
    const char* name;
    std::vector<std::pair<Code, Vec2>> touches;
    std::vector<Type> events;
    int clicks;
};

// ButtonTest is already a gtest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ButtonGestureTest : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ButtonGestureTest, EventsFollowWhereTheTouchGoesAndEnds)
{
    const Gesture& gesture = GetParam();
    addButton();
    for (const auto& [code, at] : gesture.touches)
        touch(code, at.x, at.y);
    EXPECT_EQ(events, gesture.events);
    EXPECT_EQ(clicks, gesture.clicks);
}

// Edges belong to the button: (80, 90) is its corner and hits, while x = 121 misses by one. A
// touch that began outside is never the button's, even if it ends inside. Once claimed, the touch
// keeps reporting moves outside, and the place of release decides the end: Ended with a click
// inside, Canceled without one outside. A cancelled touch gives no click even when it lies over
// the button.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonGestureTest,
    ::testing::Values(
        Gesture{"TapInside", {{Code::Began, {100, 100}}, {Code::Ended, {100, 100}}}, {Type::Began, Type::Ended}, 1},
        Gesture{"TapOnTheEdge", {{Code::Began, {80, 90}}, {Code::Ended, {80, 90}}}, {Type::Began, Type::Ended}, 1},
        Gesture{"PressOutside", {{Code::Began, {121, 100}}, {Code::Ended, {100, 100}}}, {}, 0},
        Gesture{"ReleasedOutside",
                {{Code::Began, {100, 100}}, {Code::Moved, {150, 100}}, {Code::Ended, {150, 100}}},
                {Type::Began, Type::Moved, Type::Canceled},
                0},
        Gesture{"LeftAndCameBack",
                {{Code::Began, {100, 100}}, {Code::Moved, {150, 100}}, {Code::Moved, {110, 105}},
                 {Code::Ended, {110, 105}}},
                {Type::Began, Type::Moved, Type::Moved, Type::Ended},
                1},
        Gesture{"Cancelled", {{Code::Began, {100, 100}}, {Code::Cancelled, {100, 100}}}, {Type::Began, Type::Canceled}, 0}),
    [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ShowsThePressedImageOnlyWhileTheTouchIsOverIt)
{
    Button* button = addButton();
    EXPECT_EQ(button->getContentSize(), Size(40, 20)); // from the normal image
    EXPECT_EQ(button->getDisplayedState(), Button::State::Normal);
    press(100, 100);
    EXPECT_EQ(button->getDisplayedState(), Button::State::Pressed);
    // The touch is still down but off the button, so only the image changes; coming back shows the
    // pressed one again.
    move(200, 100);
    EXPECT_EQ(button->getDisplayedState(), Button::State::Normal);
    move(100, 100);
    EXPECT_EQ(button->getDisplayedState(), Button::State::Pressed);
    release(100, 100);
    EXPECT_EQ(button->getDisplayedState(), Button::State::Normal);
}

TEST_F(ButtonTest, ADisabledButtonClaimsNothingAndTheTouchGoesToTheButtonBelow)
{
    Button* below = addButton();
    int belowClicks = 0;
    // A new click listener takes the place of the earlier one, which is why the shared counter
    // stays at 0 when this button is clicked.
    below->addClickEventListener([&](Ref*) { ++belowClicks; });
    // Same place and same parent, but added later, so this one lies in front.
    Button* above = addButton();
    above->setEnabled(false);
    EXPECT_EQ(above->getDisplayedState(), Button::State::Disabled);

    tap(100, 100);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 1);

    above->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 1) << "the front button swallows the touch";
}

TEST_F(ButtonTest, NothingReachesAButtonThatOrAnAncestorOfWhichIsHiddenOrTouchDisabled)
{
    Node* parent = Node::create();
    scene->addChild(parent);
    Button* button = addButton(parent);

    // Each obstacle is undone before the next is set, so each silent tap tests just one of them.
    parent->setVisible(false);
    tap(100, 100);
    parent->setVisible(true);
    button->setVisible(false);
    tap(100, 100);
    button->setVisible(true);
    button->setTouchEnabled(false);
    tap(100, 100);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(clicks, 0);

    button->setTouchEnabled(true);
    // The same tap now works, which shows that the silence before came from the switches and not
    // from a wrong position.
    tap(100, 100);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HitTestsInItsOwnSpace)
{
    // Rotated a quarter turn and doubled, the 40 × 20 button covers x 80..120 and y 60..140.
    Button* button = addButton();
    button->setRotation(90.0f);
    button->setScale(2.0f);
    // Both points hit only if rotation and scale are applied together: doubled without the turn,
    // the button would reach only y 80..120. The point (125, 100) below is the reverse, a hit
    // without the turn and a miss with it.
    tap(100, 135);
    tap(115, 65);
    EXPECT_EQ(clicks, 2);
    tap(125, 100);
    tap(100, 145);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, AClickHandlerMayRemoveTheButton)
{
    Button* button = addButton();
    // Replaces the counting click listener. The button leaves the scene in the middle of its own
    // event delivery, so the code that sends the event has to cope with that.
    button->addClickEventListener([](Ref* sender) { static_cast<Node*>(sender)->removeFromParent(); });
    tap(100, 100);
    EXPECT_TRUE(scene->getChildren().empty());
    step(1, 1.0f / 60.0f);
    tap(100, 100);
    // Began and Ended of the first tap; the second tap finds no button.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ButtonTest, AnExplicitSizeStretchesTheImagesAndTheTitleStays)
{
    Button* button = addButton();
    button->setTitleText("OK");
    button->setContentSize(Size(80, 40));
    EXPECT_EQ(button->getContentSize(), Size(80, 40));
    // At 80 × 40 the button covers x 60..140 and y 80..120, so this point hits only if the touch
    // area grew with the images.
    tap(135, 115);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_TRUE(button->getChildren().empty()) << "images and title are not children";
}

TEST_F(ButtonTest, AMissingImageIsLoggedAndLeavesAnEmptyButton)
{
    Button* button = Button::create("no_such_image.png");
    // A missing image is not a failed creation: callers still get a usable button, of size zero.
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(logContains("no_such_image.png"));
    EXPECT_EQ(button->getContentSize(), Size(0, 0));
}

} // namespace
