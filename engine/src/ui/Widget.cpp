/*
 * Turns touches into touch events, clicks and highlighting, and draws the nodes held in
 * m_rendererNodes. Enabling touch registers a listener that forwards to the onTouch methods. These
 * update the highlight, tell the nearest ancestor widget through interceptTouchEvent and call the
 * widget's own callbacks. The highlight also decides the click: a release clicks only if the
 * widget is still highlighted and enabled.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace engine::ui {

Widget* Widget::create()
{
    return createObject<Widget>();
}

bool Widget::init()
{
    setAnchorPoint(Vec2::anchorMiddle());
    return true;
}

Widget::Widget() = default;

Widget::~Widget()
{
    // The listener's callbacks point at this widget.
    if (m_listener)
        Director::getInstance().getEventDispatcher().removeEventListener(m_listener.get());
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == m_touchEnabled)
        return;
    m_touchEnabled = enabled;
    updateListener();
}

// Brings the listener in line with m_touchEnabled. Turning touch off also clears the highlight, so
// a press under way does not leave the widget looking pressed.
void Widget::updateListener()
{
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (!m_touchEnabled) {
        if (m_listener) {
            dispatcher.removeEventListener(m_listener.get());
            m_listener.reset();
        }
        if (m_highlighted)
            setHighlighted(false);
        return;
    }
    if (m_listener)
        return;
    m_listener = EventListenerTouchOneByOne::create();
    // The listener exists only while touch is enabled, so a swallow setting made earlier waits in
    // m_swallowTouches until here.
    m_listener->setSwallowTouches(m_swallowTouches);
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    dispatcher.addEventListenerWithSceneGraphPriority(m_listener.get(), this);
}

void Widget::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Clearing the highlight also means that a release while disabled is reported as Canceled,
    // without a click.
    if (!m_enabled && m_highlighted)
        setHighlighted(false);
    onEnabledChanged();
}

void Widget::setSwallowTouches(bool swallow)
{
    m_swallowTouches = swallow;
    if (m_listener)
        m_listener->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

// Checks every ancestor, not just the nearest one: a button half scrolled out of a clipping Layout
// must not react on its hidden half. Layouts that do not clip are skipped.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const
{
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(node);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint))
            return false;
    }
    return true;
}

// Plain nodes among the ancestors count for visibility only; widgets count for being enabled too.
// One hidden or disabled ancestor is enough for false.
bool Widget::isAncestorsEnabledAndVisible() const
{
    if (!isVisible() || !m_enabled)
        return false;
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && !widget->isEnabled())
            return false;
    }
    return true;
}

// Skips plain nodes in between, so the result may be several levels up; nullptr when no ancestor
// is a widget.
Widget* Widget::getWidgetParent() const
{
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node))
            return widget;
    return nullptr;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/)
{
    m_touchBeganPosition = touch->getLocation();
    // Until all of these checks pass, nothing is highlighted or reported; only the began position
    // has been recorded.
    if (!m_touchEnabled || !isRunning() || !isAncestorsEnabledAndVisible())
        return false;
    if (!hitTest(m_touchBeganPosition) || !isClippingParentContainsPoint(m_touchBeganPosition))
        return false;
    // Handlers below may drop the last outside reference to this widget; the local one keeps it
    // alive until the method returns.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    emitTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/)
{
    RefPtr<Widget> keep(this);
    m_touchMovePosition = touch->getLocation();
    // A parent scroll view may take the press back (propagation comes after the hit test).
    setHighlighted(m_enabled && hitTest(m_touchMovePosition));
    propagateTouchEvent(TouchEventType::Moved, touch);
    emitTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/)
{
    RefPtr<Widget> keep(this);
    m_touchEndPosition = touch->getLocation();
    // Comes before the highlight is read: an ancestor that clears it in interceptTouchEvent turns
    // this release into Canceled and stops the click.
    propagateTouchEvent(TouchEventType::Ended, touch);
    const bool inside = m_highlighted && m_enabled;
    setHighlighted(false);
    if (inside) {
        emitTouchEvent(TouchEventType::Ended);
        emitClick();
    } else {
        emitTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/)
{
    RefPtr<Widget> keep(this);
    m_touchEndPosition = touch->getLocation();
    // A cancelled touch never clicks, so the highlight can go before the ancestors are told.
    setHighlighted(false);
    propagateTouchEvent(TouchEventType::Canceled, touch);
    emitTouchEvent(TouchEventType::Canceled);
}

// By default a widget only hands the event on to the next widget above. The sender stays the
// widget that was touched, however far the event climbs.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, sender, touch);
}

// The flag is tested on the touched widget alone; interceptTouchEvent does not look at it again on
// the way up.
void Widget::propagateTouchEvent(TouchEventType type, Touch* touch)
{
    if (!m_propagateTouchEvents)
        return;
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, this, touch);
}

void Widget::emitTouchEvent(TouchEventType type)
{
    if (m_touchCallback) {
        // The callback may replace itself or remove the widget.
        RefPtr<Widget> keep(this);
        TouchCallback callback = m_touchCallback;
        callback(this, type);
    }
}

void Widget::emitClick()
{
    if (m_clickCallback) {
        RefPtr<Widget> keep(this);
        ClickCallback callback = m_clickCallback;
        callback(this);
    }
}

// Runs the callbacks of a full tap without a touch: no highlight, no propagation, and no check of
// position, visibility or enabled state. Returns false when there is no callback to run.
bool Widget::performTap()
{
    if (!m_clickCallback && !m_touchCallback)
        return false;
    RefPtr<Widget> keep(this);
    emitTouchEvent(TouchEventType::Began);
    emitTouchEvent(TouchEventType::Ended);
    emitClick();
    return true;
}

void Widget::emitEvent(int eventType)
{
    if (m_eventCallback) {
        RefPtr<Widget> keep(this);
        EventCallback callback = m_eventCallback;
        callback(this, eventType);
    }
}

void Widget::addRendererNode(RefPtr<Node> node)
{
    if (!node)
        return;
    // Later colour and opacity changes reach only nodes already in the list, so a new node must
    // first catch up with the current values.
    node->updateDisplayedOpacity(getDisplayedOpacity());
    node->updateDisplayedColor(getDisplayedColor());
    m_rendererNodes.push_back(std::move(node));
}

void Widget::removeRendererNode(Node* node)
{
    auto it = std::find_if(m_rendererNodes.begin(), m_rendererNodes.end(),
                           [node](const RefPtr<Node>& n) { return n.get() == node; });
    if (it != m_rendererNodes.end())
        m_rendererNodes.erase(it);
}

void Widget::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // The nodes are visited with the widget's own transform, so their positions are relative to
    // the widget.
    for (const RefPtr<Node>& node : m_rendererNodes)
        node->visit(renderer, nodeToWorld);
}

void Widget::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // The base call has to come first: it works out the displayed opacity that is then passed on
    // to the nodes.
    Node::updateDisplayedOpacity(parentOpacity);
    for (const RefPtr<Node>& node : m_rendererNodes)
        node->updateDisplayedOpacity(getDisplayedOpacity());
}

void Widget::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    for (const RefPtr<Node>& node : m_rendererNodes)
        node->updateDisplayedColor(getDisplayedColor());
}

} // namespace engine::ui
