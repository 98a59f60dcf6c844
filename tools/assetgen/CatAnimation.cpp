/*
 * Turns a pattern number and a 1-based frame number into the CatPose a painter draws from. Each
 * pose starts from CatPose's defaults and depends on the arguments alone, so frames can be asked
 * for in any order. frameCount tells a caller how many frames to draw, and idlePose then gives the
 * pose of each one. Patterns 1, 2 and 4 follow a fixed script and fall back to plain breathing
 * once a frame number runs past it. Eating and icon poses are chosen by frame or mood alone.
 */
#include "CatAnimation.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The minimums match what idlePose scripts for each pattern, so the two must change together.
// Pattern 4 with a frame number of 7 still gives 15, and with 20 it gives 20. Zero and negative
// input count as 1.
int CatAnimation::frameCount(int pattern, int frameNumber)
{
    const int n = std::max(1, frameNumber);
    switch (pattern) {
    case 1: return std::max(n, 5);
    case 2: return std::max(n, 7);
    case 3: return std::max(n, 2);
    case 4: return std::max(n, 15);
    default: return n;
    }
}

// Takes the record's own frame number, not the raised count. That is enough because the breathing
// branches of patterns 1, 2 and 4 are reached only past their script, where the record's number is
// already the larger of the two. Expects frame to stay within frameCount.
CatPose CatAnimation::idlePose(const CatLook& look, int pattern, int frameNumber, int frame)
{
    CatPose pose;
    const int n = std::max(1, frameNumber);
    const int k = std::max(1, frame);
    const bool sleepy = look.extra == CatExtra::NightCap;
    // Frame 1 has phase 0 and the last frame stops one step short of a full turn, so the loop
    // closes without showing the same pose twice. With 4 frames the phases are 0, 90, 180 and 270
    // degrees.
    auto loopPhase = [&](int count) { return 2.0 * kPi * ((k - 1) % std::max(1, count)) / std::max(1, count); };
    switch (pattern) {
    case 1: {
        // 1 rest, 2 paw on its way, 3..5 the washing stroke.
        static const double kRaise[] = {0.0, 0.55, 1.0, 1.0, 1.0};
        // These tables are indexed by k - 1, so each needs one entry for every frame that the test
        // below lets through.
        static const double kWave[] = {0.0, 0.0, -0.6, 0.3, 1.0};
        static const EyeStyle kEyes[] = {EyeStyle::Open, EyeStyle::Open, EyeStyle::Happy, EyeStyle::Closed, EyeStyle::Happy};
        if (k <= 5) {
            pose.pawRight = kRaise[k - 1];
            pose.pawWave = kWave[k - 1];
            pose.eyes = kEyes[k - 1];
            // The head follows the paw: strokes of -0.6, 0.3 and 1.0 give tilts of 3.2, 5.9 and
            // 8.0.
            pose.headTilt = k >= 3 ? 5.0 + 3.0 * kWave[k - 1] : 2.0 * (k - 1);
            pose.mouth = k >= 3 ? MouthStyle::Smile : MouthStyle::Omega;
            pose.tail = k >= 3 ? 0.4 : 0.0;
        } else {
            const double ph = loopPhase(n);
            pose.breathe = 0.5 + 0.5 * std::sin(ph);
            pose.tail = std::sin(ph);
        }
        break;
    }
    case 2: {
        // The teacup rises over frames 1..5 and is sipped in 6 and 7.
        if (k <= 5) {
            pose.cup = (k - 1) / 4.0;
            pose.eyes = k >= 5 ? EyeStyle::Closed : (k >= 4 ? EyeStyle::Sleepy : EyeStyle::Open);
            pose.headTilt = -1.5 * (k - 1) / 4.0;
            pose.steam = k <= 2 ? 2 : 1;
            pose.tail = 0.3 * std::sin(k * 0.9);
        } else if (k <= 7) {
            pose.cup = 1.0;
            pose.eyes = EyeStyle::Closed;
            pose.headTilt = k == 6 ? -5.0 : -7.0;
            pose.headDy = k == 6 ? -1.0 : -2.0;
            pose.blush = k == 7;
            pose.steam = k == 7 ? 2 : 0;
            pose.tail = k == 6 ? 0.5 : 0.8;
        } else {
            pose.cup = 0.0;
            pose.breathe = 0.5 + 0.5 * std::sin(loopPhase(n));
        }
        break;
    }
    case 3: {
        // Eyes open, then closed; more frames close them gradually.
        const int count = std::max(2, n);
        // Runs from 0 on the first frame to 1 on the last; a count of at least 2 keeps the divisor
        // above zero. Three frames give 0, 0.5 and 1, so open, sleepy, closed; two frames skip the
        // sleepy step.
        const double t = static_cast<double>(k - 1) / (count - 1);
        pose.eyes = t < 0.34 ? (sleepy ? EyeStyle::Sleepy : EyeStyle::Open) : (t < 0.67 ? EyeStyle::Sleepy : EyeStyle::Closed);
        pose.blush = t >= 0.67;
        pose.zzz = sleepy && t >= 0.67;
        pose.headTilt = t >= 0.67 ? 4.0 : 0.0;
        pose.breathe = t;
        pose.tail = t >= 0.67 ? 0.4 : -0.2;
        break;
    }
    case 4: {
        pose.boots = true;
        if (k <= 7) {
            const double ph = 2.0 * kPi * (k - 1) / 7.0;
            // The positive half of the sine lifts the left leg (frames 2 to 4) and the negative
            // half the right (5 to 7), so the two never rise together.
            pose.stepLeft = std::max(0.0, std::sin(ph));
            pose.stepRight = std::max(0.0, -std::sin(ph));
            pose.lean = 3.0 * std::sin(ph);
            // The absolute value makes the body bob once for each step, twice in a cycle.
            pose.hop = 2.0 * std::abs(std::sin(ph));
            pose.tail = std::sin(ph);
            pose.mouth = MouthStyle::Smile;
        } else if (k <= 12) {
            static const double kSalute[] = {0.45, 0.85, 1.0, 0.85, 0.45};
            pose.pawRight = kSalute[k - 8];
            pose.pawWave = 1.0;
            pose.eyes = k == 10 ? EyeStyle::Wink : EyeStyle::Open;
            pose.headTilt = 6.0 * kSalute[k - 8];
            pose.mouth = MouthStyle::Smile;
            pose.tail = 0.6;
        } else if (k <= 15) {
            // Crouch, up, land.
            static const double kHop[] = {0.0, 18.0, 2.0};
            // Positive on the ground frames and negative at the top of the jump.
            static const double kSquash[] = {0.8, -0.6, 0.5};
            pose.hop = kHop[k - 13];
            pose.squash = kSquash[k - 13];
            pose.eyes = k == 14 ? EyeStyle::Happy : EyeStyle::Open;
            pose.mouth = k == 14 ? MouthStyle::Open : MouthStyle::Omega;
            pose.pawLeft = k == 14 ? 0.35 : 0.0;
            pose.pawRight = k == 14 ? 0.35 : 0.0;
            pose.tail = k == 14 ? 1.0 : -0.3;
        } else {
            pose.breathe = 0.5 + 0.5 * std::sin(loopPhase(n));
        }
        break;
    }
    default: {
        const double ph = loopPhase(n);
        pose.breathe = 0.5 + 0.5 * std::sin(ph);
        pose.tail = std::sin(ph);
        pose.headTilt = 1.5 * std::sin(ph + 0.8);
        break;
    }
    }
    return pose;
}

