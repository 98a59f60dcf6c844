#pragma once

namespace assetgen {

enum class EyeStyle { Open, Happy, Closed, Sleepy, Sparkle, Wink };
enum class MouthStyle { Omega, Open, Smile, Chew, Small };

// One moment of a cat's animation. Zero values are the resting cat: sitting, eyes open.
// Distances are pixels of the 240 x 240 cat frame, angles degrees (clockwise).
struct CatPose {
    double breathe = 0.0;  // 0..1: the body swells, the head rises a little
    double headTilt = 0.0;
    double headDy = 0.0;   // + lowers the head
    double lean = 0.0;     // the whole cat around its feet
    double hop = 0.0;      // lift off the ground
    double squash = 0.0;   // + wider and lower, - taller
    double tail = 0.0;     // -1..1 sway
    EyeStyle eyes = EyeStyle::Open;
    MouthStyle mouth = MouthStyle::Omega;
    double pawLeft = 0.0;  // 0 on the ground .. 1 raised beside the face (viewer's left)
    double pawRight = 0.0;
    double pawWave = 0.0;  // -1..1: where a raised paw sits (grooming / beckoning stroke)
    double stepLeft = 0.0; // marching: lifts a booted foot 0..1
    double stepRight = 0.0;
    double cup = -1.0;     // teacup: < 0 none, 0 at the chest .. 1 at the mouth
    int steam = 0;         // puffs over the cup
    bool boots = false;
    bool zzz = false;
    bool bowl = false;     // eating from a bowl in front
    bool heart = false;
    bool blush = false;    // stronger cheeks
};

// The shape of a cat in the frame, after its body type; the painters draw everything relative
// to it. The head is drawn in its own space: (0, 0) is the head's centre.
struct CatGeometry {
    double cx = 120.0;
    double groundY = 234.0;
    double bodyCy = 0.0;
    double bodyRx = 44.0;
    double bodyRy = 39.0;
    double headCy = 0.0;
    double headRx = 58.0;
    double headRy = 47.0;
    double line = 4.0;   // outline width in this space
    double detail = 2.5; // inner line width in this space
    bool kitten = false;
};

} // namespace assetgen
