/*
 * Runs actions on nodes. Each target has one element that holds its actions, found through a map
 * and stepped in the order of a list. While an update walks these lists by index, a removal only
 * empties slots and marks elements, and compact tidies up after the walk; at other times removals
 * erase at once. An element holds a reference to its target, so the map and list are put in order
 * before an element dies.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto found = m_byTarget.find(target);
    return found == m_byTarget.end() ? nullptr : found->second;
}

// The paused argument counts only when the target has no element yet. An existing element keeps
// its own state, so an action added to a paused target waits, whatever is passed here.
void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        log("ActionManager: ignoring an action without a target");
        return;
    }
    if (action->getTarget()) {
        log("ActionManager: action (tag %d) is already running; not started again", action->getTag());
        return;
    }
    Element* element = find(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        m_elements.push_back(std::move(created));
        m_byTarget.emplace(target, element);
    }
    element->actions.emplace_back(action);
    // The action is listed and counted before it starts, so a start that calls back into the
    // manager already finds it.
    ++element->liveActions;
    action->startWithTarget(target);
}

// The slot must hold an action, since it is counted down and stopped without a check. The local
// reference keeps the action alive through stop() once the slot is empty.
void ActionManager::removeActionAt(Element& element, std::size_t index)
{
    RefPtr<Action> action = std::move(element.actions[index]);
    --element.liveActions;
    action->stop();
    // During an update the empty slot stays, so later indices hold. If B leaves [A, B, C] while
    // update is at index 1, the list is [A, null, C] and index 2 is still C.
    if (m_isUpdating) {
        m_needsCompaction = true;
        return;
    }
    element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    dropElementIfEmpty(element);
}

void ActionManager::dropElementIfEmpty(Element& element)
{
    if (element.liveActions != 0)
        return;
    if (m_isUpdating) {
        m_needsCompaction = true;
        return;
    }
    auto mapped = m_byTarget.find(element.target.get());
    // The map may already point to a newer element for the same target; only an entry that leads
    // to this one is erased.
    if (mapped != m_byTarget.end() && mapped->second == &element)
        m_byTarget.erase(mapped);
    auto it = std::find_if(m_elements.begin(), m_elements.end(), [&](const auto& e) { return e.get() == &element; });
    // Released last: dropping the target may destroy it, and its destructor calls back in.
    std::unique_ptr<Element> dead = std::move(*it);
    m_elements.erase(it);
}

void ActionManager::removeAllActions()
{
    if (m_isUpdating) {
        // The keys are copied because each removal erases from the map being walked.
        std::vector<const Node*> targets;
        for (const auto& [target, element] : m_byTarget)
            targets.push_back(target);
        for (const Node* target : targets)
            removeAllActionsFromTarget(target);
        return;
    }
    // The lists are emptied before any stop() runs, so a stop() that calls back sees an empty
    // manager, and what it adds goes into fresh lists.
    auto elements = std::move(m_elements);
    m_elements.clear();
    m_byTarget.clear();
    for (auto& element : elements)
        for (auto& action : element->actions)
            if (action)
                action->stop();
    // `elements` dies here: each element releases its actions, then its target.
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    auto mapped = m_byTarget.find(target);
    if (mapped == m_byTarget.end())
        return;
    Element* element = mapped->second;
    // Unmapped before anything is stopped: an action added to this target from a stop() gets a new
    // element instead of joining the one being taken apart.
    m_byTarget.erase(mapped);
    // Tells a running update to skip this element, which stays in the list until compact.
    element->removed = true;
    if (m_isUpdating) {
        for (std::size_t i = 0; i < element->actions.size(); ++i)
            if (element->actions[i])
                removeActionAt(*element, i);
        return;
    }
    auto it = std::find_if(m_elements.begin(), m_elements.end(), [&](const auto& e) { return e.get() == element; });
    std::unique_ptr<Element> dead = std::move(*it);
    m_elements.erase(it);
    for (auto& action : dead->actions)
        if (action)
            action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    // The element is looked up through the action's own target, so an action that has none, or
    // whose target has no element, is left alone.
    Element* element = find(action->getTarget());
    if (!element)
        return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].get() == action) {
            removeActionAt(*element, i);
            return;
        }
    }
}

// Removes just the first match in the order of adding; other actions with the same tag keep
// running.
void ActionManager::removeActionByTag(int tag, const Node* target)
{
    Element* element = find(target);
    if (!element)
        return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeActionAt(*element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    // Collected first: each removal may compact the list when not updating.
    std::vector<Action*> matching;
    if (Element* element = find(target))
        for (const auto& action : element->actions)
            if (action && action->getTag() == tag)
                matching.push_back(action.get());
    for (Action* action : matching)
        removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (Element* element = find(target))
        for (const auto& action : element->actions)
            if (action && action->getTag() == tag)
                return action.get();
    return nullptr;
}

// Reads the counter and not the list's size, which may include emptied slots during an update.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Element* element = find(target);
    return element ? element->liveActions : 0;
}

// Has no effect on a target without an element, and nothing is remembered for actions added later.
void ActionManager::pauseTarget(const Node* target)
{
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(const Node* target)
{
    if (Element* element = find(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    if (m_isUpdating) {
        log("ActionManager: update called from inside an action; ignored");
        return;
    }
    m_isUpdating = true;
    // Targets and actions added during this update take their first step on the next one.
    const std::size_t elementCount = m_elements.size();
    // Walks by index because an action may add targets and make the vector reallocate. The
    // elements themselves stay put, as none is destroyed before compact.
    for (std::size_t i = 0; i < elementCount; ++i) {
        Element* element = m_elements[i].get();
        if (element->removed || element->paused)
            continue;
        RefPtr<Node> keepTarget = element->target;
        const std::size_t actionCount = element->actions.size();
        for (std::size_t j = 0; j < actionCount; ++j) {
            // Checked again before each action, since the previous step may have removed or paused
            // the whole target.
            if (element->removed || element->paused)
                break;
            // The step may remove this very action and empty its slot; this reference keeps it
            // alive until the check below.
            RefPtr<Action> action = element->actions[j];
            if (!action)
                continue;
            action->step(dt);
            // An action that removed itself has already been stopped and counted down, and its
            // slot no longer matches, so this is not done twice.
            if (element->actions[j].get() == action.get() && action->isDone())
                removeActionAt(*element, j);
        }
    }
    m_isUpdating = false;
    if (m_needsCompaction)
        compact();
}

// Must run after m_isUpdating is cleared, because it shifts the indices that update relies on.
void ActionManager::compact()
{
    m_needsCompaction = false;
    std::vector<std::unique_ptr<Element>> dead;
    for (auto& element : m_elements) {
        // An element that was emptied and then given a new action in the same update has a live
        // count again, so it stays and only loses its empty slots.
        if (!element->removed && element->liveActions != 0) {
            std::erase_if(element->actions, [](const RefPtr<Action>& a) { return !a; });
            continue;
        }
        auto mapped = m_byTarget.find(element->target.get());
        if (mapped != m_byTarget.end() && mapped->second == element.get())
            m_byTarget.erase(mapped);
        dead.push_back(std::move(element));
    }
    std::erase(m_elements, nullptr);
    // `dead` goes last, once the lists are consistent (see dropElementIfEmpty).
}

} // namespace engine
