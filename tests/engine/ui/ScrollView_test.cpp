#include "UiFixture.h"

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

using Scroll = ScrollView::EventType;
// The same frame time as the default of `drag`, so drags and rests run on one clock.
constexpr float kFrame = 1.0f / 60.0f;

class ScrollViewTest : public UiFixture {
protected:
    // A 200 × 200 window at the origin onto 200 × 600 of content, showing its top: the inner
    // container sits at y = -400 and may go up to 0.
    ScrollView* addScrollView()
    {
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(200, 200));
        view->setInnerContainerSize(Size(200, 600));
        view->addEventListener([this](Ref*, Scroll type) { events.push_back(type); });
        scene->addChild(view);
        return view;
    }

    bool saw(Scroll type) const { return std::find(events.begin(), events.end(), type) != events.end(); }
    float innerY(ScrollView* view) const { return view->getInnerContainerPosition().y; }

    // Kept in order of arrival: `front` and `back` tell how a scroll began and ended, while `saw`
    // ignores the order.
    std::vector<Scroll> events;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndADragMovesTheContentWithTheFinger)
{
    ScrollView* view = addScrollView();
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
    // Ten moves of 10 points each: the content follows all of them, from -400 to -300.
    drag({100, 50}, {100, 150}, 10);
    EXPECT_FLOAT_EQ(innerY(view), -300.0f);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0.0f) << "vertical only";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Scroll::ScrollingBegan);
    EXPECT_TRUE(saw(Scroll::Scrolling));
    // The finger is still down, as `drag` does not lift it.
    EXPECT_TRUE(view->isScrolling());
}

TEST_F(ScrollViewTest, ReleasedWithSpeedTheContentGlidesOnThenStops)
{
    ScrollView* view = addScrollView();
    drag({100, 50}, {100, 150}, 10);
    release(100, 150);
    step(1, kFrame);
    const float afterOneFrame = innerY(view);
    EXPECT_GT(afterOneFrame, -300.0f);
    // Two seconds, enough for the glide to run out. The content must come to rest inside its
    // range, so no higher than 0.
    step(120, kFrame);
    const float rest = innerY(view);
    EXPECT_GT(rest, afterOneFrame);
    EXPECT_LE(rest, 0.0f);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(events.back(), Scroll::ScrollingEnded);
    step(30, kFrame);
    EXPECT_FLOAT_EQ(innerY(view), rest);
}

TEST_F(ScrollViewTest, AFingerThatRestedBeforeLiftingDoesNotGlide)
{
    ScrollView* view = addScrollView();
    drag({100, 50}, {100, 150}, 10);
    // Half a second without a move uses up the finger's speed, so the release ends the scroll at
    // once.
    step(30, kFrame);
    release(100, 150);
    EXPECT_EQ(events.back(), Scroll::ScrollingEnded);
    step(30, kFrame);
    EXPECT_FLOAT_EQ(innerY(view), -300.0f);
}

TEST_F(ScrollViewTest, ADragPastTheTopMovesAtHalfSpeedAndSpringsBackWithBounce)
{
    ScrollView* view = addScrollView();
    // The finger goes down 100 points from the top position, where no content is left to show. At
    // half speed that is 50 points: -400 - 50 = -450.
    drag({100, 150}, {100, 50}, 10);
    EXPECT_NEAR(innerY(view), -450.0f, 0.01f);
    step(30, kFrame); // rest, so that it does not glide
    release(100, 50);
    EXPECT_TRUE(saw(Scroll::BounceTop));
    step(20, kFrame); // 0.33 s, more than the spring back takes
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
    EXPECT_EQ(events.back(), Scroll::ScrollingEnded);
}

TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtTheEdges)
{
    ScrollView* view = addScrollView();
    view->setBounceEnabled(false);
    // The same drag as in the bounce test, but now the content does not leave -400.
    drag({100, 150}, {100, 50}, 10);
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
    // 600 points up is more than the 400 there are to scroll, so the content is held at 0, which
    // is the bottom.
    drag({100, 0}, {100, 600}, 20);
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);
    EXPECT_TRUE(saw(Scroll::ScrollToBottom));
}

