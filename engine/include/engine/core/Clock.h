#pragma once

#include <cstdint>
#include <mutex>

namespace engine {

// The device clock the game reads instead of time(): real, real plus an offset, fixed, or stepped
// with the frames. Tests and the headless runner fix or step it so nothing depends on the wall
// clock. Reads are safe from any thread; the mode is changed from the main thread.
class Clock {
public:
    enum class Mode { Real, Offset, Fixed, Stepped };

    static Clock& getInstance();

    // Device time in seconds since 1970-01-01T00:00:00Z; now() is its floor.
    std::int64_t now() const;
    double nowPrecise() const;

    void useRealTime();
    // Real time moved by the given seconds (negative goes back), as if the device clock were set.
    void setOffset(double seconds);
    // Stands at t until set again or moved by advance().
    void setFixedTime(double t);
    // Starts at t; the director moves it by each step's dt through advance().
    void setSteppedTime(double t);

    // Moves fixed or stepped time and the manual steady clock by the given seconds (>= 0).
    // Does nothing in real and offset mode.
    void advance(double seconds);

    // Monotonic microseconds for measuring durations (gestures). The real steady clock in real and
    // offset mode; in fixed and stepped mode a counter moved only by advance(). Never goes back,
    // also across mode changes.
    std::int64_t steadyMicroseconds() const;

    // True in fixed and stepped mode, where time moves only through advance().
    bool isManual() const;
    Mode mode() const;

private:
    Clock() = default;
    static double realSeconds();
    static std::int64_t realSteadyMicroseconds();
    // Callers hold m_mutex.
    std::int64_t steadyLocked() const;
    void enterMode(Mode mode);

    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Real;
    double m_offset = 0.0;       // seconds, offset mode
    double m_manualTime = 0.0;   // seconds since the epoch, fixed and stepped mode
    // Manual steady clock = base + total advanced, rounded once, so that frame steps of 1/60 s do
    // not drift by a rounding per frame.
    std::int64_t m_manualSteadyBase = 0; // microseconds
    double m_manualElapsed = 0.0;        // seconds advanced since entering manual mode
    // Added to the real steady clock so that leaving manual mode never moves it back.
    std::int64_t m_steadyBias = 0;
};

} // namespace engine
