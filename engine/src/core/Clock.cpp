/*
 * Supplies a wall time in seconds and a steady count in microseconds, either from the system or
 * under manual control. One mutex guards the mode and its values; public methods take it, while
 * steadyLocked() and enterMode() expect it to be held. Each mode change goes through enterMode(),
 * which keeps the steady count from falling back.
 */
#include "engine/core/Clock.h"

#include "engine/core/Log.h"

#include <chrono>
#include <cmath>

namespace engine {

Clock& Clock::getInstance()
{
    static Clock clock;
    return clock;
}

double Clock::realSeconds()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

std::int64_t Clock::realSteadyMicroseconds()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceStart).count();
}

std::int64_t Clock::now() const
{
    // Clamped so that an absurd fixed time cannot overflow the conversion.
    constexpr double kLimit = 9.2e18;
    // Rounds down on both sides of zero: -0.5 becomes -1, where a plain cast would give 0.
    const double seconds = std::floor(nowPrecise());
    if (seconds >= kLimit)
        return static_cast<std::int64_t>(kLimit);
    if (seconds <= -kLimit)
        return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(seconds);
}

double Clock::nowPrecise() const
{
    std::lock_guard lock(m_mutex);
    switch (m_mode) {
    case Mode::Real:
        return realSeconds();
    case Mode::Offset:
        return realSeconds() + m_offset;
    case Mode::Fixed:
    case Mode::Stepped:
        return m_manualTime;
    }
    return realSeconds();
}

std::int64_t Clock::steadyLocked() const
{
    // Manual steady time is the base plus what was advanced: a base of 5000000 after three
    // advances of 0.25 s gives 5750000.
    if (m_mode == Mode::Fixed || m_mode == Mode::Stepped)
        return m_manualSteadyBase + std::llround(m_manualElapsed * 1e6);
    return realSteadyMicroseconds() + m_steadyBias;
}

void Clock::enterMode(Mode mode)
{
    const bool wasManual = m_mode == Mode::Fixed || m_mode == Mode::Stepped;
    const bool willBeManual = mode == Mode::Fixed || mode == Mode::Stepped;
    if (!wasManual && willBeManual) {
        // The count freezes at its present value. Switching between Fixed and Stepped skips this
        // and keeps base and elapsed time.
        m_manualSteadyBase = steadyLocked();
        m_manualElapsed = 0.0;
    } else if (wasManual && !willBeManual) {
        const std::int64_t manual = steadyLocked();
        const std::int64_t real = realSteadyMicroseconds() + m_steadyBias;
        // If manual time ran ahead, the bias takes up the gap: manual 9000000 against real 6000000
        // adds 3000000. If real time is ahead, the count simply jumps forward.
        if (real < manual)
            m_steadyBias += manual - real;
    }
    // Set last, because steadyLocked() above must still answer for the old mode.
    m_mode = mode;
}

void Clock::useRealTime()
{
    std::lock_guard lock(m_mutex);
    enterMode(Mode::Real);
    m_offset = 0.0;
}

void Clock::setOffset(double seconds)
{
    if (!std::isfinite(seconds)) {
        log("clock: offset %g ignored", seconds);
        return;
    }
    std::lock_guard lock(m_mutex);
    enterMode(Mode::Offset);
    m_offset = seconds;
}

// Sets the wall time only, which may go backwards; the steady count moves with advance() alone
// while the clock is manual.
void Clock::setFixedTime(double t)
{
    if (!std::isfinite(t)) {
        log("clock: fixed time %g ignored", t);
        return;
    }
    std::lock_guard lock(m_mutex);
    enterMode(Mode::Fixed);
    m_manualTime = t;
}

void Clock::setSteppedTime(double t)
{
    if (!std::isfinite(t)) {
        log("clock: stepped time %g ignored", t);
        return;
    }
    std::lock_guard lock(m_mutex);
    enterMode(Mode::Stepped);
    m_manualTime = t;
}

void Clock::advance(double seconds)
{
    // A negative step would run the steady clock backwards; the device time is set instead.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        log("clock: advance by %g s ignored (must be finite and >= 0)", seconds);
        return;
    }
    std::lock_guard lock(m_mutex);
    // Under real or offset time the call does nothing.
    if (m_mode != Mode::Fixed && m_mode != Mode::Stepped)
        return;
    m_manualTime += seconds;
    m_manualElapsed += seconds;
}

std::int64_t Clock::steadyMicroseconds() const
{
    std::lock_guard lock(m_mutex);
    return steadyLocked();
}

bool Clock::isManual() const
{
    std::lock_guard lock(m_mutex);
    return m_mode == Mode::Fixed || m_mode == Mode::Stepped;
}

Clock::Mode Clock::mode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

} // namespace engine