TEST_F(ScrollViewTest, ATouchDisabledScrollViewDoesNotMove)
{
    ScrollView* view = addScrollView();
    view->setTouchEnabled(false);
    drag({100, 50}, {100, 150}, 10);
    release(100, 150);
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, TheScrollBarShowsWhileScrollingAndFadesAfter)
{
    ScrollView* view = addScrollView();
    EXPECT_EQ(view->getScrollBarOpacity(), 0);
    drag({100, 50}, {100, 150}, 10);
    EXPECT_GT(view->getScrollBarOpacity(), 0);
    // Rest first, so that no glide keeps the bar up, then allow two seconds for the fade.
    step(30, kFrame);
    release(100, 150);
    step(120, kFrame);
    EXPECT_EQ(view->getScrollBarOpacity(), 0);
    // Once disabled, the bar must stay hidden even in the middle of a drag, when it would
    // otherwise show.
    view->setScrollBarEnabled(false);
    drag({100, 50}, {100, 150}, 10);
    EXPECT_EQ(view->getScrollBarOpacity(), 0);
}

// Adds a button to the scroll view tests, to find out which of the two gets a touch that both
// could take.
class ScrollViewButtonTest : public ScrollViewTest {
protected:
    // A button in the content, 40 × 20 at (100, 500) of the inner container: (100, 100) on
    // screen while the top shows.
    Button* addButtonTo(ScrollView* view)
    {
        Button* button = Button::create("button_normal.png");
        button->setPosition(100.0f, 500.0f);
        button->addClickEventListener([this](Ref*) { ++clicks; });
        button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) { touches.push_back(type); });
        // The scroll view passes the child on to its inner container, so the button's position
        // counts from there and moves with the content.
        view->addChild(button);
        return button;
    }

    int clicks = 0;
    std::vector<Widget::TouchEventType> touches;
};

TEST_F(ScrollViewButtonTest, ATapOnAButtonInsideClicksWithoutScrolling)
{
    ScrollView* view = addScrollView();
    Button* button = addButtonTo(view);
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    press(100, 100);
    // 4 across and 3 up make a move of 5 points.
    move(104, 103); // within the slop
    release(104, 103);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
}

TEST_F(ScrollViewButtonTest, ADragThatStartsOnAButtonScrollsAndCancelsThePress)
{
    ScrollView* view = addScrollView();
    Button* button = addButtonTo(view);
    // 20 points up in four moves: the first is within the slop, the rest scroll the content
    // with the finger, which stays over the button all along.
    drag({100, 100}, {100, 120}, 4);
    release(100, 120);
    EXPECT_EQ(clicks, 0);
    // The button hears that its press was cancelled, not that it ended, which is why no click
    // follows although the finger lifts over it.
    EXPECT_EQ(touches.back(), Widget::TouchEventType::Canceled);
    EXPECT_FALSE(button->isHighlighted());
    // Each move is 5 points. The first is spent on the slop and the other three scroll: -400 + 15
    // = -385.
    EXPECT_FLOAT_EQ(innerY(view), -385.0f);
}

TEST_F(ScrollViewButtonTest, AButtonScrolledOutOfTheWindowCannotBeTapped)
{
    ScrollView* view = addScrollView();
    Button* button = addButtonTo(view);
    button->setPosition(100.0f, 100.0f); // 100 - 400 = -300 on screen: outside the window
    // With the window raised, the hidden button has a place on the screen that a tap can reach, so
    // the miss is due to the window and not to the coordinates.
    view->setPositionY(350.0f);          // ... now at y 50, below the window's bottom edge at 350
    tap(100, 50);
    EXPECT_EQ(clicks, 0);
    view->jumpToBottom(); // the inner container at 0: the button at 450, inside
    tap(100, 450);
    EXPECT_EQ(clicks, 1);
}

