/*
 * Default behaviour shared by actions: the target is held from startWithTarget until stop, update
 * does nothing, isDone is true at once, and reverse logs and gives nullptr.
 */
#include "engine/actions/Action.h"

#include "engine/core/Log.h"

namespace engine {

Action::~Action() = default;

Action* Action::reverse() const
{
    log("Action: reverse() asked of an action that has none (tag %d)", m_tag);
    return nullptr;
}

void Action::startWithTarget(Node* target)
{
    m_target = target;
}

void Action::stop()
{
    m_target = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const
{
    return true;
}

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    Action::reverse();
    return nullptr;
}

} // namespace engine
