#include "engine/actions/ActionInterval.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        log("ActionInterval: bad duration %g; using 0", static_cast<double>(seconds));
        seconds = 0.0f;
    }
    m_duration = seconds;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_hasStepped = false;
}

void ActionInterval::step(float dt)
{
    if (dt > 0.0f)
        m_elapsed += dt;
    m_hasStepped = true;
    float t = 1.0f;
    if (m_elapsed + kActionTimeEpsilon < m_duration)
        t = static_cast<float>(m_elapsed / m_duration);
    update(t);
}

bool ActionInterval::isDone() const
{
    return m_hasStepped && m_elapsed + kActionTimeEpsilon >= m_duration;
}

ActionInterval* ActionInterval::reverse() const
{
    Action::reverse();
    return nullptr;
}

} // namespace engine
