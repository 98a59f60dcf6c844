/*
 * Shapes the progress between two keyframes and turns ease names into enum values. The parser
 * stores the ease in a keyframe through parseTimelineEase, and applyTimelineEase later maps a
 * linear t to the eased one. No state is kept.
 */
#include "engine/layout/TimelineData.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The usual overshoot of the "back" curves (about 10 %).
constexpr float kBackOvershoot = 1.70158f;

// Matching is exact and case-sensitive. An ease missing here can't be chosen by name, even if the
// switch below handles it.
constexpr std::pair<std::string_view, TimelineEase> kEaseNames[] = {
    {"linear", TimelineEase::Linear},       {"constant", TimelineEase::Constant},
    {"sineIn", TimelineEase::SineIn},       {"sineOut", TimelineEase::SineOut},
    {"sineInOut", TimelineEase::SineInOut}, {"quadIn", TimelineEase::QuadIn},
    {"quadOut", TimelineEase::QuadOut},     {"quadInOut", TimelineEase::QuadInOut},
    {"cubicIn", TimelineEase::CubicIn},     {"cubicOut", TimelineEase::CubicOut},
    {"cubicInOut", TimelineEase::CubicInOut}, {"backIn", TimelineEase::BackIn},
    {"backOut", TimelineEase::BackOut},     {"backInOut", TimelineEase::BackInOut},
};

} // namespace

float applyTimelineEase(TimelineEase ease, float t)
{
    // Both ends are pinned before the switch, so Constant holds 0 until t reaches 1 and then jumps
    // to 1.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case TimelineEase::Linear:
        return t;
    case TimelineEase::Constant:
        return 0.0f;
    case TimelineEase::SineIn:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case TimelineEase::SineOut:
        return std::sin(t * kPi / 2.0f);
    case TimelineEase::SineInOut:
        return (1.0f - std::cos(t * kPi)) / 2.0f;
    case TimelineEase::QuadIn:
        return t * t;
    case TimelineEase::QuadOut:
        return t * (2.0f - t);
    case TimelineEase::QuadInOut:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case TimelineEase::CubicIn:
        return t * t * t;
    case TimelineEase::CubicOut: {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case TimelineEase::CubicInOut: {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    // Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. BackOut
    // mirrors this above 1.
    case TimelineEase::BackIn:
        return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case TimelineEase::BackOut: {
        const float u = t - 1.0f;
        return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case TimelineEase::BackInOut: {
        // Each half is scaled by 0.5, so the larger constant keeps the overshoot near 10 %.
        const float s = kBackOvershoot * 1.525f;
        float u = t * 2.0f;
        if (u < 1.0f)
            return 0.5f * u * u * ((s + 1.0f) * u - s);
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    }
    return t;
}

// On an unknown name `ease` is left untouched, so the caller's default survives.
bool parseTimelineEase(std::string_view name, TimelineEase& ease)
{
    for (const auto& [text, value] : kEaseNames) {
        if (text == name) {
            ease = value;
            return true;
        }
    }
    return false;
}

} // namespace engine
