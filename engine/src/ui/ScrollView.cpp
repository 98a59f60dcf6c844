/*
 * Scrolls content by moving one inner container behind a clipped window, driven by drags, wheel
 * notches and timed motions. Touches arrive in handlePress, handleMove and handleRelease; a
 * release may leave a glide or a bounce in m_motion, which update then advances frame by frame.
 * Position changes go through moveContainer, which sends the events and detects edges. m_session
 * spans one stretch of scrolling across several motions until finishMotion closes it. Listeners
 * may change the state or release the view, so several methods hold a RefPtr to it and check the
 * state again after an event.
 */
#include "engine/ui/ScrollView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Position differences below this are no move at all (points).
constexpr float kPositionEpsilon = 1e-3f;
// A release slower than this does not glide; a glide slower than this stops (points/second).
constexpr float kMinGlideSpeed = 30.0f;
constexpr float kStopSpeed = 10.0f;
// Seconds of finger movement that count for the release speed.
constexpr double kVelocityWindow = 0.1;
// Past an edge a glide loses its speed this fast (seconds to 1/e).
constexpr float kOvershootTimeConstant = 0.03f;
// A drag past an edge moves the content this much per point of finger travel.
constexpr float kDragResistance = 0.5f;
// A wheel notch glides this long; the content gives this far at an edge before springing back.
constexpr float kWheelGlideSeconds = 0.12f;
constexpr float kWheelGive = 24.0f;
// Scroll bar: thickness and margin (points), colour, how long it stays after motion and fades.
constexpr float kBarWidth = 4.0f;
constexpr float kBarMargin = 2.0f;
constexpr float kBarMinLength = 16.0f;
constexpr std::uint8_t kBarOpacity = 160;
constexpr float kBarHold = 0.5f;
constexpr float kBarFade = 0.3f;

// Fast start, slow end: 0 gives 0, 0.5 gives 0.875 and 1 gives 1.
float cubicOut(float t)
{
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

} // namespace

ScrollView* ScrollView::create()
{
    return createObject<ScrollView>();
}

