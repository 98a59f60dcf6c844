#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action that does its work in one go on its first step (update(1)) and is then done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_isDone; }

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

private:
    bool m_isDone = false;
};

} // namespace engine
