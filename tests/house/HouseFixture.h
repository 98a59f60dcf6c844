#pragma once

#include "AppFixture.h"

#include <string>
#include <vector>

class HouseCatSprite;

// The app fixture plus plain sprite frames for the cats a test names: the idle frames
// "<filename>_a1.png" to "_a3.png", the eating frames "_b1.png" to "_b4.png" and the kittens
// "coneco<id>_a1.png", "_a2.png", "birth_coneko<id>.png" (all 100 × 120 points, kittens 40 × 40).
class HouseFixture : public AppFixture {
protected:
    void TearDown() override;

    void addCatFrames(const std::vector<int>& catIds);
    // A slot node in the running scene holding a new house cat named "CAT", entered.
    HouseCatSprite* addHouseCat(int catId);
    // Steps 1/60 s frames until the cat has stopped eating; the seconds that took.
    double stepUntilDoneEating(HouseCatSprite* cat, double limit = 10.0);
};
