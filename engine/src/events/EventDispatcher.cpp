/*
 * Delivers touch and custom events to listeners in order: negative fixed priorities, the scene
 * graph from front to back, then positive priorities. Each dispatch walks a snapshot made by
 * collectListeners and checks every entry again just before use, because callbacks may add, remove
 * or pause listeners. dispatchTouch turns raw input into touch events and keeps the touches that
 * are down by id. A listener that accepts a began claims that id, and the claim decides who hears
 * of its moves and its end.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/core/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

using ListenersByNode = std::unordered_map<Node*, std::vector<EventListener*>>;

// Appends the nodes of `byNode` found under `node` in drawing order (back to front), taking
// each off the map. Hidden subtrees are left out when only shown nodes count.
void appendInDrawOrder(Node* node, ListenersByNode& byNode, bool shownOnly, std::vector<Node*>& out)
{
    if (shownOnly && !node->isVisible())
        return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    // Children with a negative z-order are drawn behind the node itself and the others in front of
    // it, hence one loop on each side.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        appendInDrawOrder(children[i].get(), byNode, shownOnly, out);
    // The map is only read here; collectListeners still needs the listener lists and erases the
    // entries itself.
    if (auto it = byNode.find(node); it != byNode.end())
        out.push_back(node);
    for (; i < children.size(); ++i)
        appendInDrawOrder(children[i].get(), byNode, shownOnly, out);
}

// Visible with every ancestor, and part of the scene on screen.
bool isShownInRunningScene(const Node* node)
{
    const Node* top = node;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
        top = n;
    }
    // A node outside the scene on screen climbs to some other root and fails here.
    return top == Director::getInstance().getRunningScene();
}

const char* touchCodeName(EventTouch::EventCode code)
{
    switch (code) {
    case EventTouch::EventCode::Began: return "began";
    case EventTouch::EventCode::Moved: return "moved";
    case EventTouch::EventCode::Ended: return "ended";
    case EventTouch::EventCode::Cancelled: return "cancelled";
    }
    return "?";
}

} // namespace

EventDispatcher::~EventDispatcher()
{
    reset();
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!node) {
        log("EventDispatcher: scene-graph listener added without a node; ignored");
        return false;
    }
    return registerListener(listener, node, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 belongs to the scene graph; listener not added");
        return false;
    }
    return registerListener(listener, nullptr, priority);
}

// Priority 1 places the callback after the scene graph, and after earlier listeners of the same
// priority. Returns null when the listener cannot be made or is refused.
EventListener* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                       std::function<void(EventCustom*)> callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener || !addEventListenerWithFixedPriority(listener, 1))
        return nullptr;
    return listener;
}

// Both ways of adding a listener end here. A refused listener is left unchanged.
bool EventDispatcher::registerListener(EventListener* listener, Node* node, int priority)
{
    if (!listener) {
        log("EventDispatcher: no listener to add");
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener without its callbacks (or event name); not added");
        return false;
    }
    if (listener->m_isRegistered) {
        log("EventDispatcher: listener already registered; not added twice");
        return false;
    }
    listener->m_isRegistered = true;
    listener->m_registration = m_nextRegistration++;
    listener->m_node = node;
    listener->m_fixedPriority = priority;
    // Listeners on a node that is not running yet start paused and get nothing until they are
    // resumed.
    listener->m_isPaused = node && !node->isRunning();
    // The list holds a reference from here until the listener is removed.
    m_listeners.emplace_back(listener);
    return true;
}

// Resets the listener so that it can be added again, but leaves m_listeners to the caller. Claimed
// touch ids go as well, or a listener added again would get moves of a touch it accepted in its
// earlier registration.
void EventDispatcher::unregister(EventListener* listener)
{
    listener->m_isRegistered = false;
    listener->m_node = nullptr;
    listener->m_fixedPriority = 0;
    listener->m_isPaused = false;
    if (listener->m_type == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimedTouchIds.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->m_isRegistered)
        return;
    // Kept until the list is consistent: releasing the last reference may destroy nodes
    // captured by the callbacks, and their destructors come back here.
    RefPtr<EventListener> keep = listener;
    unregister(listener);
    std::erase_if(m_listeners, [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node)
        return;
    if (!m_listeners.empty()) {
        // Keeps the listeners alive until the list is whole again: destroying one inside erase_if
        // could lead back into the list while it is being changed.
        std::vector<RefPtr<EventListener>> removed;
        std::erase_if(m_listeners, [&](const RefPtr<EventListener>& l) {
            if (l->m_node != node)
                return false;
            removed.push_back(l);
            return true;
        });
        for (auto& listener : removed)
            unregister(listener.get());
    }
    if (recursive)
        for (const auto& child : node->getChildren())
            removeEventListenersForTarget(child.get(), true);
}

// Goes by event name alone, whatever node or priority a listener was added with.
void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    std::vector<RefPtr<EventListener>> removed;
    std::erase_if(m_listeners, [&](const RefPtr<EventListener>& l) {
        if (l->m_type != EventListener::Type::Custom ||
            static_cast<const EventListenerCustom*>(l.get())->m_eventName != eventName)
            return false;
        removed.push_back(l);
        return true;
    });
    for (auto& listener : removed)
        unregister(listener.get());
}

void EventDispatcher::removeAllEventListeners()
{
    // Taken out first, so that anything run while these are unregistered and released finds an
    // empty list.
    std::vector<RefPtr<EventListener>> removed = std::move(m_listeners);
    m_listeners.clear();
    for (auto& listener : removed)
        unregister(listener.get());
}

void EventDispatcher::reset()
{
    removeAllEventListeners();
    // Touches still down are dropped without a cancel, as no listener is left to hear it.
    m_activeTouches.clear();
    m_isEnabled = true;
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive)
{
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive)
{
    setPausedForTarget(node, recursive, false);
}

// Reaches only listeners registered now; one added later takes its state from whether its node is
// running.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused)
{
    if (!node)
        return;
    for (auto& listener : m_listeners)
        if (listener->m_node == node)
            listener->m_isPaused = paused;
    if (recursive)
        for (const auto& child : node->getChildren())
            setPausedForTarget(child.get(), true, paused);
}

// Builds the delivery order once per dispatch. Listeners with priorities 5, -1 and 2 and one on a
// shown node come out as -1, the node's, 2, 5. A null eventName means no filter by name, and
// forTouch leaves out hidden subtrees and nodes outside the running scene.
std::vector<EventDispatcher::Entry> EventDispatcher::collectListeners(EventListener::Type type,
                                                                       const std::string* eventName,
                                                                       bool forTouch) const
{
    std::vector<EventListener*> before;
    std::vector<EventListener*> after;
    ListenersByNode byNode;
    for (const auto& listener : m_listeners) {
        if (listener->m_type != type)
            continue;
        // The cast relies on callers passing a name only together with the Custom type.
        if (eventName && static_cast<const EventListenerCustom*>(listener.get())->m_eventName != *eventName)
            continue;
        if (listener->m_node)
            byNode[listener->m_node].push_back(listener.get());
        else if (listener->m_fixedPriority < 0)
            before.push_back(listener.get());
        else
            after.push_back(listener.get());
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) { return a->m_fixedPriority < b->m_fixedPriority; };
    // A stable sort keeps listeners of equal priority in the order they were added.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    std::vector<Entry> entries;
    auto add = [&entries](EventListener* listener) {
        entries.push_back({listener, listener->m_node, listener->m_registration});
    };
    for (EventListener* listener : before)
        add(listener);
    if (!byNode.empty()) {
        std::vector<Node*> drawOrder;
        if (Scene* scene = Director::getInstance().getRunningScene())
            appendInDrawOrder(scene, byNode, forTouch, drawOrder);
        // What is drawn last lies on top, so walking backwards reaches the frontmost node first.
        for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
            auto found = byNode.find(*it);
            for (EventListener* listener : found->second)
                add(listener);
            // Erased so that the map ends up holding just the nodes this walk did not reach.
            byNode.erase(found);
        }
        // Custom events also reach running nodes outside the scene on screen (a scene on its
        // way out during a transition), after those in it.
        if (!forTouch && !byNode.empty())
            for (const auto& listener : m_listeners)
                if (listener->m_node && byNode.contains(listener->m_node) && listener->m_type == type &&
                    (!eventName || static_cast<const EventListenerCustom*>(listener.get())->m_eventName == *eventName))
                    add(listener.get());
    }
    for (EventListener* listener : after)
        add(listener);
    return entries;
}

// Lists the nodes whose listeners would be offered a touch, front to back, without looking at its
// position. Listeners with a fixed priority have no node and are left out.
std::vector<EventDispatcher::TouchTarget> EventDispatcher::getTouchTargets() const
{
    std::vector<TouchTarget> targets;
    if (!m_isEnabled)
        return targets;
    for (const Entry& entry : collectListeners(EventListener::Type::TouchOneByOne, nullptr, true)) {
        if (!entry.node || !isStillDeliverable(entry))
            continue;
        const bool swallows = static_cast<const EventListenerTouchOneByOne*>(entry.listener.get())->isSwallowTouches();
        // Listeners of one node stand next to each other in the snapshot, so comparing with the
        // last target is enough to merge them. One that swallows marks the whole node.
        if (!targets.empty() && targets.back().node == entry.node)
            targets.back().swallows = targets.back().swallows || swallows;
        else
            targets.push_back({entry.node, swallows});
    }
    return targets;
}

bool EventDispatcher::isStillDeliverable(const Entry& entry)
{
    const EventListener& listener = *entry.listener;
    // A listener registered as number 7, removed and added again as 12 no longer matches an entry
    // made with 7, so a dispatch already under way skips it.
    if (!listener.m_isRegistered || listener.m_registration != entry.registration)
        return false;
    if (!listener.m_isEnabled || listener.m_isPaused)
        return false;
    // Listeners without a node have nothing that could stop running.
    return !entry.node || entry.node->isRunning();
}

void EventDispatcher::dispatchEvent(Event& event)
{
    switch (event.getType()) {
    case Event::Type::Touch:
        dispatchTouchEvent(static_cast<EventTouch&>(event));
        break;
    case Event::Type::Custom:
        dispatchCustom(static_cast<EventCustom&>(event));
        break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, const Variant& payload, void* userData)
{
    // The event lives on the stack for this one call, so a listener must not keep the pointer.
    EventCustom event(eventName, payload, userData);
    dispatchCustom(event);
}

void EventDispatcher::dispatchCustom(EventCustom& event)
{
    if (!m_isEnabled)
        return;
    // Listeners added by a callback are not in this snapshot and first hear the next event.
    std::vector<Entry> entries = collectListeners(EventListener::Type::Custom, &event.getEventName(), false);
    for (const Entry& entry : entries) {
        if (event.isStopped())
            break;
        if (!isStillDeliverable(entry))
            continue;
        // A copy: the callback may replace or drop the listener's own function.
        auto callback = static_cast<EventListenerCustom*>(entry.listener.get())->m_callback;
        if (!callback)
            continue;
        event.setCurrentTarget(entry.node.get());
        callback(&event);
    }
    // The caller's event may outlive the dispatch and should not go on pointing at a node.
    event.setCurrentTarget(nullptr);
}

void EventDispatcher::releaseClaims(int touchId)
{
    // Goes over the full list, not a snapshot, so paused listeners and those on hidden nodes lose
    // their claims too.
    for (auto& listener : m_listeners)
        if (listener->m_type == EventListener::Type::TouchOneByOne)
            std::erase(static_cast<EventListenerTouchOneByOne*>(listener.get())->m_claimedTouchIds, touchId);
}

// Offers a began down the snapshot until a swallowing listener accepts it; the later codes reach
// only listeners that claimed the id. With a swallowing button in front of a background, an
// accepted press leaves the background without a claim, so it hears of no move or end either.
void EventDispatcher::dispatchTouchEvent(EventTouch& event)
{
    const EventTouch::EventCode code = event.getEventCode();
    const bool isBegan = code == EventTouch::EventCode::Began;
    const bool isFinal = code == EventTouch::EventCode::Ended || code == EventTouch::EventCode::Cancelled;

    if (m_isEnabled && !event.getTouches().empty()) {
        std::vector<Entry> entries = collectListeners(EventListener::Type::TouchOneByOne, nullptr, true);
        for (const RefPtr<Touch>& touch : event.getTouches()) {
            if (!touch)
                continue;
            const int id = touch->getId();
            // A new touch with a reused id (the mouse is always 0) owes nothing to old claims.
            if (isBegan)
                releaseClaims(id);
            for (const Entry& entry : entries) {
                if (event.isStopped())
                    break;
                if (!isStillDeliverable(entry))
                    continue;
                // The snapshot already left hidden nodes out, but an earlier callback may have
                // hidden this one since or moved it out of the scene.
                if (entry.node && !isShownInRunningScene(entry.node.get()))
                    continue;
                auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.listener.get());
                event.setCurrentTarget(entry.node.get());
                if (isBegan) {
                    // A copy, since the callback may replace the very function that is running.
                    auto began = listener->onTouchBegan;
                    if (!began || !began(touch.get(), &event))
                        continue;
                    // The callback may have removed its own listener: the claim then lapses,
                    // but a swallowing listener still meant to keep the touch to itself.
                    if (listener->m_isRegistered && listener->m_registration == entry.registration &&
                        !listener->hasClaimed(id))
                        listener->m_claimedTouchIds.push_back(id);
                    // Ends the round for this touch only; the next touch of the event starts again
                    // at the first listener.
                    if (listener->m_swallowTouches)
                        break;
                    continue;
                }
                // Swallowing plays no part after the began: here the claim alone decides.
                if (!listener->hasClaimed(id))
                    continue;
                std::function<void(Touch*, Event*)> callback;
                switch (code) {
                case EventTouch::EventCode::Moved: callback = listener->onTouchMoved; break;
                case EventTouch::EventCode::Ended: callback = listener->onTouchEnded; break;
                case EventTouch::EventCode::Cancelled: callback = listener->onTouchCancelled; break;
                case EventTouch::EventCode::Began: break;
                }
                if (callback)
                    callback(touch.get(), &event);
            }
            event.setCurrentTarget(nullptr);
        }
    }
    // Claims end with the touch even when nobody was told (dispatcher disabled, claimer hidden).
    if (isFinal)
        for (const RefPtr<Touch>& touch : event.getTouches())
            if (touch)
                releaseClaims(touch->getId());
}

// m_activeTouches holds at most one touch per id, from its began until it ends or is cancelled.
// Any other code for an id that is not down is logged and dropped.
void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location)
{
    if (!std::isfinite(location.x) || !std::isfinite(location.y)) {
        log("EventDispatcher: touch %d %s at a non-finite location; dropped", id, touchCodeName(code));
        return;
    }
    auto it = m_activeTouches.find(id);
    if (code == EventTouch::EventCode::Began) {
        if (it != m_activeTouches.end()) {
            log("EventDispatcher: touch %d began while already down; cancelling the old one", id);
            // Held here and taken off the map before the cancel goes out, so callbacks find the
            // old touch already gone while its object still exists.
            RefPtr<Touch> old = it->second;
            m_activeTouches.erase(it);
            EventTouch cancel(EventTouch::EventCode::Cancelled, {old});
            dispatchTouchEvent(cancel);
        }
        RefPtr<Touch> touch = Touch::create(id, location);
        // Stored before the dispatch, so that a callback which moves or ends this touch finds it.
        m_activeTouches[id] = touch;
        EventTouch event(code, {touch});
        dispatchTouchEvent(event);
        return;
    }
    if (it == m_activeTouches.end()) {
        log("EventDispatcher: touch %d %s but it is not down; dropped", id, touchCodeName(code));
        return;
    }
    RefPtr<Touch> touch = it->second;
    // An ended or cancelled touch leaves the map before its callbacks run, which lets one of them
    // begin a new touch with the same id; the reference above keeps the object alive for the
    // event.
    if (code != EventTouch::EventCode::Moved)
        m_activeTouches.erase(it);
    touch->moveTo(location);
    EventTouch event(code, {touch});
    dispatchTouchEvent(event);
}

} // namespace engine
