#pragma once

#include "CatLook.h"
#include "CatPose.h"

namespace assetgen {

// Which pictures a cat's animation pattern needs, and the pose of each. The game's cat sprite
// plays these patterns (frame numbers are 1-based, as in the frame names "<file>_a<k>.png"):
// - 0: frames 1..frame_number in a loop (breathing, tail);
// - 1: 1, 2, then 3, 4, 5, 4, 3 several times, then 3, 2 (a paw raised to wash the face);
// - 2: 1..frame_number (a teacup lifted), then 6, 7 (sipping) and back 6, 5, or down 4..1;
// - 3: frames 1..frame_number, two to three seconds each (a slow blink);
// - 4: 1..frame_number (marching in boots), 8..12 (a salute), 13..15 then 1 (a hop).
class CatAnimation {
public:
    // Frames to draw for a record: frame_number, raised to what the pattern plays.
    static int frameCount(int pattern, int frameNumber);
    // Pose of idle frame `frame` (1-based) for the pattern.
    static CatPose idlePose(const CatLook& look, int pattern, int frameNumber, int frame);
    // Eating frames "<file>_b1..4.png": head down to the bowl, munching.
    static constexpr int kEatingFrames = 4;
    static CatPose eatingPose(int frame);
    // Cat icon faces "icon<id>_<mood>.png": 1 happy, 2 calm, 3 eager (the catch is near).
    static CatPose iconPose(int mood);
};

} // namespace assetgen
