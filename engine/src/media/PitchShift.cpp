/*
 * Changes the pitch of decoded PCM by resampling it, so a higher pitch also gives a shorter sound.
 * resampleForPitch checks its input, works out the frame count from the sample format and hands
 * over to resampleFrames, which is instantiated for 16-bit integers and for floats in native byte
 * order. An empty result means there was nothing to play or the input was refused; the refusals
 * are logged. No state is kept between calls.
 */
#include "engine/media/PitchShift.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

// Linear interpolation between neighbouring frames. SDL's own stream resampler (2.26) drops up
// to a buffer's worth of frames at the end of a one-shot conversion, cutting effects short, and
// effects are short enough that interpolation sounds fine.
template <class Sample>
std::vector<std::uint8_t> resampleFrames(const std::uint8_t* bytes, std::size_t frames, int channels, double step)
{
    // Reads through memcpy because a byte buffer need not be aligned for Sample.
    const auto sampleAt = [&](std::size_t frame, int channel) {
        Sample value;
        std::memcpy(&value, bytes + (frame * std::size_t(channels) + std::size_t(channel)) * sizeof(Sample),
                    sizeof(Sample));
        return double(value);
    };
    // Counts the positions 0, step, 2 × step and so on that do not pass the last frame. With 5
    // frames, step 2 gives floor(4 / 2) + 1 = 3 frames (0, 2, 4) and step 0.5 gives 9. `frames`
    // must be at least 1, or frames - 1 wraps round; the caller returns early on 0.
    const auto outFrames = std::size_t(std::floor(double(frames - 1) / step)) + 1;
    std::vector<std::uint8_t> out(outFrames * std::size_t(channels) * sizeof(Sample));
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = double(i) * step;
        const auto left = std::min(std::size_t(position), frames - 1);
        // On the last frame there is no right neighbour, so the frame is blended with itself
        // instead of reading past the end.
        const std::size_t right = std::min(left + 1, frames - 1);
        const double fraction = position - double(left);
        for (int c = 0; c < channels; ++c) {
            const double mixed = sampleAt(left, c) * (1.0 - fraction) + sampleAt(right, c) * fraction;
            Sample value;
            // Integers are rounded, since a plain cast would cut towards zero. A blend of two
            // samples lies between them, so it still fits the type.
            if constexpr (std::is_integral_v<Sample>)
                value = Sample(std::lround(mixed));
            else
                value = Sample(mixed);
            std::memcpy(out.data() + (i * std::size_t(channels) + std::size_t(c)) * sizeof(Sample), &value,
                        sizeof(Sample));
        }
    }
    return out;
}

} // namespace

PcmFormat PcmFormat::signed16(int channels, int rate)
{
    return PcmFormat{AUDIO_S16SYS, channels, rate};
}

std::vector<std::uint8_t> resampleForPitch(const std::uint8_t* samples, std::size_t bytes,
                                           const PcmFormat& format, float pitch)
{
    if (!samples || bytes == 0)
        return {};
    // Written as a negated comparison so that NaN is refused too; infinity passes that test and
    // needs its own.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        log("audio: pitch %g is not a positive factor", double(pitch));
        return {};
    }
    if (format.channels <= 0 || format.rate <= 0) {
        log("audio: cannot change the pitch of %d channels at %d Hz", format.channels, format.rate);
        return {};
    }
    // Reading the samples `pitch` frames at a time plays them as if recorded at rate × pitch.
    switch (format.sdlFormat) {
    case AUDIO_S16SYS: {
        // The division drops an incomplete frame at the end: 10 bytes of 16-bit stereo are 2
        // frames, with 2 bytes left over.
        const std::size_t frames = bytes / (2 * std::size_t(format.channels));
        if (frames == 0)
            return {};
        return resampleFrames<std::int16_t>(samples, frames, format.channels, double(pitch));
    }
    case AUDIO_F32SYS: {
        const std::size_t frames = bytes / (4 * std::size_t(format.channels));
        if (frames == 0)
            return {};
        return resampleFrames<float>(samples, frames, format.channels, double(pitch));
    }
    default:
        log("audio: cannot change the pitch of sample format 0x%x", unsigned(format.sdlFormat));
        return {};
    }
}

} // namespace engine
