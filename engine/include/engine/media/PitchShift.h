#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Raw sample layout: an SDL_AudioFormat value (AUDIO_S16SYS, ...), interleaved channels, and the
// sample rate in frames per second.
struct PcmFormat {
    std::uint16_t sdlFormat = 0;
    int channels = 0;
    int rate = 0;

    // Signed 16-bit samples in the machine's byte order (what the mixer decodes effects to).
    static PcmFormat signed16(int channels, int rate);
};

// Changes the pitch of an effect the way a tape played faster does: the returned samples, played
// at the same rate, sound `pitch` times higher and last 1 / pitch as long. Done by resampling the
// data as if it had been recorded at rate × pitch. Handles signed 16-bit and 32-bit float
// samples; returns an empty vector (with one log line) for any other format, a pitch that is
// not positive, or no input.
std::vector<std::uint8_t> resampleForPitch(const std::uint8_t* samples, std::size_t bytes,
                                           const PcmFormat& format, float pitch);

} // namespace engine