// Lists with items of known size, recording the index of every item whose selection has ended.
class ListViewTest : public UiFixture {
protected:
    // A 200 × 100 list at (0, 0) with three 200 × 50 items 10 points apart; item i is tagged i.
    ListView* addList(bool touchableItems)
    {
        ListView* list = ListView::create();
        list->setContentSize(Size(200, 100));
        list->setItemsMargin(10.0f);
        for (int i = 0; i < 3; ++i) {
            Layout* item = Layout::create();
            item->setContentSize(Size(200, 50));
            item->setTag(i);
            item->setTouchEnabled(touchableItems);
            list->pushBackCustomItem(item);
        }
        // The index is read from the list while the event is being reported, so `selected` holds
        // what a listener sees at that moment.
        list->addItemEventListener([this, list](Ref*, ListView::EventType type) {
            if (type == ListView::EventType::OnSelectedItemEnd)
                selected.push_back(list->getCurSelectedIndex());
        });
        scene->addChild(list);
        return list;
    }

    std::vector<int> selected;
};

TEST_F(ListViewTest, ItemsStackFromTheTopInTheOrderPushed)
{
    ListView* list = addList(true);
    // Three items of 50 and two gaps of 10 make 170. In a window 100 high the inner container then
    // starts at 100 - 170 = -70.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 170));
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 120));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 60));
    EXPECT_EQ(list->getItem(2)->getPosition(), Vec2(0, 0));
    // An index past the end gives null.
    EXPECT_EQ(list->getItem(3), nullptr);
    // The top shows: item 0 fills the upper half of the window.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -70.0f);
}

TEST_F(ListViewTest, ATapOnAnItemSelectsItsIndex)
{
    addList(true);
    tap(100, 75); // item 0 (at 120 - 70 = 50 .. 100 on screen)
    tap(100, 20); // item 1 (at -10 .. 40)
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
}

TEST_F(ListViewTest, ADragScrollsAndSelectsNothing)
{
    ListView* list = addList(true);
    // Starts on item 1, at the very point where a plain tap selects it.
    drag({100, 20}, {100, 60}, 4);
    release(100, 60);
    EXPECT_TRUE(selected.empty());
    EXPECT_GT(list->getInnerContainerPosition().y, -70.0f);
}

TEST_F(ListViewTest, ItemsThatAreNotTouchableAreSelectedToo)
{
    addList(false);
    // The item takes no touches itself, yet the list still works out which one lies under the
    // finger.
    tap(100, 20);
    EXPECT_EQ(selected, (std::vector<int>{1}));
}

TEST_F(ListViewTest, RemovingItemsLaysTheRestOutAgain)
{
    ListView* list = addList(true);
    list->removeItem(0);
    ASSERT_EQ(list->getItems().size(), 2u);
    // The tags stay with their items while the indices close up: the item tagged 1 is now at index
    // 0.
    EXPECT_EQ(list->getItem(0)->getTag(), 1);
    // Two items and one gap: 50 + 10 + 50 = 110.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 110));
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 60));
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    // With no items left, the inner container is as large as the list itself, not zero.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 100));
}

} // namespace

