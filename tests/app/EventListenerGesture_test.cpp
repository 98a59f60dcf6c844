/*
 * Plays touches to a gesture listener and checks what each one is taken for: a tap, a long tap or
 * a swipe. Presses, moves and releases reach the listener through the event dispatcher, while
 * stepFrames advances the scheduler, whose repeated hold check turns a resting touch into a long
 * tap. Once a touch counts as a swipe or a long tap it stays one until it ends, so the tests
 * compare the whole list of gestures heard.
 */
#include "GestureFixture.h"

#include "app/EventListenerGesture.h"

#include <engine/core/Ref.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Direction = EventListenerGesture::SwipeDirection;

// Cuts the coordinates to whole points, so the expected texts need no decimals: 26.7 would read
// "26".
std::string point(const engine::Vec2& p)
{
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// A value outside the four directions gives "?", which matches no expected text and so fails the
// comparison.
const char* name(Direction direction)
{
    switch (direction) {
    case Direction::Up: return "up";
    case Direction::Down: return "down";
    case Direction::Left: return "left";
    case Direction::Right: return "right";
    }
    return "?";
}

// A listener at a fixed priority that writes every gesture down: "tap 10,20", "long 10,20",
// "long end 10,20", "swipe left".
class EventListenerGestureTest : public GestureFixture {
protected:
    void SetUp() override
    {
        GestureFixture::SetUp();
        listener = EventListenerGesture::create();
        ASSERT_TRUE(listener);
        record(*listener);
        director.getEventDispatcher().addEventListenerWithFixedPriority(listener.get(), 1);
    }
    void TearDown() override
    {
        listener.reset();
        GestureFixture::TearDown();
    }

    // The callbacks capture the fixture and not the target, so a clone that copies them writes
    // into the same list.
    void record(EventListenerGesture& target)
    {
        target.onTap = [this](const engine::Vec2& p) { heard.push_back("tap " + point(p)); };
        target.onLongTapBegan = [this](const engine::Vec2& p) { heard.push_back("long " + point(p)); };
        target.onLongTapEnded = [this](const engine::Vec2& p) { heard.push_back("long end " + point(p)); };
        target.onSwipe = [this](Direction d) { heard.push_back(std::string("swipe ") + name(d)); };
    }

    // A timer is looked up by key and target together, so this asks about the fixture's own
    // listener.
    bool isHoldCheckScheduled() const
    {
        return director.getScheduler().isScheduled(EventListenerGesture::kHoldCheckKey, listener.get());
    }

    engine::RefPtr<EventListenerGesture> listener;
    std::vector<std::string> heard;
};

TEST_F(EventListenerGestureTest, StartsWithTheDocumentedThresholdsAndDoesNotSwallow)
{
    EXPECT_FLOAT_EQ(listener->getLongTapThreshouldSeconds(), 0.1f);
    EXPECT_FLOAT_EQ(listener->getSwipeThreshouldDistance(), 10.0f);
    EXPECT_FALSE(listener->isSwallowTouches());
    EXPECT_TRUE(listener->checkAvailable());
}

// A movement relative to the point of the press. Positive dy is up, positive dx is right.
struct MoveCase {
    const char* label;
    float dx;
    float dy;
    const char* expected; // "" for no swipe
};

// Both components are cut to whole points, then the larger one must exceed 150, and a tie counts
// as horizontal. So 151.9 and 151.2 both become 151 and give "swipe right", while 120 and 140 give
// nothing: neither passes 150, although their sum would.
TEST_F(EventListenerGestureTest, MovementsAreTruncatedThenComparedWithTheThreshold)
{
    ASSERT_TRUE(listener->setSwipeThreshouldDistance(150.0f));
    const MoveCase cases[] = {
        {"150.9 points right truncate to 150: not above", 150.9f, 0.0f, ""},
        {"151 points right", 151.0f, 0.0f, "swipe right"},
        {"150.9 points left", -150.9f, 0.0f, ""},
        {"151 points left", -151.0f, 0.0f, "swipe left"},
        {"151 points up", 0.0f, 151.0f, "swipe up"},
        {"151 points down", 0.0f, -151.0f, "swipe down"},
        {"150.9 points down", 0.0f, -150.9f, ""},
        {"exact diagonal up-right counts as horizontal", 160.0f, 160.0f, "swipe right"},
        {"exact diagonal down-left counts as horizontal", -160.0f, -160.0f, "swipe left"},
        {"exact diagonal up-left counts as horizontal", -160.0f, 160.0f, "swipe left"},
        {"diagonal after truncation (151.9 and 151.2) counts as horizontal", 151.9f, 151.2f, "swipe right"},
        {"one whole point more vertical is vertical", 151.0f, 152.0f, "swipe up"},
        {"dominant axis decides, not the sum", 120.0f, 140.0f, ""},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.label);
        heard.clear();
        press(300.0f, 500.0f);
        move(300.0f + c.dx, 500.0f + c.dy);
        release(300.0f + c.dx, 500.0f + c.dy);
        if (c.expected[0] == '\0') {
            ASSERT_EQ(heard.size(), 1u);
            // Just the beginning is compared, because the tap's point differs from row to row.
            EXPECT_EQ(heard[0].rfind("tap ", 0), 0u) << heard[0]; // not a swipe: the touch ends as a tap
        } else {
            EXPECT_EQ(heard, std::vector<std::string>{c.expected}); // no tap after a swipe
        }
    }
}

