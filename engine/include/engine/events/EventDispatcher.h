#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventTouch.h"
#include "engine/math/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Event;
class EventCustom;
class Node;

// Delivers touches and custom events to registered listeners. Owned by the Director
// (Director::getEventDispatcher()). Main thread only.
//
// Order of delivery: fixed-priority listeners below 0 (lowest value first), then scene-graph
// listeners front to back in drawing order (the node drawn last first: children by local
// z-order then arrival, a child with negative z before its parent), then fixed priorities above
// 0. Listeners of one node, or of one fixed priority, go in the order they were added.
//
// Touches reach only scene-graph listeners whose node is running and visible with all its
// ancestors in the running scene. Custom events reach every enabled listener of their name
// whose node is running, visible or not.
//
// Listeners may be added or removed, and nodes removed, from inside any callback: each dispatch
// works on a snapshot that keeps its listeners and their nodes alive; a listener removed
// meanwhile is skipped, one added meanwhile waits for the next event.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers the listener (retained) for the node (not retained). Fails with a log line for
    // a missing listener or node, a listener without its callbacks, or one already registered.
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority < 0 comes before the scene graph, > 0 after; 0 is refused.
    bool addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Shortcut: registers a fixed-priority (1) custom listener and returns it.
    EventListener* addCustomEventListener(const std::string& eventName, std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    // Listeners of the node, and of its whole subtree when recursive.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // Keeps a node's listeners registered but silent; the node calls these when it leaves and
    // enters the running tree.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // A disabled dispatcher delivers nothing.
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }

    // Delivers an event built by the caller (touch or custom).
    void dispatchEvent(Event& event);
    void dispatchTouchEvent(EventTouch& event);
    void dispatchCustomEvent(const std::string& eventName, const Variant& payload = {}, void* userData = nullptr);

    // Input side: the window (mouse press/drag/release as touch 0) and the headless runner
    // report a touch by id with its location in design points; the dispatcher keeps the Touch
    // from Began to Ended or Cancelled. A Began for an id still down cancels the old touch
    // first; a move or end of an id that is not down is logged and dropped.
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location);
    // Touches currently down (for tests and debugging).
    // The nodes whose touch listeners a touch would reach now, in delivery order (fixed-priority
    // listeners have no node and are left out), each once, with whether one of its enabled
    // listeners swallows touches. For input that goes by place but is not a touch (the wheel).
    struct TouchTarget {
        RefPtr<Node> node;
        bool swallows = false;
    };
    std::vector<TouchTarget> getTouchTargets() const;

    std::size_t getActiveTouchCount() const { return m_activeTouches.size(); }

    std::size_t getListenerCount() const { return m_listeners.size(); }

    // Everything back to a fresh dispatcher: no listeners, no touches down, enabled. For
    // Director::reset.
    void reset();

private:
    struct Entry {
        RefPtr<EventListener> listener;
        RefPtr<Node> node;
        std::uint64_t registration = 0;
    };

    bool registerListener(EventListener* listener, Node* node, int priority);
    void unregister(EventListener* listener);
    void setPausedForTarget(Node* node, bool recursive, bool paused);
    // Snapshot of the listeners of one type (and event name, for custom) in delivery order.
    // forTouch leaves out nodes that are hidden, not running or not in the running scene.
    std::vector<Entry> collectListeners(EventListener::Type type, const std::string* eventName, bool forTouch) const;
    static bool isStillDeliverable(const Entry& entry);
    void dispatchCustom(EventCustom& event);
    void releaseClaims(int touchId);

    std::vector<RefPtr<EventListener>> m_listeners;
    std::map<int, RefPtr<Touch>> m_activeTouches;
    std::uint64_t m_nextRegistration = 1;
    bool m_isEnabled = true;
};

} // namespace engine
