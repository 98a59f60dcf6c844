#pragma once

#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/math/Vec2.h>

#include <cstdint>
#include <functional>

// A one-finger touch listener that tells taps, long taps and swipes apart. It never swallows
// touches, so what lies below still hears them. A touch yields at most one long tap or one
// swipe, never both: a touch held past the long-tap threshold without moving far is a long tap
// (and moves no longer count); a touch that moves farther than the swipe threshold first is a
// swipe (reported once). A second finger put down while one is held is not followed.
//
// Time comes from engine::Clock::steadyMicroseconds() (stepped with the frames in tests and
// headless runs); the hold check runs on the director's scheduler every 0.05 s while a touch is
// down. Points are design points (origin bottom-left, y up). Main thread only.
class EventListenerGesture : public engine::EventListenerTouchOneByOne {
public:
    // Values are the direction of the finger's movement.
    enum class SwipeDirection { Up = 1, Down = 2, Left = 3, Right = 4 };

    // Key of the hold check on the director's scheduler (target: the listener).
    static constexpr const char* kHoldCheckKey = "EventListenerGesture.holdCheck";
    static constexpr float kHoldCheckInterval = 0.05f;
    static constexpr float kDefaultLongTapThreshold = 0.1f; // seconds
    static constexpr float kDefaultSwipeThreshold = 10.0f;  // points

    // Autoreleased; null when initialisation fails.
    static EventListenerGesture* create();
    bool init();
    ~EventListenerGesture() override;

    // A new listener (autoreleased) with copies of the four callbacks and both thresholds, and
    // no touch in progress.
    virtual EventListenerGesture* clone() const;

    // Store the value and answer true when it is above 0; otherwise keep the old one, false.
    bool setLongTapThreshouldSeconds(const float& seconds);
    bool setSwipeThreshouldDistance(const float& distance);
    float getLongTapThreshouldSeconds() const { return m_longTapThreshold; }
    float getSwipeThreshouldDistance() const { return m_swipeThreshold; }

    // Where the current touch went down and where it was last seen before it became a gesture.
    const engine::Vec2& getStartPoint() const { return m_startPoint; }
    const engine::Vec2& getCurrentPoint() const { return m_currentPoint; }
    bool isInTouch() const { return m_isInTouch; }

    // The touch ended and was neither a swipe nor a long tap; gets the end point.
    std::function<void(const engine::Vec2&)> onTap;
    // The touch has been held past the long-tap threshold without becoming a swipe; gets the
    // current point.
    std::function<void(const engine::Vec2&)> onLongTapBegan;
    // A touch that had become a long tap ended; gets the end point.
    std::function<void(const engine::Vec2&)> onLongTapEnded;
    // The touch moved farther than the swipe threshold; once per touch.
    std::function<void(SwipeDirection)> onSwipe;

private:
    enum class GestureState { None, LongTap, Swipe };

    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void touchCancelled();
    void checkHold();
    void endTouch();

    float m_longTapThreshold = kDefaultLongTapThreshold;
    float m_swipeThreshold = kDefaultSwipeThreshold;

    std::int64_t m_startTime = 0; // microseconds, engine::Clock::steadyMicroseconds()
    engine::Vec2 m_startPoint;
    engine::Vec2 m_currentPoint;
    GestureState m_state = GestureState::None;
    bool m_isInTouch = false;
};
