/*
 * Actions that do their work in a single update: calling a function, showing, hiding, placing or
 * removing the node. Stepped directly, they are done after one step; inside a Sequence, Spawn or
 * Repeat the composite calls update(1) itself and step is not involved.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_isDone = false;
}

void ActionInstant::step(float)
{
    // Set before update, because the update may run code that restarts this action; setting it
    // afterwards would mark the new run as done.
    m_isDone = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const
{
    Action::reverse();
    return nullptr;
}

CallFunc* CallFunc::create(std::function<void()> function)
{
    return createObject<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const
{
    // The function object is copied, so the clone has its own copy of whatever was captured by
    // value.
    return create(m_function);
}

CallFunc* CallFunc::reverse() const
{
    // A call cannot be undone, so the reverse makes the same call again; this also keeps a
    // Sequence containing it reversible.
    return clone();
}

void CallFunc::update(float)
{
    if (!m_function)
        return;
    // The call may stop this action and drop the last reference to it.
    RefPtr<CallFunc> keep(this);
    m_function();
}

Show* Show::create()
{
    return createObject<Show>();
}

Show* Show::clone() const
{
    return create();
}

ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float)
{
    if (m_target)
        m_target->setVisible(true);
}

Hide* Hide::create()
{
    return createObject<Hide>();
}

Hide* Hide::clone() const
{
    return create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float)
{
    if (m_target)
        m_target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    return createObject<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup)
{
    m_cleanup = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(m_cleanup);
}

RemoveSelf* RemoveSelf::reverse() const
{
    // The reverse removes as well: in a reversed Sequence, a removal that came last comes first.
    return clone();
}

void RemoveSelf::update(float)
{
    if (!m_target)
        return;
    // Removal with cleanup stops this very action; both stay alive until we return.
    RefPtr<RemoveSelf> keep(this);
    RefPtr<Node> target(m_target);
    // The local reference is used because stopping the action clears m_target during the removal.
    target->removeFromParentAndCleanup(m_cleanup);
}

Place* Place::create(const Vec2& position)
{
    return createObject<Place>(position);
}

bool Place::init(const Vec2& position)
{
    m_position = position;
    return true;
}

Place* Place::clone() const
{
    return create(m_position);
}

void Place::update(float)
{
    if (m_target)
        m_target->setPosition(m_position);
}

} // namespace engine
