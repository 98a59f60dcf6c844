// The generator's own pieces: the packer never overlaps or spills, and the sounds are sound.
#include "AtlasPacker.h"
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using assetgen::AtlasPacker;
using assetgen::PixelRect;
using assetgen::SoundSynth;

TEST(AtlasPackerTest, PlacementsStayInsideAndNeverOverlap)
{
    // The fixed seed repeats the same run of random numbers, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(4, 200);
    for (bool rotation : {false, true}) {
        std::vector<PixelRect> sizes;
        // Widths run from 4 to 200. Heights are divided by 1, 2 or 3 in turn and raised by 2,
        // which mixes squarish pieces with flat ones: a drawn 90 becomes 92, 47 or 32.
        for (int i = 0; i < 300; ++i)
            sizes.push_back({0, 0, side(rng), side(rng) / (i % 3 + 1) + 2});
        const std::vector<AtlasPacker::Placement> placed = AtlasPacker::place(sizes, 2048, 2048, rotation);
        // Placements are matched to sizes by index below, so the counts must agree before the loop
        // starts.
        ASSERT_EQ(placed.size(), sizes.size());
        std::vector<PixelRect> used;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_TRUE(rotation || !placed[i].rotated);
            // A turned piece takes up its height across and its width down, so the sides are
            // swapped before the bounds and overlap checks.
            const int w = placed[i].rotated ? sizes[i].height : sizes[i].width;
            const int h = placed[i].rotated ? sizes[i].width : sizes[i].height;
            ASSERT_GE(placed[i].x, 0);
            ASSERT_GE(placed[i].y, 0);
            ASSERT_LE(placed[i].x + w, 2048);
            ASSERT_LE(placed[i].y + h, 2048);
            used.push_back({placed[i].x, placed[i].y, w, h});
        }
        for (std::size_t a = 0; a < used.size(); ++a)
            for (std::size_t b = a + 1; b < used.size(); ++b) {
                const PixelRect& p = used[a];
                const PixelRect& q = used[b];
                // The strict comparisons let pieces touch: one at x 0 with width 10 and one at x
                // 10 do not overlap, because 10 < 10 is false.
                const bool overlap = p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
                ASSERT_FALSE(overlap) << a << " and " << b;
            }
    }
}

TEST(AtlasPackerTest, WhatDoesNotFitIsRefused)
{
    // An empty result means refusal. The strip is 300 wide and the sheet 256, and turning is not
    // allowed.
    EXPECT_TRUE(AtlasPacker::place({{0, 0, 300, 10}}, 256, 256, false).empty());
    // Turned, the same strip fits.
    EXPECT_FALSE(AtlasPacker::place({{0, 0, 300, 10}}, 256, 512, true).empty());
}

TEST(SoundSynthTest, TheMusicLoopsWithoutAClick)
{
    const SoundSynth::Samples music = SoundSynth::music(16);
    // The size is in samples, so this asks for at least 30 seconds.
    EXPECT_GE(music.size(), static_cast<std::size_t>(30 * SoundSynth::kRate));
    // Both ends are (nearly) silent, so the jump from the last sample to the first is inaudible.
    EXPECT_LT(std::abs(music.front()), 0.01f);
    EXPECT_LT(std::abs(music.back()), 0.01f);
    float peak = 0.0f;
    for (float v : music)
        peak = std::max(peak, std::abs(v));
    // The lower bound rules out near silence, the upper one samples beyond full scale.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
}

TEST(SoundSynthTest, EffectsAreAudibleShortAndUnclipped)
{
    const SoundSynth::Samples effects[] = {SoundSynth::decision(), SoundSynth::back(),     SoundSynth::rodSwing(),
                                           SoundSynth::rodLand(),  SoundSynth::meow(620, 0.55), SoundSynth::camera(),
                                           SoundSynth::friendOk(), SoundSynth::friendNo(), SoundSynth::loginBonus()};
    for (const SoundSynth::Samples& s : effects) {
        ASSERT_FALSE(s.empty());
        // Less than two seconds of samples.
        EXPECT_LT(s.size(), static_cast<std::size_t>(2 * SoundSynth::kRate));
        float peak = 0.0f;
        for (float v : s)
            peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f);
        EXPECT_LE(peak, 1.0f);
        const std::vector<std::uint8_t> mp3 = SoundSynth::encodeMp3(s, 96);
        // The length is asserted first so that reading the first byte is valid.
        ASSERT_GT(mp3.size(), 400u);
        EXPECT_EQ(mp3[0], 0xff);
    }
}

} // namespace
