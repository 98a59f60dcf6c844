#pragma once

#include "app/EventListenerGesture.h"

#include <engine/core/Ref.h>
#include <engine/math/Rect.h>
#include <engine/scene/Layer.h>

#include <functional>

namespace engine {
class Node;
} // namespace engine

// A transparent layer that reports swipes over its own area to a callback with a direction code,
// and remembers that the current touch was a swipe so that the buttons under it can ignore the
// click that ends it (consumeSwipedClick). Screens add it full size, or sized like a swipe panel
// to that panel, under the name kName. Only a swipe that starts and is recognised inside the
// layer counts. Main thread only.
class GestureLayer : public engine::Layer {
public:
    static constexpr const char* kName = "GestureLayer";
    // Direction codes passed to the swipe callback.
    static constexpr int kSwipeLeft = 0;
    static constexpr int kSwipeRight = 1;
    static constexpr int kSwipeUp = 2;
    static constexpr int kSwipeDown = 3;
    static constexpr float kLongTapThresholdSeconds = 1.0f;
    static constexpr float kSwipeThresholdPoints = 150.0f;

    static GestureLayer* create();

    // Creates and registers the gesture listener (long tap after 1.0 s, swipe past 150 points).
    void onEnter() override;
    // Unregisters the listener; a touch in progress is forgotten.
    void onExit() override;

    virtual std::function<void(int)> getSwipeCallback() const { return m_swipeCallback; }
    virtual void setSwipeCallback(std::function<void(int)> callback) { m_swipeCallback = std::move(callback); }
    // True once a swipe inside the layer has been recognised, until resetSwiped() or the next
    // tap or long tap.
    virtual bool isSwiped() { return m_isSwiped; }
    virtual void resetSwiped() { m_isSwiped = false; }

    // For click handlers: when `owner` has a child named kName whose last touch was a swipe,
    // clears the flag and answers true (ignore this click); otherwise false.
    static bool consumeSwipedClick(const engine::Node* owner);

    // Limits where a swipe may start to a part of the layer (in the layer's own space); it must
    // still be recognised inside the whole layer. By default a swipe may start anywhere in it.
    // A swipe that starts elsewhere is not reported and does not set the swiped flag.
    void setStartArea(const engine::Rect& area) { m_startArea = area; m_hasStartArea = true; }

    // The listener made on entry; nullptr while the layer is off stage.
    EventListenerGesture* getGestureListener() const { return m_listener.get(); }

private:
    void onGestureSwipe(EventListenerGesture::SwipeDirection direction);
    // Whether the swipe's start and current points both lie inside the layer (and the start in
    // the start area, when one is set).
    bool isInside() const;

    std::function<void(int)> m_swipeCallback;
    bool m_isSwiped = false;
    engine::Rect m_startArea;
    bool m_hasStartArea = false;
    // Also kept by the event dispatcher while registered.
    engine::RefPtr<EventListenerGesture> m_listener;
};
