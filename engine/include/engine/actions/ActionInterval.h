#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action that runs over its duration. Elapsed time counts from the first step (the dt of
// that step included), so an action of duration d is done after steps totalling d, and a zero
// duration finishes on its first step. Subclasses implement update(t) and clone().
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    // Seconds stepped since the start.
    double getElapsed() const { return m_elapsed; }

protected:
    double m_elapsed = 0.0;
    bool m_hasStepped = false;
};

} // namespace engine
