#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs actions, grouped by target. It owns the running actions and retains each target while
// it has actions, so a node running an action stays alive until the action ends or is
// removed. Any call is safe from inside an action's callback (removal only marks until the
// end of the update). Main thread only; the director owns one.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target (startWithTarget now, first step on the next update).
    // `paused` applies when the target has no running actions yet.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    // The first action with that tag.
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by dt seconds; finished actions are stopped
    // and dropped.
    void update(float dt);

private:
    struct Element {
        RefPtr<Node> target;
        // A removed action leaves an empty slot until the end of the update.
        std::vector<RefPtr<Action>> actions;
        std::size_t liveActions = 0;
        bool paused = false;
        bool removed = false;
    };

    Element* find(const Node* target) const;
    void removeActionAt(Element& element, std::size_t index);
    void dropElementIfEmpty(Element& element);
    void compact();

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_byTarget;
    bool m_isUpdating = false;
    bool m_needsCompaction = false;
};

} // namespace engine
