#pragma once

#include <engine/math/Rect.h>
#include <engine/math/Vec2.h>

// The rules of a cat living in the house tank, apart from its sprite so that they can be
// checked without a scene: the feeding cool-down, the experience a meal brings, the gauge and
// the way a kitty trails its mother.
class HouseCatRules {
public:
    // Seconds a fed cat stays full.
    static constexpr int kFeedingInterval = 300;
    static constexpr int kExpPerMeal = 30;
    // Level 2 is the last: the cat has had its kitty.
    static constexpr int kMaxLevel = 2;
    // The gauge's shown experience reaches the saved one in about this many ticks.
    static constexpr int kGaugeTicks = 24;
    static constexpr int kKittyRestFrames = 30;
    // Points per axis within which a kitty counts as having caught up.
    static constexpr float kKittyNear = 10.0f;
    // Points a trailing kitty moves per frame and axis.
    static constexpr float kKittySpeed = 0.1f;

    // Seconds left before the cat may eat again (0: hungry), from the saved ate time and the
    // device time, both in seconds since the epoch. A device clock set back before the ate
    // time counts as no time passed, so the cat is full again (300).
    static int countFromAteTime(long ateTime, long now);

    struct Meal {
        int level = 1;
        int exp = 0;
        bool levelledUp = false;
    };
    // What one meal makes of a cat with the given level and saved experience. Below the last
    // level the meal brings 30 experience; reaching needExp stops there and raises the level.
    // A cat at the last level keeps its experience.
    static Meal eat(int level, int savedExp, int needExp);

    // The gauge's fill, 0 to 1: full for a cat without a record or at the last level.
    static float gaugeRatio(bool hasRecord, int level, int exp, int needExp);
    // The experience the gauge climbs per tick from shownExp towards exp (at least 1).
    static int gaugeStep(int exp, int shownExp);

    // Where the feeding gauge (its centre, in the slot's space) goes for a cat whose box in
    // that space is catBox: just above the cat's head, so that it never crosses the cat that is
    // eating; just under its feet when above would reach past topLimit (a cat at the top of the
    // tank, where the water ends).
    static constexpr float kGaugeGap = 8.0f;
    static engine::Vec2 gaugeCentre(const engine::Rect& catBox, const engine::Size& gaugeSize, float topLimit);

    // One frame of a kitty trailing its mother: both positions in the slot's space. Waits while
    // restFrames counts down; having caught up (closer than 10 points on both axes) it rests 30
    // frames, else it moves 0.1 point toward the cat on each axis where it is 10 or more away.
    static void trailKitty(int& restFrames, engine::Vec2& kitty, const engine::Vec2& cat);
};
