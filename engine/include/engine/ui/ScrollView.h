#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Layout.h"

#include <deque>
#include <functional>

namespace engine::ui {

// A scrolling window onto a larger inner container. The scroll view's own size is the window;
// its content lives in the inner container (anchor (0, 0), at least the window's size), which
// moves inside it. addChild on a scroll view adds to the inner container; find content with
// getInnerContainer() or findChildRecursive.
//
// Vertical by default. Positions of the inner container along an axis run from
// (window − inner) to 0: vertically the lowest position shows the top of the content (where a
// new scroll view starts), 0 shows the bottom. A drag moves the content with the finger; let
// go with speed and it glides on, slowing down over about a third of a second; with bounce on,
// a drag past an edge moves at half speed, a glide may overshoot a little, and the content then
// springs back to the edge within 0.25 s. Without bounce the content stops at the edges.
// A touch that starts on a child widget (a button in a list) becomes a scroll once it has moved
// more than 8 points, and the child's press is cancelled. All motion follows stepped time
// (update, scheduled while running).
//
// Events: ScrollingBegan when a drag starts moving the content, Scrolling whenever a drag, glide
// or bounce moves it, ContainerMoved on every move (also jumps), ScrollToTop/Bottom/Left/Right
// when it arrives at an edge, BounceTop/... when it springs back from beyond that edge,
// AutoscrollEnded at the end of a timed scrollTo, ScrollingEnded when all motion has stopped.
// Touch is on and clipping is on by default. Main thread only.
class ScrollView : public Layout {
public:
    enum class Direction { Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop,
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        Scrolling,
        BounceTop,
        BounceBottom,
        BounceLeft,
        BounceRight,
        ContainerMoved,
        ScrollingBegan,
        ScrollingEnded,
        AutoscrollEnded,
    };
    using EventListener = std::function<void(Ref* sender, EventType type)>;

    // Points a touch may move before it scrolls instead of pressing a child.
    static constexpr float kTouchSlop = 8.0f;
    // Seconds in which a glide's speed falls to 1/e.
    static constexpr float kGlideTimeConstant = 0.325f;
    // Seconds of a spring back from beyond an edge.
    static constexpr float kBounceDuration = 0.25f;

    static ScrollView* create();
    bool init() override;
    ~ScrollView() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }

    Layout* getInnerContainer() const { return m_innerContainer.get(); }
    // At least the scroll view's size on each axis. Keeps the content's top where it was
    // relative to the window (a new scroll view shows the top).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the allowed range; no animation.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaEnabled; }
    void setScrollBarEnabled(bool enabled) { m_scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return m_scrollBarEnabled; }
    // The bar is drawn while this is above 0 (0-255): shown during motion, fading after.
    std::uint8_t getScrollBarOpacity() const;

    // Jumps (no animation, ContainerMoved only).
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 = top, 100 = bottom.
    void jumpToPercentVertical(float percent);
    // 0 = left, 100 = right.
    void jumpToPercentHorizontal(float percent);
    // Timed scrolls over `seconds`, slowing towards the end when attenuated.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    // Stops a glide, a bounce or a timed scroll where it is.
    void stopAutoScroll();

    // A mouse wheel or touchpad: `notches` as the wheel reports them (y > 0 away from the
    // player, towards the top of the content; x > 0 to the right; fractions from touchpads).
    // Each notch glides kWheelStep points within the bounds; a vertical wheel scrolls a
    // horizontal-only view sideways. At an edge, with bounce on, the content gives a little and
    // springs back. False (nothing moved) when the view has no room to scroll that way, while a
    // finger holds it, or when disabled, so an enclosing view may take the wheel instead.
    static constexpr float kWheelStep = 80.0f;
    bool scrollByWheel(const Vec2& notches);
    // Hands a wheel turned over design point `location` to the front-most scroll view under it
    // that can move that way (an inner one first, then the one around it), as a touch there would
    // be delivered. Whatever takes touches there in front of it and is not part of a scroll view
    // (a popup's backdrop, a button over the list) keeps the wheel from the views behind. False
    // when no scroll view moved.
    static bool dispatchWheel(const Vec2& location, const Vec2& notches);

    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    // A drag, glide, bounce or timed scroll is under way.
    bool isScrolling() const { return m_dragging || m_motion != Motion::None; }

    void addEventListener(EventListener listener) { m_listener = std::move(listener); }

    void addChild(RefPtr<Node> child) override;
    void addChild(RefPtr<Node> child, int localZOrder) override;
    void addChild(RefPtr<Node> child, int localZOrder, int tag) override;
    void addChild(RefPtr<Node> child, int localZOrder, const std::string& name) override;

    void setContentSize(const Size& size) override;
    void setTouchEnabled(bool enabled) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    // A touch is down and has moved far enough to scroll.
    bool isDragging() const { return m_dragging; }
    // Scroll events go to the listener and, unless turned off here, as ints to the layout's
    // "event" callback (a list view sends its item events there instead).
    void setScrollEventsToEventCallback(bool enabled) { m_scrollEventsToEventCallback = enabled; }

private:
    void onScrollEvent(EventType type);
    enum class Motion { None, Glide, Bounce, AutoScroll };

    Vec2 minPosition() const;
    Vec2 maxPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    Vec2 axisMask() const;
    // How far the position lies beyond the allowed range (0 inside).
    Vec2 overshoot(const Vec2& position) const;
    void moveContainer(const Vec2& position, bool byUser);
    void checkEdges(const Vec2& before, const Vec2& after);

    void handlePress(const Vec2& worldPoint);
    void handleMove(const Vec2& worldPoint, const Vec2& previousWorldPoint);
    void handleRelease();
    // Starts springing back when beyond an edge; false when inside.
    bool startBounceIfNeeded();
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void finishMotion();

    RefPtr<Layout> m_innerContainer;
    Direction m_direction = Direction::Vertical;
    bool m_bounceEnabled = true;
    bool m_inertiaEnabled = true;
    bool m_scrollBarEnabled = true;
    EventListener m_listener;
    bool m_scrollEventsToEventCallback = true;

    // Touch tracking.
    bool m_touchDown = false;
    bool m_dragging = false;
    Vec2 m_pressPoint;
    struct Sample {
        double time;
        Vec2 delta;
    };
    std::deque<Sample> m_samples;
    double m_clock = 0.0;

    Motion m_motion = Motion::None;
    // From the start of a drag or timed scroll until all motion has stopped (ScrollingEnded).
    bool m_session = false;
    Vec2 m_velocity;
    Vec2 m_motionStart;
    Vec2 m_motionTarget;
    float m_motionDuration = 0.0f;
    float m_motionElapsed = 0.0f;
    bool m_motionAttenuated = true;
    // Seconds since the last motion, for the scroll bar's fade.
    float m_sinceMotion = 1e9f;
};

} // namespace engine::ui