// The distance counts from the press, not from the previous move: 8 points are too few, and 3 more
// make 11. The later moves, far to the right and then up, neither repeat the swipe nor change its
// direction.
TEST_F(EventListenerGestureTest, ASwipeIsReportedOncePerTouchAndMeasuredFromTheStart)
{
    press(100.0f, 100.0f);
    move(108.0f, 100.0f);
    EXPECT_TRUE(heard.empty());
    move(111.0f, 100.0f); // 11 points from the start, past the default 10
    move(400.0f, 100.0f);
    move(100.0f, 600.0f);
    release(100.0f, 600.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"swipe right"});
    // The point where it became a swipe is kept.
    EXPECT_EQ(point(listener->getCurrentPoint()), "111,100");
}

// A hold is noticed at a check, not at the moment the threshold passes. Here checks fall on frames
// 60 and 63: 60 frames are exactly 1.0 s and not enough, 61 and 62 have no check, and 63 frames
// are 1.05 s.
TEST_F(EventListenerGestureTest, ALongTapNeedsMoreThanTheThresholdAtAHoldCheck)
{
    ASSERT_TRUE(listener->setLongTapThreshouldSeconds(1.0f));
    press(50.0f, 60.0f);
    EXPECT_TRUE(isHoldCheckScheduled());
    stepFrames(60); // exactly 1.0 s held: not more than the threshold
    EXPECT_TRUE(heard.empty());
    stepFrames(2); // no hold check between
    EXPECT_TRUE(heard.empty());
    stepFrames(1); // the first check after 1.0 s (1.05 s)
    EXPECT_EQ(heard, std::vector<std::string>{"long 50,60"});

    // Once a long tap, moving far is no swipe, and the end is the long tap's end.
    move(500.0f, 60.0f);
    // Long enough for further hold checks, which must not report the same long tap again.
    stepFrames(10);
    release(500.0f, 60.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"long 50,60", "long end 500,60"}));
    EXPECT_FALSE(isHoldCheckScheduled());
}

// The long tap is reported at the latest point, 5 and 4 points from the press, and its end at the
// point of release.
TEST_F(EventListenerGestureTest, ALongTapGetsThePointTheTouchHasMovedTo)
{
    press(50.0f, 60.0f);
    move(55.0f, 64.0f); // within the swipe threshold
    stepFrames(9);      // 0.15 s > 0.1 s
    release(56.0f, 64.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"long 55,64", "long end 56,64"}));
}

TEST_F(EventListenerGestureTest, AfterASwipeNoLongTapFollows)
{
    press(50.0f, 60.0f);
    move(50.0f, 200.0f);
    // 120 frames are 2 s, far past the default 0.1 s, yet the touch is already taken as a swipe.
    stepFrames(120);
    EXPECT_FALSE(isHoldCheckScheduled()); // the first check after the swipe stops itself
    release(50.0f, 200.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"swipe up"});
}

// Neither limit is passed: the move is 5 points at most, against 10. The release therefore
// decides, and the tap carries its point 26,32, not the press at 20,30 or the last move at 25,31.
TEST_F(EventListenerGestureTest, AQuickTouchIsATapAtItsEndPoint)
{
    press(20.0f, 30.0f);
    stepFrames(5); // 0.083 s, under 0.1
    move(25.0f, 31.0f);
    release(26.0f, 32.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"tap 26,32"});
    EXPECT_FALSE(listener->isInTouch());
    EXPECT_FALSE(isHoldCheckScheduled());
}

