#include "app/GestureLayer.h"

#include <engine/events/EventDispatcher.h>
#include <engine/math/Rect.h>
#include <engine/scene/Director.h>

GestureLayer* GestureLayer::create()
{
    return engine::createObject<GestureLayer>();
}

void GestureLayer::onEnter()
{
    engine::Layer::onEnter();
    EventListenerGesture* listener = EventListenerGesture::create();
    if (!listener)
        return;
    listener->setLongTapThreshouldSeconds(kLongTapThresholdSeconds);
    listener->setSwipeThreshouldDistance(kSwipeThresholdPoints);
    // `this` is safe: the listener's callbacks are cleared when the layer leaves the stage, and
    // the dispatcher only calls it while the layer is running.
    listener->onTap = [this](const engine::Vec2&) { resetSwiped(); };
    listener->onLongTapBegan = [this](const engine::Vec2&) { resetSwiped(); };
    listener->onLongTapEnded = [](const engine::Vec2&) {};
    listener->onSwipe = [this](EventListenerGesture::SwipeDirection direction) { onGestureSwipe(direction); };
    m_listener = listener;
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void GestureLayer::onExit()
{
    if (m_listener) {
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_listener.get());
        m_listener->onTap = nullptr;
        m_listener->onLongTapBegan = nullptr;
        m_listener->onLongTapEnded = nullptr;
        m_listener->onSwipe = nullptr;
        m_listener.reset();
    }
    engine::Layer::onExit();
}

bool GestureLayer::consumeSwipedClick(const engine::Node* owner)
{
    if (!owner)
        return false;
    auto* layer = dynamic_cast<GestureLayer*>(owner->getChildByName(kName));
    if (!layer || !layer->isSwiped())
        return false;
    layer->resetSwiped();
    return true;
}

void GestureLayer::onGestureSwipe(EventListenerGesture::SwipeDirection direction)
{
    if (!isInside())
        return;
    m_isSwiped = true;
    int code = kSwipeLeft;
    switch (direction) {
    case EventListenerGesture::SwipeDirection::Up: code = kSwipeUp; break;
    case EventListenerGesture::SwipeDirection::Down: code = kSwipeDown; break;
    case EventListenerGesture::SwipeDirection::Left: code = kSwipeLeft; break;
    case EventListenerGesture::SwipeDirection::Right: code = kSwipeRight; break;
    }
    // Called through a copy: the callback may replace itself or remove the layer.
    engine::RefPtr<GestureLayer> keepAlive(this);
    if (auto callback = m_swipeCallback)
        callback(code);
}

bool GestureLayer::isInside() const
{
    if (!m_listener)
        return false;
    // Both points in the layer's own space, against its own extent (so a layer placed anywhere,
    // or scaled, is measured where it is drawn).
    const engine::Rect area(0.0f, 0.0f, getContentSize().width, getContentSize().height);
    const engine::Vec2 start = convertToNodeSpace(m_listener->getStartPoint());
    if (m_hasStartArea && !m_startArea.containsPoint(start))
        return false;
    return area.containsPoint(start) && area.containsPoint(convertToNodeSpace(m_listener->getCurrentPoint()));
}
