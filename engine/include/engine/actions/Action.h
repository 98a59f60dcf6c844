#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. Run one with Node::runAction; the action manager
// then steps it every frame until it is done. Actions are made with create() factories
// (autoreleased) and may be reused after they finish: startWithTarget restarts them.
// Main thread only.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    Action() = default;
    ~Action() override;

    // A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    // The action that undoes this one (autoreleased), or nullptr with a log line where there
    // is no meaningful reverse (absolute "to" actions).
    virtual Action* reverse() const;

    // Binds the action to its target and resets its progress.
    virtual void startWithTarget(Node* target);
    // Unbinds the action; called when it finishes or is removed.
    virtual void stop();
    // Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // Applies progress t, 0 at the start and 1 at the end.
    virtual void update(float t);
    virtual bool isDone() const;

    // The node the action runs on, between startWithTarget and stop; kept alive by the action
    // manager meanwhile.
    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;

private:
    int m_tag = kInvalidTag;
};

// An action with a duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0.0f;
};

// Frame times add up in floats; an action of 1 s stepped sixty times by 1/60 s must end on the
// sixtieth step.
constexpr double kActionTimeEpsilon = 1e-6;

} // namespace engine
