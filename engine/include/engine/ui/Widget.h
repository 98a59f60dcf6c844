#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

// The widgets (engine/ui) live in namespace engine::ui.
namespace engine::ui {

// Base of the touchable controls. A widget hears touches through its own one-by-one listener
// registered with scene-graph priority (front-most first) while touch is enabled; the listener
// swallows by default, so a claimed touch reaches nothing below. A touch is claimed when it
// goes down inside the widget's content rectangle (hit test in the widget's own space), the
// widget and every widget above it are enabled, it and every ancestor are visible, and every
// clipping container above it holds the point too.
//
// Touch events: Began on the claim, Moved for each move, then Ended when the touch lifts while
// still over the widget (followed by the click), or Canceled when it lifts elsewhere or the
// touch is cancelled. A widget inside a scroll view passes its touches on to it, so a drag that
// starts on a button scrolls the list and cancels the button's press.
//
// Callbacks are plain function objects kept by the widget (one of each kind; setting one
// replaces the old); `sender` is the widget. A callback may remove the widget from the tree.
// Main thread only.
class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using ClickCallback = std::function<void(Ref* sender)>;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    // Control-specific events (slider moved, list item selected ...) as the int value of the
    // control's own EventType; what layouts bind with callback type "event".
    using EventCallback = std::function<void(Ref* sender, int eventType)>;

    static Widget* create();
    bool init() override;

    Widget();
    ~Widget() override;

    // Off by default for the base; controls that react to touches turn it on in init.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A disabled widget claims no touch (the touch goes on to what lies below).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // Whether touches are also shown to the widgets above (scroll views use them). On by default.
    void setPropagateTouchEvents(bool propagate) { m_propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return m_propagateTouchEvents; }

    // Pressed look: set while a claimed touch is over the widget.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Whether a world point lies in the content rectangle (edges included), in own space.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping container above holds the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }
    // The name of the click or touch callback a layout wired to this widget ("" when none came
    // from one): keys that stand for a button (Escape for a close button) look for it.
    const std::string& getCallbackName() const { return m_callbackName; }
    void setCallbackName(std::string name) { m_callbackName = std::move(name); }
    // Runs what a tap on the widget runs: its touch callback (began, then ended) and its click
    // callback. False when it has neither.
    bool performTap();
    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    void setEventCallback(EventCallback callback) { m_eventCallback = std::move(callback); }

    // Where the current or last touch went down, moved and lifted, world points.
    const Vec2& getTouchBeganPosition() const { return m_touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_touchEndPosition; }

    // The touch handlers behind the listener; controls override them and call the base.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // A touch event of a widget below, shown to its ancestors (sender is that widget). The
    // base passes it on upwards; scroll views take over drags here.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Nearest ancestor that is a widget, or nullptr.
    Widget* getWidgetParent() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    // Hooks for the controls' looks.
    virtual void onPressStateChanged() {}
    virtual void onEnabledChanged() {}

    // Nodes that draw the widget itself (its images and texts): not children, so child
    // look-ups and counts see only the layout's nodes; drawn in the widget's space before
    // its children of z-order 0 and above, and given the widget's displayed opacity and
    // colour. The widget keeps them alive.
    void addRendererNode(RefPtr<Node> node);
    void removeRendererNode(Node* node);
    const std::vector<RefPtr<Node>>& getRendererNodes() const { return m_rendererNodes; }

    void emitTouchEvent(TouchEventType type);
    void emitClick();
    void emitEvent(int eventType);
    // Shows the event to the widget ancestors when propagation is on.
    void propagateTouchEvent(TouchEventType type, Touch* touch);

    // Every widget ancestor enabled and every ancestor visible.
    bool isAncestorsEnabledAndVisible() const;

private:
    void updateListener();

    RefPtr<EventListenerTouchOneByOne> m_listener;
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_swallowTouches = true;
    bool m_propagateTouchEvents = true;
    bool m_highlighted = false;
    Vec2 m_touchBeganPosition;
    Vec2 m_touchMovePosition;
    Vec2 m_touchEndPosition;
    ClickCallback m_clickCallback;
    std::string m_callbackName;
    TouchCallback m_touchCallback;
    EventCallback m_eventCallback;
    std::vector<RefPtr<Node>> m_rendererNodes;
};

} // namespace engine::ui
