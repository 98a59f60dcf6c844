#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// The game's sounds, synthesised from sine partials, noise and envelopes, and encoded as MP3
// with LAME (mono, 44.1 kHz). Pure; any thread.
class SoundSynth {
public:
    static constexpr int kRate = 44100;

    // Samples in -1..1.
    using Samples = std::vector<float>;

    static Samples decision();
    static Samples back();
    static Samples rodSwing();
    static Samples rodLand();
    static Samples meow(double pitch, double length);
    static Samples camera();
    static Samples friendOk();
    static Samples friendNo();
    static Samples loginBonus();
    // A gentle tune of `bars` bars that loops seamlessly: notes ringing past the end wrap to
    // the start, and both ends are faded by a few milliseconds so the seam never clicks.
    static Samples music(int bars);

    // MP3 bytes; empty when LAME fails.
    static std::vector<std::uint8_t> encodeMp3(const Samples& samples, int kbps);
};

} // namespace assetgen