namespace {

class ScrollViewWheelTest : public ScrollViewTest {
protected:
    // Turns the wheel over (100, 100) and lets the glide settle.
    bool turn(float notches)
    {
        const bool taken = ScrollView::dispatchWheel(Vec2(100, 100), Vec2(0, notches));
        step(30, kFrame);
        return taken;
    }
};

TEST_F(ScrollViewWheelTest, EachNotchGlidesAStepWithinTheBoundsAndBouncesAtTheEdges)
{
    ScrollView* view = addScrollView();
    step(1, kFrame);
    // Down the wheel: further down the content (the container rises).
    EXPECT_TRUE(turn(-1.0f));
    EXPECT_FLOAT_EQ(innerY(view), -400.0f + ScrollView::kWheelStep);
    EXPECT_TRUE(saw(Scroll::ScrollingBegan));
    EXPECT_TRUE(saw(Scroll::ScrollingEnded));
    // Notches in quick succession add up before the glide has ended.
    ScrollView::dispatchWheel(Vec2(100, 100), Vec2(0, -1.0f));
    ScrollView::dispatchWheel(Vec2(100, 100), Vec2(0, -1.0f));
    step(30, kFrame);
    EXPECT_FLOAT_EQ(innerY(view), -400.0f + 3 * ScrollView::kWheelStep);
    // Far past the bottom: it stops there.
    EXPECT_TRUE(turn(-10.0f));
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);
    // At the edge with bounce: it gives, then springs back.
    events.clear();
    ScrollView::dispatchWheel(Vec2(100, 100), Vec2(0, -1.0f));
    EXPECT_GT(innerY(view), 0.0f);
    step(30, kFrame);
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);
    EXPECT_TRUE(saw(Scroll::BounceBottom));
    // Without bounce it stays put; up the wheel goes back towards the top.
    view->setBounceEnabled(false);
    turn(-1.0f);
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);
    EXPECT_TRUE(turn(2.5f));
    EXPECT_FLOAT_EQ(innerY(view), -2.5f * ScrollView::kWheelStep);
}

TEST_F(ScrollViewWheelTest, OnlyAViewUnderThePointerThatCanMoveAndNothingInFrontTakesIt)
{
    ScrollView* view = addScrollView();
    step(1, kFrame);
    // Beside the view.
    EXPECT_FALSE(ScrollView::dispatchWheel(Vec2(300, 100), Vec2(0, -1.0f)));
    // Content no taller than the window: nothing to scroll.
    ScrollView* small = ScrollView::create();
    small->setContentSize(Size(100, 100));
    small->setPosition(Vec2(300, 0));
    scene->addChild(small);
    step(1, kFrame);
    EXPECT_FALSE(ScrollView::dispatchWheel(Vec2(350, 50), Vec2(0, -1.0f)));
    // A finger holding the view keeps it.
    press(100, 100);
    EXPECT_FALSE(turn(-1.0f));
    release(100, 100);
    step(60, kFrame);
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
    // A layer in front that takes every touch (a popup's backdrop) keeps the wheel from it.
    Layer* popup = Layer::create();
    popup->setContentSize(Size(640, 1136));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, popup);
    scene->addChild(popup, 10);
    step(1, kFrame);
    EXPECT_FALSE(turn(-1.0f));
    EXPECT_FLOAT_EQ(innerY(view), -400.0f);
    popup->removeFromParent();
    step(1, kFrame);
    EXPECT_TRUE(turn(-1.0f));
}

TEST_F(ScrollViewWheelTest, AHorizontalListTurnsSidewaysAndAnInnerViewGoesFirst)
{
    ScrollView* outer = addScrollView();
    ScrollView* row = ScrollView::create();
    row->setDirection(ScrollView::Direction::Horizontal);
    row->setContentSize(Size(200, 100));
    row->setInnerContainerSize(Size(600, 100));
    row->setPosition(Vec2(0, 400));
    outer->addChild(row);
    step(1, kFrame);
    // The row shows (0..200, 0..100) of the window; the wheel down there moves it right.
    EXPECT_TRUE(ScrollView::dispatchWheel(Vec2(100, 50), Vec2(0, -1.0f)));
    step(30, kFrame);
    EXPECT_FLOAT_EQ(row->getInnerContainerPosition().x, -ScrollView::kWheelStep);
    EXPECT_FLOAT_EQ(innerY(outer), -400.0f);
    ScrollView::dispatchWheel(Vec2(100, 50), Vec2(0, 1.0f));
    step(60, kFrame);
    EXPECT_FLOAT_EQ(row->getInnerContainerPosition().x, 0.0f);
    // Beside the row, the page itself scrolls.
    EXPECT_TRUE(ScrollView::dispatchWheel(Vec2(100, 150), Vec2(0, -1.0f)));
}

} // namespace
