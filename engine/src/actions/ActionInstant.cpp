#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_isDone = false;
}

void ActionInstant::step(float)
{
    m_isDone = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const
{
    Action::reverse();
    return nullptr;
}

} // namespace engine
