#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

class Node;

// Behaviour attached to a node by name. The node owns its components; a component's update
// runs every frame while its owner is running (paused with it). Main thread only.
class Component : public Ref {
public:
    static Component* create();
    virtual bool init();

    Component() = default;
    ~Component() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // Non-owning back pointer, set while attached; the owner keeps the component alive.
    Node* getOwner() const { return m_owner; }

    // Called when the component is attached to / detached from its owner (not when the owner
    // is destroyed with it still attached).
    virtual void onAdd();
    virtual void onRemove();
    // Seconds since the previous frame.
    virtual void update(float dt);

private:
    friend class Node;
    std::string m_name;
    Node* m_owner = nullptr;
};

} // namespace engine
