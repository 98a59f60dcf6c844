/*
 * Combines finite actions: one after another (Sequence), side by side (Spawn), for a set number of
 * rounds (Repeat) or without end (RepeatForever). The first three turn the progress t back into
 * seconds and drive their children through update, not step; a child that reaches its end gets
 * update(1) and then stop. RepeatForever has no overall progress, so it steps its inner action
 * with the frame time instead. A child's update may run code that stops the composite and so
 * clears m_target, which is why the loops test it again after a child has run.
 */
#include "engine/actions/ActionComposite.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Children's end times are sums of float durations, compared with t × duration; allow for the
// rounding of both on long composites.
double tolerance(double duration)
{
    // Up to one second the slack is the plain epsilon; a 30 second composite gets 30 times as
    // much.
    return kActionTimeEpsilon * std::max(1.0, duration);
}

// Missing entries are dropped with a log line and the remaining actions still play in their order.
std::vector<RefPtr<FiniteTimeAction>> keepAll(const std::vector<FiniteTimeAction*>& actions, const char* owner)
{
    std::vector<RefPtr<FiniteTimeAction>> kept;
    kept.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action)
            kept.emplace_back(action);
        else
            log("%s: skipping a missing action", owner);
    }
    return kept;
}

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& actions)
{
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const auto& action : actions)
        copies.push_back(action->clone());
    return copies;
}

} // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createObject<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    m_actions = keepAll(actions, "Sequence");
    double end = 0.0;
    m_ends.clear();
    for (const auto& action : m_actions) {
        // Summed in double so that long lists gather little rounding. Durations 1, 2 and 0.5 give
        // the ends 1, 3 and 3.5.
        end += action->getDuration();
        m_ends.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

Sequence* Sequence::clone() const
{
    return create(clones(m_actions));
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        // One child without a reverse makes the whole sequence irreversible; a partial reverse
        // would end in the wrong state.
        FiniteTimeAction* action = (*it)->reverse();
        if (!action)
            return nullptr;
        reversed.push_back(action);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target)
{
    // No child starts here. Each starts when its turn comes in update, so that it reads the node
    // as the previous child left it; a MoveTo started now would take the wrong starting position.
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_isCurrentStarted = false;
}

void Sequence::stop()
{
    // Children before m_current were already stopped by update and later ones have not started, so
    // at most one needs stopping.
    if (m_isCurrentStarted && m_current < m_actions.size())
        m_actions[m_current]->stop();
    m_isCurrentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    const double now = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    const double slack = tolerance(m_duration);
    // One update may finish several children. With ends 1, 3 and 3.5, t = 0.5 means 1.75 seconds:
    // the first child is completed, then the second gets (1.75 - 1) / 2 = 0.375. A child of zero
    // length goes straight to update(1), since its end is the previous end, already passed.
    while (m_current < m_actions.size() && m_target) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_isCurrentStarted) {
            action->startWithTarget(m_target);
            m_isCurrentStarted = true;
        }
        const double end = m_ends[m_current];
        const double length = action->getDuration();
        if (t < 1.0f && now + slack < end) {
            action->update(static_cast<float>((now - (end - length)) / length));
            return;
        }
        action->update(1.0f);
        // The child's callback may have stopped this sequence; stop() has dealt with the child.
        if (!m_target)
            return;
        action->stop();
        m_isCurrentStarted = false;
        ++m_current;
    }
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createObject<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    m_actions = keepAll(actions, "Spawn");
    // The longest child sets the duration; shorter ones finish early and are left alone
    // afterwards.
    float longest = 0.0f;
    for (const auto& action : m_actions)
        longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const
{
    return create(clones(m_actions));
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : m_actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions)
        action->startWithTarget(target);
}

void Spawn::stop()
{
    // Finished children were already stopped by update. m_finished is sized in startWithTarget, so
    // both sizes bound the loop in case stop comes before a start.
    for (std::size_t i = 0; i < m_actions.size() && i < m_finished.size(); ++i)
        if (!m_finished[i])
            m_actions[i]->stop();
    // With all marked finished, a second stop reaches no child.
    m_finished.assign(m_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const double now = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    const double slack = tolerance(m_duration);
    for (std::size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i])
            continue;
        FiniteTimeAction* action = m_actions[i].get();
        const double length = action->getDuration();
        // With children of 1 and 4 seconds, t = 0.5 means 2 seconds: the first is completed and
        // the second gets 2 / 4 = 0.5.
        if (t < 1.0f && now + slack < length) {
            action->update(static_cast<float>(now / length));
            continue;
        }
        action->update(1.0f);
        // The flag of this child is still false here, so the stop that cleared m_target has
        // stopped the child too.
        if (!m_target)
            return;
        m_finished[i] = true;
        action->stop();
    }
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    return createObject<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times)
{
    if (!action) {
        log("Repeat: no action to repeat");
        return false;
    }
    m_inner = action;
    m_times = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const
{
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* reversed = m_inner->reverse();
    // The rounds are alike, so reversing the inner action and keeping the count reverses the
    // whole.
    return reversed ? create(reversed, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_isInnerStarted = false;
}

void Repeat::stop()
{
    if (m_isInnerStarted)
        m_inner->stop();
    m_isInnerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    const double now = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    const double slack = tolerance(m_duration);
    const double length = m_inner->getDuration();
    // An inner action of 2 seconds repeated 3 times lasts 6; a first update with t = 0.75 means
    // 4.5 seconds, so two rounds are completed and the third, starting at 4, gets 0.25. With zero
    // length all rounds run in one update, and with zero times none does.
    while (m_completed < m_times && m_target) {
        if (!m_isInnerStarted) {
            m_inner->startWithTarget(m_target);
            m_isInnerStarted = true;
        }
        const double start = length * m_completed;
        if (t < 1.0f && now + slack < start + length) {
            m_inner->update(static_cast<float>((now - start) / length));
            return;
        }
        m_inner->update(1.0f);
        if (!m_target)
            return;
        m_inner->stop();
        // Clearing the flag makes the next round start the inner action afresh, so a MoveBy
        // continues from where the last round left the node.
        m_isInnerStarted = false;
        ++m_completed;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createObject<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    m_inner = action;
    // Its own duration stays 0; the elapsed time is kept by the inner action.
    return initWithDuration(0.0f);
}

RepeatForever* RepeatForever::clone() const
{
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (m_inner->getTarget())
        m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    if (!m_target)
        return;
    m_inner->step(dt);
    // A long frame may finish several rounds; each next round gets the time left over, and
    // is stepped even when none is left so that what is due at its start happens now (as in a
    // Sequence or a Repeat).
    while (m_target && m_inner->isDone()) {
        // If a 1 second action has reached 2.3 seconds, 1.3 are left: the next round uses 1 of
        // them and the one after it gets 0.3. Read before stop and restart, because starting
        // resets the elapsed time.
        double overflow = std::max(0.0, m_inner->getElapsed() - m_inner->getDuration());
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // An action of zero length is done after every step and would loop here forever; leaving
        // now gives one round per frame.
        if (m_inner->getDuration() <= 0.0f)
            break;
        m_inner->step(static_cast<float>(overflow));
    }
}

} // namespace engine