CatPose CatAnimation::eatingPose(int frame)
{
    CatPose pose;
    pose.bowl = true;
    // Frames 2 and 3 keep this depth; the first and last replace it with a smaller one.
    pose.headDy = 14.0;
    switch (frame) {
    case 1:
        pose.eyes = EyeStyle::Open;
        pose.headDy = 8.0;
        break;
    case 2:
        pose.eyes = EyeStyle::Closed;
        pose.mouth = MouthStyle::Open;
        pose.headTilt = -3.0;
        break;
    case 3:
        pose.eyes = EyeStyle::Closed;
        pose.mouth = MouthStyle::Chew;
        pose.headTilt = 3.0;
        pose.blush = true;
        break;
    default:
        pose.eyes = EyeStyle::Happy;
        pose.mouth = MouthStyle::Smile;
        pose.headDy = 6.0;
        pose.blush = true;
        pose.heart = true;
        break;
    }
    pose.tail = frame % 2 == 0 ? 0.6 : -0.2;
    return pose;
}

CatPose CatAnimation::iconPose(int mood)
{
    CatPose pose;
    switch (mood) {
    case 1:
        pose.eyes = EyeStyle::Happy;
        pose.mouth = MouthStyle::Open;
        pose.blush = true;
        break;
    case 2:
        pose.eyes = EyeStyle::Open;
        pose.mouth = MouthStyle::Omega;
        break;
    // Mood 3 and any value outside 1 and 2 end up here.
    default:
        pose.eyes = EyeStyle::Sparkle;
        pose.mouth = MouthStyle::Small;
        break;
    }
    return pose;
}

} // namespace assetgen
