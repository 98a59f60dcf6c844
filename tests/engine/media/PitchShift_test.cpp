/*
 * Checks resampleForPitch on generated 16-bit mono sine waves. The output's length shows the new
 * duration and its count of sign changes shows how many cycles survived; together they tell a
 * changed pitch from a sound that was merely cut or padded. A second test passes input that must
 * come back as an empty result.
 */
#include "engine/core/Log.h"
#include "engine/media/PitchShift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

constexpr int kRate = 8000;

std::vector<std::uint8_t> sineS16(double frequency, int frames)
{
    // Two bytes per frame: one channel of 16-bit samples, copied with memcpy in native byte order.
    std::vector<std::uint8_t> bytes(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto sample = std::int16_t(std::lround(10000.0 * std::sin(2.0 * M_PI * frequency * i / kRate)));
        std::memcpy(&bytes[std::size_t(i) * 2], &sample, 2);
    }
    return bytes;
}

// Sign changes, a measure of frequency × duration.
int zeroCrossings(const std::vector<std::uint8_t>& bytes)
{
    int crossings = 0;
    // Zero counts as positive, so a wave that touches zero on its way down is counted once, not
    // twice.
    std::int16_t previous = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, &bytes[i], 2);
        if ((previous < 0 && sample >= 0) || (previous >= 0 && sample < 0))
            ++crossings;
        previous = sample;
    }
    return crossings;
}

TEST(PitchShift, RaisingThePitchShortensTheSoundAndKeepsItsCycles)
{
    const std::vector<std::uint8_t> input = sineS16(200.0, 4000); // half a second, 100 cycles
    const PcmFormat format = PcmFormat::signed16(1, kRate);
    // 4000 frames should become 2000 at pitch 2, 8000 at 0.5 and 3200 at 1.25, each within 2
    // percent.
    for (float pitch : {2.0f, 0.5f, 1.25f}) {
        SCOPED_TRACE(pitch);
        const std::vector<std::uint8_t> output = resampleForPitch(input.data(), input.size(), format, pitch);
        const double expectedFrames = 4000.0 / pitch;
        EXPECT_NEAR(double(output.size() / 2), expectedFrames, expectedFrames * 0.02);
        // The same cycles in a different time: a higher or lower tone.
        EXPECT_NEAR(zeroCrossings(output), zeroCrossings(input), 3);
    }
}

TEST(PitchShift, UnusableInputGivesNothing)
{
    // Silences the log for the refused calls; the old sink goes back at the end.
    auto previous = setLogSink([](const std::string&) {});
    const std::vector<std::uint8_t> input = sineS16(200.0, 100);
    const PcmFormat good = PcmFormat::signed16(1, kRate);
    EXPECT_TRUE(resampleForPitch(nullptr, 0, good, 2.0f).empty());
    EXPECT_TRUE(resampleForPitch(input.data(), input.size(), good, 0.0f).empty());
    EXPECT_TRUE(resampleForPitch(input.data(), input.size(), good, NAN).empty());
    EXPECT_TRUE(resampleForPitch(input.data(), input.size(), PcmFormat::signed16(0, kRate), 2.0f).empty());
    EXPECT_TRUE(resampleForPitch(input.data(), input.size(), PcmFormat::signed16(1, 0), 2.0f).empty());
    setLogSink(previous);
}

} // namespace
