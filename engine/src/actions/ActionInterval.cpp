/*
 * Actions that change a node's position, scale, rotation, opacity or colour over a span of time.
 * step adds up the frame time, turns it into a progress t from 0 to 1 and calls update, which
 * writes the value for that t to the node; composites and eases call update directly with a t of
 * their own. Starting values are read from the node in startWithTarget, so one action object can
 * be started again from a new state. The To actions aim at a fixed value, the By actions at a
 * change from the starting one.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float seconds)
{
    // NaN would pass the comparison with 0, hence the separate test for finite values.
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
    // Keeps an action of zero duration from counting as done before its one step has applied it.
    m_hasStepped = false;
}

void ActionInterval::step(float dt)
{
    // A zero or negative dt adds no time, but it still counts as a step and updates the node.
    if (dt > 0.0f)
        m_elapsed += dt;
    m_hasStepped = true;
    float t = 1.0f;
    // With a duration of 2, 0.5 seconds elapsed gives t = 0.25. Within the epsilon of the end t
    // stays exactly 1, and a duration of 0 does not reach the division.
    if (m_elapsed + kActionTimeEpsilon < m_duration)
        t = static_cast<float>(m_elapsed / m_duration);
    update(t);
}

bool ActionInterval::isDone() const
{
    // The time test matches the one in step, so the action is done just when update has been given
    // 1.
    return m_hasStepped && m_elapsed + kActionTimeEpsilon >= m_duration;
}

ActionInterval* ActionInterval::reverse() const
{
    Action::reverse();
    return nullptr;
}

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    return createObject<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta)
{
    m_delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const
{
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const
{
    return create(m_duration, -m_delta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both start equal to the node's position, so the first update finds a shift only if something
    // moved the node in between.
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!m_target)
        return;
    // Whatever moved the node since our last update (another MoveBy, game code) is kept.
    Vec2 current = m_target->getPosition();
    // Moving by 100 from 0, the node is at 50 when t = 0.5. If other code pushes it to 60, the
    // start becomes 10, t = 0.6 gives 70 and the move ends at 110.
    m_start += current - m_previous;
    Vec2 next = m_start + m_delta * t;
    m_target->setPosition(next);
    m_previous = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return createObject<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    m_end = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const
{
    return create(m_duration, m_end);
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t)
{
    // The end position is set as it was given, free of interpolation rounding. Positions are
    // absolute, so a move made by other code meanwhile is overwritten.
    if (m_target)
        m_target->setPosition(t >= 1.0f ? m_end : lerp(m_start, m_end, t));
}

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return createObject<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return createObject<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const
{
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (!m_target)
        return;
    if (t >= 1.0f)
        m_target->setScale(m_endX, m_endY);
    else
        m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return createObject<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    return createObject<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float factorX, float factorY)
{
    // Kept apart from m_endX and m_endY, which each start overwrites with the final scale; clone
    // and reverse need the factors.
    m_factorX = factorX;
    m_factorY = factorY;
    return ScaleTo::init(duration, factorX, factorY);
}

ScaleBy* ScaleBy::clone() const
{
    return create(m_duration, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const
{
    if (m_factorX == 0.0f || m_factorY == 0.0f) {
        log("ScaleBy: a scale by 0 has no reverse");
        return nullptr;
    }
    // A scale by 2 is undone by a scale by 0.5.
    return create(m_duration, 1.0f / m_factorX, 1.0f / m_factorY);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Must follow the base call, which reads the current scale: from 1.5 a factor of 2 ends at 3.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

RotateTo* RotateTo::create(float duration, float degrees)
{
    return createObject<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees)
{
    m_end = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const
{
    return create(m_duration, m_end);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateTo::update(float t)
{
    // Follows the plain difference in degrees, not the shorter way round: from 350 to 10 it turns
    // back by 340.
    if (m_target)
        m_target->setRotation(t >= 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

RotateBy* RotateBy::create(float duration, float degrees)
{
    return createObject<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees)
{
    m_delta = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const
{
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const
{
    return create(m_duration, -m_delta);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t)
{
    // Measured from the rotation at the start, so unlike MoveBy it overwrites turns made by other
    // code while it runs.
    if (m_target)
        m_target->setRotation(m_start + m_delta * t);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    return createObject<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity)
{
    m_end = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const
{
    return create(m_duration, m_end);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!m_target)
        return;
    float value = m_start + (static_cast<float>(m_end) - m_start) * t;
    // Rounded to the nearest step: from 255 to 0, t = 0.25 gives 191.25 and so 191. The clamp
    // keeps a t outside 0 to 1 from wrapping round in the 8-bit cast.
    m_target->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration)
{
    // Fades from whatever opacity the node has at the start, which need not be 0.
    return createObject<FadeIn>(duration, std::uint8_t{255});
}

FadeIn* FadeIn::clone() const
{
    return create(m_duration);
}

FadeTo* FadeIn::reverse() const
{
    // Leads to opacity 0, not back to the opacity the node had before the fade in.
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration)
{
    return createObject<FadeOut>(duration, std::uint8_t{0});
}

FadeOut* FadeOut::clone() const
{
    return create(m_duration);
}

FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(m_duration);
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    return createObject<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return create(duration, Color3B(red, green, blue));
}

bool TintTo::init(float duration, const Color3B& color)
{
    m_end = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const
{
    return create(m_duration, m_end);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t)
{
    if (!m_target)
        return;
    // Each channel is blended on its own, rounded and clamped as in FadeTo: from 200 to 100, t =
    // 0.25 gives 175.
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        float value = from + (static_cast<float>(to) - from) * t;
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
    };
    m_target->setColor(
        Color3B(channel(m_start.r, m_end.r), channel(m_start.g, m_end.g), channel(m_start.b, m_end.b)));
}

DelayTime* DelayTime::create(float duration)
{
    return createObject<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const
{
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const
{
    // A pause is the same backwards, and returning one keeps a Sequence with pauses reversible.
    return create(m_duration);
}

// Nothing to write to the node: the duration alone holds back the next child of a Sequence.
void DelayTime::update(float) {}

} // namespace engine