// The last argument is the touch id. Finger 1 moves 400 points, plenty for a swipe, but it is not
// claimed, and the start point remains that of finger 0.
TEST_F(EventListenerGestureTest, ASecondFingerIsIgnoredWhileTheFirstIsDown)
{
    press(100.0f, 100.0f, 0);
    press(400.0f, 400.0f, 1);
    EXPECT_FALSE(listener->hasClaimed(1));
    move(400.0f, 800.0f, 1);
    release(400.0f, 800.0f, 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(point(listener->getStartPoint()), "100,100");

    release(102.0f, 101.0f, 0);
    EXPECT_EQ(heard, std::vector<std::string>{"tap 102,101"});
    // Free again for the next touch, whatever its id.
    press(7.0f, 8.0f, 1);
    release(7.0f, 8.0f, 1);
    EXPECT_EQ(heard.back(), "tap 7,8");
}

TEST_F(EventListenerGestureTest, ACancelledTouchReportsNothingAndResets)
{
    press(100.0f, 100.0f);
    stepFrames(12); // a long tap
    // Removes the "long" entry, so anything found below comes from the cancel. In particular there
    // must be no "long end".
    heard.clear();
    cancel(100.0f, 100.0f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(listener->isInTouch());
    EXPECT_FALSE(isHoldCheckScheduled());

    press(10.0f, 10.0f);
    release(10.0f, 10.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"tap 10,10"});
}

// The setters return whether they took the value. Negative zero is refused like zero, since the
// two compare equal, while a positive value as small as 0.0001 is accepted.
TEST_F(EventListenerGestureTest, ThresholdsOfZeroOrLessLeaveThePreviousOneInForce)
{
    struct Case {
        float value;
        bool accepted;
    };
    const Case cases[] = {{0.0f, false}, {-1.0f, false}, {-0.0f, false}, {0.5f, true}, {0.0001f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Read again for each row, because an accepted value stays in force: 0.5 is the previous
        // value when 0.0001 is set.
        const float longBefore = listener->getLongTapThreshouldSeconds();
        const float swipeBefore = listener->getSwipeThreshouldDistance();
        EXPECT_EQ(listener->setLongTapThreshouldSeconds(c.value), c.accepted);
        EXPECT_EQ(listener->setSwipeThreshouldDistance(c.value), c.accepted);
        EXPECT_FLOAT_EQ(listener->getLongTapThreshouldSeconds(), c.accepted ? c.value : longBefore);
        EXPECT_FLOAT_EQ(listener->getSwipeThreshouldDistance(), c.accepted ? c.value : swipeBefore);
    }

    // The rejected 0 really is not used: a 3-point move stays below the threshold of 5.
    ASSERT_TRUE(listener->setSwipeThreshouldDistance(5.0f));
    ASSERT_FALSE(listener->setSwipeThreshouldDistance(0.0f));
    heard.clear();
    press(0.0f, 0.0f);
    move(3.0f, 0.0f);
    release(3.0f, 0.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"tap 3,0"});
}

// The clone is made in the middle of a touch, to show that settings and callbacks are copied while
// the touch and the registration are not.
TEST_F(EventListenerGestureTest, ACloneHasTheCallbacksAndThresholdsButNoTouch)
{
    ASSERT_TRUE(listener->setSwipeThreshouldDistance(150.0f));
    ASSERT_TRUE(listener->setLongTapThreshouldSeconds(1.0f));
    press(100.0f, 100.0f);

    engine::RefPtr<EventListenerGesture> copy = listener->clone();
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->getSwipeThreshouldDistance(), 150.0f);
    EXPECT_FLOAT_EQ(copy->getLongTapThreshouldSeconds(), 1.0f);
    EXPECT_FALSE(copy->isInTouch());
    EXPECT_FALSE(copy->isRegistered());
    release(100.0f, 100.0f);

    // The copy takes the original's place in the dispatcher, so the swipe can come just from the
    // copied callbacks. Its 160 points also pass the copied threshold of 150.
    director.getEventDispatcher().removeEventListener(listener.get());
    director.getEventDispatcher().addEventListenerWithFixedPriority(copy.get(), 1);
    heard.clear();
    press(100.0f, 100.0f);
    move(100.0f, -60.0f); // 160 down
    release(100.0f, -60.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"swipe down"});
}

TEST_F(EventListenerGestureTest, AListenerDroppedMidTouchLeavesNoHoldCheck)
{
    press(100.0f, 100.0f);
    // Kept to ask the scheduler about this target after the object is gone. The test never
    // dereferences it from there on.
    EventListenerGesture* raw = listener.get();
    director.getEventDispatcher().removeEventListener(raw);
    listener.reset();
    stepFrames(1); // the autorelease pool lets go of the last reference
    EXPECT_FALSE(director.getScheduler().isScheduled(EventListenerGesture::kHoldCheckKey, raw));
    stepFrames(30); // a timer left behind would call into freed memory
    EXPECT_TRUE(heard.empty());
}

} // namespace
