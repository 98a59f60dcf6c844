#pragma once

#include <vector>

// Where the cats live in the house tank. The tank is a tall layout with a slot node for every
// cat of the table (at least 42); its depth scale puts a mark every 260 points, 5 metres apart,
// and each cat takes a slot that matches its depth in metres. Plain functions so the placing can
// be checked without a scene.
class HouseSlotRules {
public:
    // A tank has at least this many slots.
    static constexpr int kMinSlotCount = 42;
    static constexpr float kPointsPerMark = 260.0f;
    static constexpr int kMetresPerMark = 5;
    // The first mark (0 m) lies this far below the top of the tank.
    static constexpr float kFirstMarkOffset = 15.0f;

    // Points of tank for a depth in metres.
    static float depthToPoints(int metres);

    // The y positions of the scale marks (mark i shows i × 5 m), from the top down, for a tank
    // layout of the given height: from height − 15 down in steps of 260 while y ≥ 0.
    static std::vector<float> scaleMarkYs(float layerHeight);

    // The slot, 1 to N, for a cat of the given depth in metres, in a tank of N slots (N at least
    // 42). slotY[n − 1] is the y of slot node n in the tank and occupied[n − 1] whether it
    // already holds a cat (both N long). Walks from the deepest slot N up to slot 2 and takes the
    // first free slot whose depth below the top of the deepest slot's row,
    // layer height − y(N) − y(n), is within the cat's depth; slot 1 when none is (slot 1 may then
    // hold several cats).
    static int chooseSlot(int metres, float layerHeight, const std::vector<float>& slotY,
                          const std::vector<bool>& occupied);
};
