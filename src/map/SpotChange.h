#pragma once

// Moving to another fishing spot. Cats that are out fishing cannot follow: moving while any field
// is planted calls them all back, which loses what they were catching and every landing that has
// not been shown yet. Main thread only (reads and writes tama::UserData).
class SpotChange {
public:
    static constexpr int kFieldCount = 6;

    // Whether any of the fields 1 to 6 has a planted seed.
    static bool hasPlantedField();
    // Moves to the spot when no field is planted (true); otherwise changes nothing (false: the
    // player must confirm the call-back first).
    [[nodiscard]] static bool moveIfIdle(int spotId);
    // Empties the landing tag queue and the landing queue, clears every planted field (seed,
    // caught cat, growth time, friend and its times) and moves to the spot.
    static void callBackCatsAndMove(int spotId);
};
