#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {

class EventDispatcher;
class Node;

// Base of the listeners the event dispatcher calls. A listener is registered once, either with
// a node (scene-graph priority: it follows the node's drawing order, is paused while the node
// is not running and is removed when the node is cleaned up) or with a fixed priority. The
// dispatcher keeps a registered listener alive; the node is not retained. Main thread only.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Custom };

    Type getType() const { return m_type; }

    // A disabled listener stays registered but gets nothing.
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }

    // Paused with its node (the node left the running tree, or was paused); see
    // EventDispatcher::pauseEventListenersForTarget.
    bool isPaused() const { return m_isPaused; }

    bool isRegistered() const { return m_isRegistered; }
    // The node of a scene-graph listener (nullptr for fixed priority or when not registered).
    Node* getSceneGraphNode() const { return m_node; }
    // 0 for a scene-graph listener.
    int getFixedPriority() const { return m_fixedPriority; }

    // Whether the listener has what it needs to be registered (its callbacks).
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;

    Type m_type;
    bool m_isEnabled = true;
    bool m_isPaused = false;
    bool m_isRegistered = false;
    // Changes with every registration, so that a dispatch already under way can tell a
    // listener removed and added again from the one it took its snapshot of.
    std::uint64_t m_registration = 0;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
};

} // namespace engine
