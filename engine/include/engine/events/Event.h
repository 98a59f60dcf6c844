#pragma once

namespace engine {

class Node;

// Base of everything the event dispatcher delivers. Events are short-lived values built on the
// stack by whoever dispatches them; listeners get a pointer that is valid only during the call.
class Event {
public:
    enum class Type { Touch, Custom };

    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;

    Type getType() const { return m_type; }

    // Stops delivery to the listeners that have not had the event yet.
    void stopPropagation() { m_isStopped = true; }
    bool isStopped() const { return m_isStopped; }

    // The node of the listener being called (nullptr for a fixed-priority listener). Set by
    // the dispatcher before each call.
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* target) { m_currentTarget = target; }

private:
    Type m_type;
    bool m_isStopped = false;
    Node* m_currentTarget = nullptr;
};

} // namespace engine
