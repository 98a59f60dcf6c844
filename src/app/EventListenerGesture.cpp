#include "app/EventListenerGesture.h"

#include <engine/core/Clock.h>
#include <engine/events/Touch.h>
#include <engine/scene/Director.h>

#include <cmath>

namespace {

engine::Scheduler& scheduler()
{
    return engine::Director::getInstance().getScheduler();
}

} // namespace

EventListenerGesture* EventListenerGesture::create()
{
    return engine::createObject<EventListenerGesture>();
}

bool EventListenerGesture::init()
{
    if (!engine::EventListenerTouchOneByOne::init())
        return false;
    setSwallowTouches(false);
    // The handlers capture `this`: they are members of this listener and go with it.
    onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchBegan(touch); };
    onTouchMoved = [this](engine::Touch* touch, engine::Event*) { touchMoved(touch); };
    onTouchEnded = [this](engine::Touch* touch, engine::Event*) { touchEnded(touch); };
    onTouchCancelled = [this](engine::Touch*, engine::Event*) { touchCancelled(); };
    return true;
}

EventListenerGesture::~EventListenerGesture()
{
    // The scheduler does not own its targets: a listener dropped mid-touch must leave no timer.
    scheduler().unschedule(kHoldCheckKey, this);
}

EventListenerGesture* EventListenerGesture::clone() const
{
    EventListenerGesture* copy = create();
    if (!copy)
        return nullptr;
    copy->onTap = onTap;
    copy->onLongTapBegan = onLongTapBegan;
    copy->onLongTapEnded = onLongTapEnded;
    copy->onSwipe = onSwipe;
    copy->m_longTapThreshold = m_longTapThreshold;
    copy->m_swipeThreshold = m_swipeThreshold;
    return copy;
}

bool EventListenerGesture::setLongTapThreshouldSeconds(const float& seconds)
{
    if (!(seconds > 0.0f))
        return false;
    m_longTapThreshold = seconds;
    return true;
}

bool EventListenerGesture::setSwipeThreshouldDistance(const float& distance)
{
    if (!(distance > 0.0f))
        return false;
    m_swipeThreshold = distance;
    return true;
}

bool EventListenerGesture::touchBegan(engine::Touch* touch)
{
    if (m_isInTouch)
        return false;
    m_isInTouch = true;
    m_startTime = engine::Clock::getInstance().steadyMicroseconds();
    m_startPoint = touch->getLocation();
    m_currentPoint = m_startPoint;
    scheduler().schedule([this](float) { checkHold(); }, this, kHoldCheckInterval, false, kHoldCheckKey);
    return true;
}

void EventListenerGesture::touchMoved(engine::Touch* touch)
{
    if (m_state != GestureState::None)
        return;
    m_currentPoint = touch->getLocation();
    const double dx = static_cast<double>(m_currentPoint.x) - m_startPoint.x;
    const double dy = static_cast<double>(m_currentPoint.y) - m_startPoint.y;
    // Whole points only: a movement of 150.9 counts as 150. (std::trunc rather than a cast to
    // int, which would overflow on absurd coordinates.)
    const double ix = std::fabs(std::trunc(dx));
    const double iy = std::fabs(std::trunc(dy));
    double distance = 0.0;
    SwipeDirection direction;
    if (ix < iy) {
        distance = iy;
        direction = dy >= 0.0 ? SwipeDirection::Up : SwipeDirection::Down;
    } else {
        // An exact diagonal counts as horizontal.
        distance = ix;
        direction = dx >= 0.0 ? SwipeDirection::Right : SwipeDirection::Left;
    }
    if (distance > static_cast<double>(m_swipeThreshold)) {
        m_state = GestureState::Swipe;
        // Called through a copy: the callback may replace itself.
        if (auto swipe = onSwipe)
            swipe(direction);
    }
}

void EventListenerGesture::checkHold()
{
    if (m_state != GestureState::None) {
        scheduler().unschedule(kHoldCheckKey, this);
        return;
    }
    const std::int64_t heldMicroseconds = engine::Clock::getInstance().steadyMicroseconds() - m_startTime;
    if (static_cast<double>(heldMicroseconds) / 1'000'000.0 > static_cast<double>(m_longTapThreshold)) {
        m_state = GestureState::LongTap;
        // The callback may drop the last reference to this listener (its layer leaving).
        engine::RefPtr<EventListenerGesture> keepAlive(this);
        if (auto began = onLongTapBegan)
            began(m_currentPoint);
    }
}

void EventListenerGesture::touchEnded(engine::Touch* touch)
{
    const engine::Vec2 location = touch->getLocation();
    // Copied: a callback may replace the callbacks or drop the last reference to its owner.
    const GestureState state = m_state;
    engine::RefPtr<EventListenerGesture> keepAlive(this);
    if (state == GestureState::None) {
        if (auto tap = onTap)
            tap(location);
    } else if (state == GestureState::LongTap) {
        if (auto ended = onLongTapEnded)
            ended(location);
    }
    endTouch();
}

void EventListenerGesture::touchCancelled()
{
    endTouch();
}

void EventListenerGesture::endTouch()
{
    scheduler().unschedule(kHoldCheckKey, this);
    m_state = GestureState::None;
    m_isInTouch = false;
}