bool ScrollView::init()
{
    if (!Layout::init())
        return false;
    // Until this line has run the container is null, which is why the size and position setters
    // test for it.
    m_innerContainer = Layout::create();
    m_innerContainer->setAnchorPoint(Vec2::zero());
    // The inner container is the scroll view's own child; content goes into it.
    Node::addChild(m_innerContainer, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() = default;

// Setting the current position again clamps it under the new direction, so an axis that is now
// fixed jumps to its start.
void ScrollView::setDirection(Direction direction)
{
    m_direction = direction;
    setInnerContainerPosition(getInnerContainerPosition());
}

const Size& ScrollView::getInnerContainerSize() const
{
    return m_innerContainer->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return m_innerContainer->getPosition();
}

// The container is never made smaller than the view; otherwise the content could not fill the
// window and the position range would turn around.
void ScrollView::setInnerContainerSize(const Size& size)
{
    if (!m_innerContainer)
        return;
    const Size& view = getContentSize();
    const Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    const Vec2 position = m_innerContainer->getPosition();
    // How far the top of the content stands above the top of the window; kept.
    const float topGap = position.y + m_innerContainer->getContentSize().height - view.height;
    m_innerContainer->setContentSize(inner);
    // In a view 100 high, content 300 high at y -150 has a topGap of 50. Growing it to 500 gives y
    // = 100 + 50 - 500 = -350, so the same 50 points stay hidden above the window.
    moveContainer(clampPosition(Vec2(position.x, view.height + topGap - inner.height)), false);
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (!m_innerContainer)
        return;
    moveContainer(clampPosition(position), false);
}

void ScrollView::setContentSize(const Size& size)
{
    Layout::setContentSize(size);
    // Passing the current inner size again enlarges the container where the new view needs it and
    // clamps the position to the new range.
    if (m_innerContainer)
        setInnerContainerSize(m_innerContainer->getContentSize());
}

// 1 for an axis that scrolls, 0 for a fixed one; multiplying a movement by it removes the fixed
// part.
Vec2 ScrollView::axisMask() const
{
    switch (m_direction) {
    case Direction::Vertical: return Vec2(0.0f, 1.0f);
    case Direction::Horizontal: return Vec2(1.0f, 0.0f);
    case Direction::Both: return Vec2(1.0f, 1.0f);
    }
    return Vec2(0.0f, 1.0f);
}

// Lowest position per axis: a view of 100 over content of 300 gives -200, which shows the top of
// the content vertically and its right end horizontally. The cap at 0 keeps low <= high, as
// std::clamp in clampPosition requires.
Vec2 ScrollView::minPosition() const
{
    const Size& view = getContentSize();
    const Size& inner = m_innerContainer->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::maxPosition() const
{
    return Vec2::zero();
}

Vec2 ScrollView::clampPosition(const Vec2& position) const
{
    const Vec2 low = minPosition();
    const Vec2 high = maxPosition();
    const Vec2 mask = axisMask();
    // A fixed axis stays at its start (left or top).
    const float x = mask.x > 0.0f ? std::clamp(position.x, low.x, high.x) : high.x;
    const float y = mask.y > 0.0f ? std::clamp(position.y, low.y, high.y) : low.y;
    return Vec2(x, y);
}

// Signed distance outside the allowed range, zero inside it. Negative y lies past the top and
// positive y past the bottom; positive x lies past the left and negative x past the right.
Vec2 ScrollView::overshoot(const Vec2& position) const
{
    return position - clampPosition(position);
}

// Moves to the position as given, without clamping, because drags and bounces need places beyond
// the edges. With byUser the move also sends Scrolling and restarts the scroll bar's timer.
void ScrollView::moveContainer(const Vec2& position, bool byUser)
{
    const Vec2 before = m_innerContainer->getPosition();
    // Moves this small are dropped entirely, so they send no event either.
    if ((position - before).length() < kPositionEpsilon)
        return;
    RefPtr<ScrollView> keep(this);
    m_innerContainer->setPosition(position);
    if (byUser) {
        m_sinceMotion = 0.0f;
        onScrollEvent(EventType::Scrolling);
    }
    onScrollEvent(EventType::ContainerMoved);
    // The edges are judged by the two positions of this move and not by the current one, which a
    // listener may have changed by now.
    checkEdges(before, position);
}

void ScrollView::checkEdges(const Vec2& before, const Vec2& after)
{
    const Vec2 low = minPosition();
    const Vec2 high = maxPosition();
    const Vec2 mask = axisMask();
    // Edges are where the content's end meets the window's: arriving there (or beyond) counts.
    if (mask.y > 0.0f && low.y < high.y) {
        // The position before must lie clearly short of the edge, so an arrival is reported once:
        // with the edge at -200, going from -190 to -200 sends the event, going on to -205 does
        // not.
        if (before.y > low.y + kPositionEpsilon && after.y <= low.y + kPositionEpsilon)
            onScrollEvent(EventType::ScrollToTop);
        if (before.y < high.y - kPositionEpsilon && after.y >= high.y - kPositionEpsilon)
            onScrollEvent(EventType::ScrollToBottom);
    }
    if (mask.x > 0.0f && low.x < high.x) {
        if (before.x < high.x - kPositionEpsilon && after.x >= high.x - kPositionEpsilon)
            onScrollEvent(EventType::ScrollToLeft);
        if (before.x > low.x + kPositionEpsilon && after.x <= low.x + kPositionEpsilon)
            onScrollEvent(EventType::ScrollToRight);
    }
}

void ScrollView::onScrollEvent(EventType type)
{
    if (m_listener) {
        // The copy keeps the function alive while it runs, even if it replaces or clears the
        // view's listener.
        EventListener listener = m_listener;
        listener(this, type);
    }
    if (m_scrollEventsToEventCallback)
        emitEvent(static_cast<int>(type));
}

// Vertically the top is the lowest position, since the container has to move down to show it.
// Horizontally it is the other way round: the left end is at the highest position, 0.
void ScrollView::jumpToTop()
{
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, minPosition().y));
}

void ScrollView::jumpToBottom()
{
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, maxPosition().y));
}

void ScrollView::jumpToLeft()
{
    setInnerContainerPosition(Vec2(maxPosition().x, getInnerContainerPosition().y));
}

