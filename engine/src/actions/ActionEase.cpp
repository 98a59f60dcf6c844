/*
 * Changes the pace of an inner interval action without changing its length. The wrapper keeps the
 * time: its step yields a linear t, and update hands the curve's value ease(t) to the inner
 * action's update. The inner action's own step is not used, so its elapsed time stays at 0, but it
 * is started and stopped together with the wrapper. Each subclass supplies a curve and names the
 * one that its reverse plays on.
 */
#include "engine/actions/ActionEase.h"

#include "engine/core/Log.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

bool ActionEase::init(ActionInterval* inner)
{
    if (!inner) {
        log("ActionEase: no action to ease");
        return false;
    }
    m_inner = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    // The inner action may have been stopped already, so it is stopped only while it still has a
    // target.
    if (m_inner->getTarget())
        m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The end is passed as exactly 1 and not through the curve: a rounded result just below 1
    // would keep the inner action from setting its exact end values.
    m_inner->update(t >= 1.0f ? 1.0f : ease(t));
}

// Reversing an eased action plays the reversed action on the mirrored curve.
EaseSineIn* EaseSineIn::create(ActionInterval* inner)
{
    return createObject<EaseSineIn>(inner);
}

EaseSineIn* EaseSineIn::clone() const
{
    return create(m_inner->clone());
}

ActionEase* EaseSineIn::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? EaseSineOut::create(reversed) : nullptr;
}

float EaseSineIn::ease(float t) const
{
    // Starts slowly: t = 0.5 gives 1 - cos(45 degrees), about 0.29.
    return 1.0f - std::cos(t * kPi / 2.0f);
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner)
{
    return createObject<EaseSineOut>(inner);
}

EaseSineOut* EaseSineOut::clone() const
{
    return create(m_inner->clone());
}

ActionEase* EaseSineOut::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? EaseSineIn::create(reversed) : nullptr;
}

float EaseSineOut::ease(float t) const
{
    // Starts fast: t = 0.5 gives about 0.71, which is 1 minus the value of the sine-in curve at 1
    // - t.
    return std::sin(t * kPi / 2.0f);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner)
{
    return createObject<EaseSineInOut>(inner);
}

EaseSineInOut* EaseSineInOut::clone() const
{
    return create(m_inner->clone());
}

ActionEase* EaseSineInOut::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    // The curve is its own mirror image, so the reverse keeps the same easing.
    return reversed ? EaseSineInOut::create(reversed) : nullptr;
}

float EaseSineInOut::ease(float t) const
{
    // Slow at both ends: t = 0.25 gives about 0.15, 0.5 gives 0.5 and 0.75 gives about 0.85.
    return 0.5f * (1.0f - std::cos(t * kPi));
}

EaseCubicIn* EaseCubicIn::create(ActionInterval* inner)
{
    return createObject<EaseCubicIn>(inner);
}

EaseCubicIn* EaseCubicIn::clone() const
{
    return create(m_inner->clone());
}

ActionEase* EaseCubicIn::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? EaseCubicOut::create(reversed) : nullptr;
}

float EaseCubicIn::ease(float t) const
{
    return t * t * t;
}

EaseCubicOut* EaseCubicOut::create(ActionInterval* inner)
{
    return createObject<EaseCubicOut>(inner);
}

EaseCubicOut* EaseCubicOut::clone() const
{
    return create(m_inner->clone());
}

ActionEase* EaseCubicOut::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? EaseCubicIn::create(reversed) : nullptr;
}

float EaseCubicOut::ease(float t) const
{
    // u runs from -1 to 0, so its cube is negative until the end: t = 0.5 gives -0.125 + 1 =
    // 0.875.
    float u = t - 1.0f;
    return u * u * u + 1.0f;
}

bool EaseRateAction::init(ActionInterval* inner, float rate)
{
    // EaseOut divides by the rate, so 0 cannot be allowed; the fallback of 1 makes the motion
    // linear.
    if (!std::isfinite(rate) || rate <= 0.0f) {
        log("EaseRateAction: bad rate %g; using 1", static_cast<double>(rate));
        rate = 1.0f;
    }
    m_rate = rate;
    return ActionEase::init(inner);
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate)
{
    return createObject<EaseIn>(inner, rate);
}

EaseIn* EaseIn::clone() const
{
    return create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseIn::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    // At the same rate the two curves undo each other: with rate 2, EaseIn takes 0.5 to 0.25 and
    // EaseOut takes 0.25 back to 0.5.
    return reversed ? EaseOut::create(reversed, m_rate) : nullptr;
}

float EaseIn::ease(float t) const
{
    return std::pow(t, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate)
{
    return createObject<EaseOut>(inner, rate);
}

EaseOut* EaseOut::clone() const
{
    return create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseOut::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? EaseIn::create(reversed, m_rate) : nullptr;
}

float EaseOut::ease(float t) const
{
    return std::pow(t, 1.0f / m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate)
{
    return createObject<EaseInOut>(inner, rate);
}

EaseInOut* EaseInOut::clone() const
{
    return create(m_inner->clone(), m_rate);
}

EaseRateAction* EaseInOut::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? EaseInOut::create(reversed, m_rate) : nullptr;
}

float EaseInOut::ease(float t) const
{
    // Each half of the time runs its own power curve over half of the way, and they meet at 0.5.
    // With rate 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    float doubled = t * 2.0f;
    if (doubled < 1.0f)
        return 0.5f * std::pow(doubled, m_rate);
    return 1.0f - 0.5f * std::pow(2.0f - doubled, m_rate);
}

} // namespace engine
