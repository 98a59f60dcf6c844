#pragma once

#include <cstdint>

// A small scene run without a window for a stretch of stepped game time: a few nodes running
// actions and a one-second timer. It shows the engine's frame loop working end to end until
// the game proper takes over the executable. Main thread only.
class HeadlessDemo {
public:
    struct Result {
        std::uint64_t frames = 0;
        double gameSeconds = 0.0; // device time that passed on the stepped clock
        int timerTicks = 0;
    };

    // Steps the director at `frameSeconds` until `seconds` of game time have passed, then
    // resets it.
    static Result run(double seconds, float frameSeconds);
};