void ScrollView::jumpToRight()
{
    setInnerContainerPosition(Vec2(minPosition().x, getInnerContainerPosition().y));
}

void ScrollView::jumpToPercentVertical(float percent)
{
    const float low = minPosition().y;
    // 0 percent is the top and 100 the bottom: with low at -200, 25 percent gives -200 + 200 *
    // 0.25 = -150.
    const float y = low + (maxPosition().y - low) * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, y));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    // Measured from the left end at 0 toward the negative minimum: with a minimum of -200, 25
    // percent gives -50.
    const float x = minPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(x, getInnerContainerPosition().y));
}

void ScrollView::scrollToTop(float seconds, bool attenuated)
{
    startAutoScroll(Vec2(getInnerContainerPosition().x, minPosition().y), seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated)
{
    startAutoScroll(Vec2(getInnerContainerPosition().x, maxPosition().y), seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated)
{
    const float low = minPosition().y;
    const float y = low + (maxPosition().y - low) * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    startAutoScroll(Vec2(getInnerContainerPosition().x, y), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated)
{
    const float x = minPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    startAutoScroll(Vec2(x, getInnerContainerPosition().y), seconds, attenuated);
}

// Only records the motion; update moves the container along it. The start is the current position,
// so a scroll that replaces a running one goes on from where the content stands.
void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated)
{
    const Vec2 clamped = clampPosition(target);
    // Without a duration the move happens at once. This also keeps zero out of m_motionDuration,
    // by which update divides.
    if (seconds <= 0.0f) {
        m_motion = Motion::None;
        moveContainer(clamped, true);
        onScrollEvent(EventType::AutoscrollEnded);
        return;
    }
    m_motion = Motion::AutoScroll;
    m_session = true;
    m_motionStart = getInnerContainerPosition();
    m_motionTarget = clamped;
    m_motionDuration = seconds;
    m_motionElapsed = 0.0f;
    m_motionAttenuated = attenuated;
    m_velocity = Vec2::zero();
}

bool ScrollView::scrollByWheel(const Vec2& notches)
{
    // A finger on the view has priority over the wheel.
    if (m_touchDown || !isEnabled() || !isTouchEnabled())
        return false;
    const Vec2 mask = axisMask();
    Vec2 wheel = notches;
    // A view that scrolls only sideways follows a plain vertical wheel: turning it up becomes a
    // move to the left, turning it down one to the right.
    if (m_direction == Direction::Horizontal && wheel.x == 0.0f)
        wheel.x = -wheel.y;
    // Up the wheel shows what lies above: the container moves down (vertically its positions run
    // from the top of the content, lowest, to the bottom, 0); right shows what lies right.
    const Vec2 delta(-wheel.x * kWheelStep * mask.x, -wheel.y * kWheelStep * mask.y);
    const Vec2 low = minPosition();
    const Vec2 high = maxPosition();
    const bool roomX = delta.x != 0.0f && low.x < high.x;
    const bool roomY = delta.y != 0.0f && low.y < high.y;
    // False tells dispatchWheel to look further, so content that fits its view does not use up the
    // notch.
    if (!roomX && !roomY)
        return false;
    RefPtr<ScrollView> keep(this);
    // Notches in quick succession add up: the next one starts from where the last one heads.
    const Vec2 from = m_motion == Motion::AutoScroll ? m_motionTarget : clampPosition(getInnerContainerPosition());
    const Vec2 wanted = from + delta;
    const Vec2 target = clampPosition(wanted);
    if ((target - from).length() < kPositionEpsilon) {
        // Already at the edge: with bounce, give a little and spring back.
        if (!m_bounceEnabled || m_motion == Motion::Bounce)
            return true;
        const Vec2 over = overshoot(wanted);
        // Since `from` lies within the range, the overshoot is the whole step, cut to 24 points: a
        // step of 60 past the bottom shows a gap of 24 and springs back.
        const Vec2 give(std::clamp(over.x, -kWheelGive, kWheelGive), std::clamp(over.y, -kWheelGive, kWheelGive));
        m_motion = Motion::None;
        moveContainer(from + give, true);
        startBounceIfNeeded();
        return true;
    }
    // Sent at the start of a session only; notches that extend a running scroll do not repeat it.
    if (m_motion == Motion::None && !m_session) {
        m_sinceMotion = 0.0f;
        onScrollEvent(EventType::ScrollingBegan);
    }
    startAutoScroll(target, kWheelGlideSeconds, true);
    return true;
}

// Offers the wheel to the touch targets in their order until a scroll view takes it or something
// that swallows touches lies in the way. A result of true means that a view used it.
bool ScrollView::dispatchWheel(const Vec2& location, const Vec2& notches)
{
    auto insideScrollView = [](const Node* node) {
        // Starts at the parent, so a scroll view counts as inside only when it is nested in
        // another one.
        for (const Node* up = node->getParent(); up; up = up->getParent())
            if (dynamic_cast<const ScrollView*>(up))
                return true;
        return false;
    };
    auto covers = [&location](const Node* node) {
        // Tested in the node's own space, so a turned or scaled node is judged by its real
        // outline.
        const Vec2 local = node->convertToNodeSpace(location);
        const Size& size = node->getContentSize();
        return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
    };
    for (const EventDispatcher::TouchTarget& target : Director::getInstance().getEventDispatcher().getTouchTargets()) {
        Node* node = target.node.get();
        if (auto* view = dynamic_cast<ScrollView*>(node)) {
            // scrollByWheel returns false only before it has sent any event, so no listener has
            // run when the loop goes on to the next target.
            if (view->hitTest(location) && view->scrollByWheel(notches))
                return true;
            continue;
        }
        // Widgets within a scroll view do not block: the wheel over a button in a list should
        // still move the list.
        if (!target.swallows || insideScrollView(node))
            continue;
        const auto* widget = dynamic_cast<const Widget*>(node);
        const bool inTheWay = widget ? widget->isTouchEnabled() && widget->hitTest(location) : covers(node);
        if (inTheWay)
            return false;
    }
    return false;
}

// Ends whichever motion is running, glide and bounce included, not just a timed scroll.
void ScrollView::stopAutoScroll()
{
    if (m_motion == Motion::None)
        return;
    finishMotion();
}

float ScrollView::getScrolledPercentVertical() const
{
    const float low = minPosition().y;
    const float range = maxPosition().y - low;
    if (range <= 0.0f)
        return 0.0f;
    // Not clamped: past an edge the value leaves 0 to 100, for example y -210 with low at -200
    // gives -5. The drawing of the bar clamps it.
    return (getInnerContainerPosition().y - low) / range * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const
{
    const float range = -minPosition().x;
    if (range <= 0.0f)
        return 0.0f;
    return -getInnerContainerPosition().x / range * 100.0f;
}

std::uint8_t ScrollView::getScrollBarOpacity() const
{
    if (!m_scrollBarEnabled)
        return 0;
    if (isScrolling() || m_sinceMotion <= kBarHold)
        return kBarOpacity;
    // With a hold of 0.5 and a fade of 0.3 seconds, 0.65 seconds after the last motion the fade is
    // about half done and the opacity about 80.
    const float fade = (m_sinceMotion - kBarHold) / kBarFade;
    if (fade >= 1.0f)
        return 0;
    return static_cast<std::uint8_t>(static_cast<float>(kBarOpacity) * (1.0f - fade));
}

// Children go into the container, so their positions are relative to the content and a single move
// scrolls them together. The other overloads do the same.
void ScrollView::addChild(RefPtr<Node> child)
{
    m_innerContainer->addChild(std::move(child));
}

void ScrollView::addChild(RefPtr<Node> child, int localZOrder)
{
    m_innerContainer->addChild(std::move(child), localZOrder);
}

void ScrollView::addChild(RefPtr<Node> child, int localZOrder, int tag)
{
    m_innerContainer->addChild(std::move(child), localZOrder, tag);
}

void ScrollView::addChild(RefPtr<Node> child, int localZOrder, const std::string& name)
{
    m_innerContainer->addChild(std::move(child), localZOrder, name);
}

void ScrollView::setTouchEnabled(bool enabled)
{
    Layout::setTouchEnabled(enabled);
    // The listener is gone, so no end of the current touch will come.
    if (!enabled && m_touchDown)
        handleRelease();
}

void ScrollView::handlePress(const Vec2& worldPoint)
{
    // Catching a glide or a bounce stops it where it is; the session goes on with the drag.
    m_motion = Motion::None;
    m_velocity = Vec2::zero();
    m_touchDown = true;
    m_dragging = false;
    m_pressPoint = convertToNodeSpace(worldPoint);
    m_samples.clear();
    // A first sample without distance gives the first real move a time to be measured from.
    m_samples.push_back({m_clock, Vec2::zero()});
}

void ScrollView::handleMove(const Vec2& worldPoint, const Vec2& previousWorldPoint)
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    if (!m_dragging) {
        // Until the finger has left this radius the touch may still be a tap, so nothing moves.
        if ((local - m_pressPoint).length() <= kTouchSlop)
            return;
        m_dragging = true;
        m_session = true;
        m_sinceMotion = 0.0f;
        onScrollEvent(EventType::ScrollingBegan);
        // The listener may have switched touch off, which has already run handleRelease.
        if (!m_touchDown)
            return;
    }
    const Vec2 mask = axisMask();
    // Both points are converted before subtracting, so the content follows the finger in a scaled
    // or rotated view as well.
    Vec2 delta = local - convertToNodeSpace(previousWorldPoint);
    delta = Vec2(delta.x * mask.x, delta.y * mask.y);

    const Vec2 position = getInnerContainerPosition();
    Vec2 target = position + delta;
    if (m_bounceEnabled) {
        // The finger's travel beyond an edge counts half: map back to where the finger would be
        // without resistance, move that, and map forward again.
        const Vec2 over = overshoot(position);
        // At 10 past the bottom the finger is really 20 past it; a further 6 makes 26, and halving
        // gives 13. Crossing the edge works too: from -4, a move of 10 gives raw 6 and a target of
        // 3.
        const Vec2 raw = clampPosition(position) + over / kDragResistance + delta;
        target = clampPosition(raw) + overshoot(raw) * kDragResistance;
    } else {
        target = clampPosition(target);
    }
    // The sample holds the distance the content moves, with resistance and clamping included. It
    // is stored before the move because a listener may end the touch there, and the release reads
    // the samples.
    m_samples.push_back({m_clock, target - position});
    while (m_samples.size() > 1 && m_samples.front().time < m_clock - kVelocityWindow)
        m_samples.pop_front();
    moveContainer(target, true);
}

void ScrollView::handleRelease()
{
    m_touchDown = false;
    const bool wasDragging = m_dragging;
    // Both flags are cleared before any event goes out, so a listener that switches touch off does
    // not run the release a second time.
    m_dragging = false;
    if (!wasDragging) {
        // A tap that caught a glide ends the scrolling there (or bounces it back in).
        if (m_session && m_motion == Motion::None && !startBounceIfNeeded())
            finishMotion();
        return;
    }

    // Speed over the last moments of the drag: the distance of the recent moves over the time
    // they took (each move took the time since the one before).
    Vec2 distance;
    double time = 0.0;
    // The first sample serves only as a start time. Samples at 0, 0.02 and 0.04 seconds with
    // distances 0, 10 and 10 give 20 / 0.04 = 500 points per second.
    for (std::size_t i = 1; i < m_samples.size(); ++i) {
        if (m_samples[i].time < m_clock - kVelocityWindow)
            continue;
        distance += m_samples[i].delta;
        time += m_samples[i].time - m_samples[i - 1].time;
    }
    // Moves all within one frame: count them as one frame's worth.
    time = std::max(time, 1.0 / 60.0);
    // A finger that rested before lifting has no speed.
    const bool fresh = !m_samples.empty() && m_samples.back().time >= m_clock - kVelocityWindow;
    m_velocity = fresh ? distance / static_cast<float>(time) : Vec2::zero();
    m_samples.clear();

    // Content already pulled past an edge does not glide, however fast the finger was; it goes on
    // to the bounce below.
    if (m_inertiaEnabled && m_velocity.length() >= kMinGlideSpeed && overshoot(getInnerContainerPosition()) == Vec2()) {
        m_motion = Motion::Glide;
        return;
    }
    m_velocity = Vec2::zero();
    if (!startBounceIfNeeded())
        finishMotion();
}

// True means that a bounce now runs and will close the session itself. False leaves that to the
// caller, also when the content was outside and, without bounce, has just been put back at the
// edge.
bool ScrollView::startBounceIfNeeded()
{
    const Vec2 position = getInnerContainerPosition();
    const Vec2 over = overshoot(position);
    if (over.length() < kPositionEpsilon)
        return false;
    if (!m_bounceEnabled) {
        moveContainer(clampPosition(position), true);
        return false;
    }
    // The motion is fully set up before the events go out, so a listener sees the bounce running
    // and can stop it.
    m_motion = Motion::Bounce;
    m_session = true;
    m_motionStart = position;
    m_motionTarget = clampPosition(position);
    m_motionDuration = kBounceDuration;
    m_motionElapsed = 0.0f;
    m_velocity = Vec2::zero();
    RefPtr<ScrollView> keep(this);
    if (over.y < 0.0f)
        onScrollEvent(EventType::BounceTop);
    if (over.y > 0.0f)
        onScrollEvent(EventType::BounceBottom);
    if (over.x > 0.0f)
        onScrollEvent(EventType::BounceLeft);
    if (over.x < 0.0f)
        onScrollEvent(EventType::BounceRight);
    return true;
}

void ScrollView::finishMotion()
{
    m_motion = Motion::None;
    m_velocity = Vec2::zero();
    if (m_session) {
        // Cleared before the event, so ScrollingEnded is sent once per session and a listener may
        // begin a new one.
        m_session = false;
        onScrollEvent(EventType::ScrollingEnded);
    }
}

void ScrollView::update(float dt)
{
    // The clock advances here only, so touch moves between two updates carry the same time.
    m_clock += dt;
    if (m_motion == Motion::None) {
        // A resting finger holds the timer, so the scroll bar does not begin to fade under it.
        if (!m_touchDown)
            m_sinceMotion += dt;
        return;
    }
    RefPtr<ScrollView> keep(this);
    switch (m_motion) {
    case Motion::Glide: {
        // Exponential slow-down, integrated exactly over the step so any step size agrees.
        const float decay = std::exp(-dt / kGlideTimeConstant);
        // The integral of the decaying speed: a step as long as the time constant covers about 63
        // percent of speed times constant, which is the whole distance left to glide.
        Vec2 target = getInnerContainerPosition() + m_velocity * (kGlideTimeConstant * (1.0f - decay));
        m_velocity *= decay;
        const Vec2 over = overshoot(target);
        if (over.length() >= kPositionEpsilon) {
            if (!m_bounceEnabled) {
                target = clampPosition(target);
                // Zero speed makes the check after the move end the glide in this same step.
                m_velocity = Vec2::zero();
            } else {
                // Beyond the edge the glide brakes hard, then springs back.
                const float brake = std::exp(-dt / kOvershootTimeConstant);
                m_velocity *= brake;
            }
        }
        moveContainer(target, true);
        // A listener may have started or stopped a motion during the move, so only a glide that is
        // still running is ended here.
        if (m_motion == Motion::Glide && m_velocity.length() < kStopSpeed) {
            m_velocity = Vec2::zero();
            if (!startBounceIfNeeded())
                finishMotion();
        }
        break;
    }
    case Motion::Bounce:
    case Motion::AutoScroll: {
        m_motionElapsed += dt;
        // Capped at 1, so a long frame lands on the target instead of running past it.
        const float t = std::min(1.0f, m_motionElapsed / m_motionDuration);
        const float eased = m_motion == Motion::Bounce || m_motionAttenuated ? cubicOut(t) : t;
        const Motion motion = m_motion;
        moveContainer(lerp(m_motionStart, m_motionTarget, eased), true);
        // If a listener stopped the motion during the move, m_motion no longer matches and the end
        // is not reported twice.
        if (t >= 1.0f && m_motion == motion) {
            // AutoscrollEnded comes before the ScrollingEnded that finishMotion sends.
            if (motion == Motion::AutoScroll)
                onScrollEvent(EventType::AutoscrollEnded);
            finishMotion();
        }
        break;
    }
    case Motion::None:
        break;
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Layout::onTouchBegan(touch, event))
        return false;
    handlePress(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    RefPtr<ScrollView> keep(this);
    Layout::onTouchMoved(touch, event);
    // False when touch was switched off in mid-drag; the release has then been handled already.
    if (m_touchDown)
        handleMove(touch->getLocation(), touch->getPreviousLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<ScrollView> keep(this);
    Layout::onTouchEnded(touch, event);
    if (m_touchDown)
        handleRelease();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    RefPtr<ScrollView> keep(this);
    Layout::onTouchCancelled(touch, event);
    if (m_touchDown)
        handleRelease();
}

// Takes touches passed on with the widget they belong to as `sender`, and runs them through the
// same press, move and release steps as the view's own. This lets a drag that began on a button
// scroll the list.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    if (!isTouchEnabled() || !isEnabled())
        return;
    RefPtr<ScrollView> keep(this);
    switch (type) {
    case TouchEventType::Began:
        handlePress(touch->getLocation());
        break;
    case TouchEventType::Moved:
        if (!m_touchDown)
            break;
        handleMove(touch->getLocation(), touch->getPreviousLocation());
        // Once the touch scrolls, the child's press is over.
        if (m_dragging && sender)
            sender->setHighlighted(false);
        break;
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
        if (m_touchDown)
            handleRelease();
        break;
    }
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // Glides, bounces, timed scrolls and the fading of the bar all advance in update, so without
    // this call they would stand still.
    scheduleUpdate();
}

// The bars are drawn after the base class has drawn the content, and so lie on top of it.
void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    Layout::visit(renderer, parentToWorld);
    if (!isVisible())
        return;
    const std::uint8_t opacity =
        static_cast<std::uint8_t>(getScrollBarOpacity() * getDisplayedOpacity() / 255);
    if (opacity == 0)
        return;
    const Size& view = getContentSize();
    const Size& inner = getInnerContainerSize();
    // The view's own transform is added to the parent's, since the bars are laid out in the view's
    // space.
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const Color4B color(128, 128, 128, opacity);
    auto drawBar = [&](const Rect& r) {
        const Vec2 corners[4] = {
            toWorld.apply(Vec2(r.getMinX(), r.getMinY())),
            toWorld.apply(Vec2(r.getMaxX(), r.getMinY())),
            toWorld.apply(Vec2(r.getMaxX(), r.getMaxY())),
            toWorld.apply(Vec2(r.getMinX(), r.getMaxY())),
        };
        renderer.drawSolidQuad(corners, color);
    };
    const Vec2 mask = axisMask();
    if (mask.y > 0.0f && inner.height > view.height) {
        // The bar takes the share of the view that the view takes of the content: 100 over 300
        // gives about 33 points. The minimum keeps it visible on very long content.
        const float length = std::max(kBarMinLength, view.height * view.height / inner.height);
        const float fraction = std::clamp(getScrolledPercentVertical() / 100.0f, 0.0f, 1.0f);
        // y grows upward, so fraction 0 puts the bar at the top. With a view of 100 and a length
        // of 33 the top travels from 98 down to 35, leaving the margin of 2 below.
        const float top = view.height - kBarMargin - fraction * (view.height - 2.0f * kBarMargin - length);
        drawBar(Rect(view.width - kBarMargin - kBarWidth, top - length, kBarWidth, length));
    }
    if (mask.x > 0.0f && inner.width > view.width) {
        const float length = std::max(kBarMinLength, view.width * view.width / inner.width);
        const float fraction = std::clamp(getScrolledPercentHorizontal() / 100.0f, 0.0f, 1.0f);
        // Same track as the vertical bar, but counted from the left margin, where fraction 0 is
        // the left end of the content.
        const float left = kBarMargin + fraction * (view.width - 2.0f * kBarMargin - length);
        drawBar(Rect(left, kBarMargin, length, kBarWidth));
    }
}

} // namespace engine::ui
