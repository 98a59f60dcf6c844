/*
 * Builds short sound effects and a looping tune as mono float samples and turns them into MP3
 * bytes. Each sound starts from a silent buffer into which the tone, glide and noise helpers add
 * their layers; normalise then brings the sum to a chosen peak, and some sounds fade their ends
 * last. The layers may add up beyond 1 in between, so normalising has to follow the last of them.
 * The job function at the bottom pairs sounds with file names and bit rates, and each job
 * synthesises, encodes and writes one file.
 */
#include "SoundSynth.h"

#include "Jobs.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::kRate;

// MIDI note 69 is the A at 440 Hz and 12 steps double the frequency, so note 84 gives 440 *
// 2^(15/12), about 1046.5 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Drops the fraction: 0.005 s is 220.5 samples and gives 220.
std::size_t samplesFor(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// Adds a bell-ish tone: a few harmonics with an exponential decay and a soft attack.
void tone(SoundSynth::Samples& out, double start, double hz, double length, double gain, double decay = 6.0,
          double brightness = 0.35, bool wrap = false)
{
    const std::size_t begin = samplesFor(start);
    const std::size_t n = samplesFor(length);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = begin + i;
        if (at >= out.size()) {
            if (!wrap)
                break;
            // With 0.12 s of a note left at the end of the buffer, those samples land on its first
            // 0.12 s, where the next pass of the loop plays them.
            at %= out.size();
        }
        const double t = static_cast<double>(i) / kRate;
        // The level climbs from 0 within 6 ms and returns to 0 over the last 30 ms, so a note that
        // fits the buffer has no jump at either end, however little it has decayed by then.
        const double attack = std::min(1.0, t / 0.006);
        const double release = std::min(1.0, (length - t) / 0.03);
        const double env = attack * std::exp(-decay * t) * std::max(0.0, release);
        const double phase = 2 * kPi * hz * t;
        // The upper partials decay once more on top of env and die before the fundamental: the
        // second falls as exp(-2 * decay * t), the third as exp(-3 * decay * t). With brightness
        // 0.35 they start at 0.35 and 0.14 of its level.
        const double v = std::sin(phase) + brightness * std::sin(2 * phase) * std::exp(-decay * t) +
                         brightness * 0.4 * std::sin(3 * phase) * std::exp(-2 * decay * t);
        out[at] += static_cast<float>(gain * env * v);
    }
}

// A pitch glide: frequency from `from` to `to` Hz along a smooth curve.
void glide(SoundSynth::Samples& out, double start, double from, double to, double length, double gain, double vibrato = 0.0)
{
    const std::size_t begin = samplesFor(start);
    const std::size_t n = samplesFor(length);
    // Summed step by step because the pitch moves: sin(2 * pi * hz * t) with a changing hz would
    // overshoot the wanted frequency, and the vibrato would grow with time.
    double phase = 0.0;
    for (std::size_t i = 0; i < n && begin + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / length;
        // The cosine term goes from 0 to 1 with flat ends, so a glide from 520 to 180 Hz passes
        // 350 Hz halfway. The vibrato adds a swing of that many Hz, six times a second.
        const double hz = from + (to - from) * (0.5 - 0.5 * std::cos(kPi * u)) + vibrato * std::sin(2 * kPi * 6 * t);
        phase += 2 * kPi * hz / kRate;
        const double env = std::sin(kPi * std::min(1.0, u)) * std::min(1.0, t / 0.01);
        out[begin + i] += static_cast<float>(gain * env * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase)));
    }
}

// Filtered noise with an envelope; `cutoff` sweeps from `from` to `to` (one-pole low-pass, Hz).
void noise(SoundSynth::Samples& out, double start, double length, double gain, double from, double to, unsigned seed,
           double attack = 0.01)
{
    const std::size_t begin = samplesFor(start);
    const std::size_t n = samplesFor(length);
    unsigned state = seed * 747796405u + 2891336453u;
    double low = 0.0;
    for (std::size_t i = 0; i < n && begin + i < out.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes bits 8 to 23, since the lowest bits of such a generator repeat after short
        // periods. The range 0..65535 becomes -1 to just below 1.
        const double white = ((state >> 8) & 0xffff) / 32768.0 - 1.0;
        const double t = static_cast<double>(i) / kRate;
        const double u = t / length;
        const double cutoff = from + (to - from) * u;
        // The share of the distance to the new sample that the filter covers in one step: about
        // 0.055 at 400 Hz and 0.47 at 4500 Hz. It is worked out for each sample because the cutoff
        // moves.
        const double a = 1.0 - std::exp(-2 * kPi * cutoff / kRate);
        low += a * (white - low);
        const double env = std::min(1.0, t / attack) * std::pow(1.0 - u, 2.0);
        out[begin + i] += static_cast<float>(gain * env * low);
    }
}

SoundSynth::Samples blank(double seconds) { return SoundSynth::Samples(samplesFor(seconds), 0.0f); }

// One factor, taken from the loudest sample, keeps the balance between layers. Quiet sums are
// raised just as loud ones are lowered.
void normalise(SoundSynth::Samples& s, double peak)
{
    float max = 0.0f;
    for (float v : s)
        max = std::max(max, std::abs(v));
    // Silence or an empty buffer has no peak to divide by.
    if (max <= 0.0f)
        return;
    const float k = static_cast<float>(peak / max);
    for (float& v : s)
        v *= k;
}

void fadeEnds(SoundSynth::Samples& s, double seconds)
{
    // At most half the buffer, so the two ramps never meet on one sample. When n is 0 the loop is
    // skipped, and the division by n with it.
    const std::size_t n = std::min(s.size() / 2, samplesFor(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

} // namespace

SoundSynth::Samples SoundSynth::decision()
{
    Samples s = blank(0.32);
    tone(s, 0.0, noteHz(84), 0.3, 0.5, 14);
    // A fifth above the first note, which is still ringing. It ends at 0.07 + 0.25 s, exactly the
    // buffer's 0.32 s; a longer one would be cut off before its release.
    tone(s, 0.07, noteHz(91), 0.25, 0.45, 14);
    normalise(s, 0.7);
    return s;
}

SoundSynth::Samples SoundSynth::back()
{
    Samples s = blank(0.3);
    tone(s, 0.0, noteHz(79), 0.25, 0.5, 16);
    tone(s, 0.07, noteHz(72), 0.22, 0.45, 16);
    normalise(s, 0.6);
    return s;
}

SoundSynth::Samples SoundSynth::rodSwing()
{
    Samples s = blank(0.45);
    // The cutoff rises while the level takes 0.12 s to build, which makes a whoosh rather than a
    // hit.
    noise(s, 0.0, 0.42, 1.0, 400, 4500, 3, 0.12);
    normalise(s, 0.65);
    fadeEnds(s, 0.005);
    return s;
}

SoundSynth::Samples SoundSynth::rodLand()
{
    Samples s = blank(0.6);
    noise(s, 0.0, 0.45, 1.0, 2500, 300, 5, 0.004);
    glide(s, 0.0, 520, 180, 0.18, 0.4);
    tone(s, 0.12, noteHz(76), 0.3, 0.15, 18);
    normalise(s, 0.7);
    fadeEnds(s, 0.004);
    return s;
}

SoundSynth::Samples SoundSynth::meow(double pitch, double length)
{
    Samples s = blank(length + 0.05);
    // "Mi-a-ow": up, then a longer fall, with a little vibrato.
    glide(s, 0.0, pitch * 0.8, pitch * 1.35, length * 0.35, 0.45, 8);
    // Starts at the pitch the first glide ends on, and shortly before it ends. For 620 Hz and 0.55
    // s the rise goes from 496 to 837 Hz until 0.1925 s, and the fall sets in at 0.165 s. The
    // factor 1.35 must stay equal in both calls, or the cry breaks in two.
    glide(s, length * 0.3, pitch * 1.35, pitch * 0.75, length * 0.7, 0.5, 10);
    normalise(s, 0.6);
    fadeEnds(s, 0.004);
    return s;
}

SoundSynth::Samples SoundSynth::camera()
{
    Samples s = blank(0.3);
    noise(s, 0.0, 0.05, 1.0, 6000, 3000, 9, 0.001);
    noise(s, 0.09, 0.07, 0.8, 5000, 2000, 11, 0.001);
    tone(s, 0.09, 1800, 0.05, 0.2, 60);
    normalise(s, 0.7);
    fadeEnds(s, 0.002);
    return s;
}

SoundSynth::Samples SoundSynth::friendOk()
{
    Samples s = blank(1.2);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        tone(s, i * 0.09, noteHz(notes[i]), 0.8, 0.4, 5);
    tone(s, 0.45, noteHz(84), 0.7, 0.25, 3);
    normalise(s, 0.7);
    return s;
}

SoundSynth::Samples SoundSynth::friendNo()
{
    Samples s = blank(1.0);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        tone(s, i * 0.22, noteHz(notes[i]), i == 2 ? 0.7 : 0.3, 0.45, 4, 0.5);
    normalise(s, 0.6);
    return s;
}

SoundSynth::Samples SoundSynth::loginBonus()
{
    Samples s = blank(1.6);
    const int notes[] = {79, 84, 88, 91, 96};
    for (int i = 0; i < 5; ++i)
        tone(s, i * 0.07, noteHz(notes[i]), 1.2, 0.3, 4, 0.2);
    // The notes run 96, 99, 102 and then the same again, quietly above the ringing chord.
    for (int i = 0; i < 6; ++i)
        tone(s, 0.4 + i * 0.1, noteHz(96 + (i % 3) * 3), 0.5, 0.12, 8, 0.1);
    normalise(s, 0.7);
    return s;
}

SoundSynth::Samples SoundSynth::music(int bars)
{
    // 100 beats a minute, four beats a bar, in C major pentatonic over I - vi - IV - V.
    const double beat = 0.6;
    // Chords repeat every 4 bars and the melody every 8, so the loop closes with the tune when
    // bars is a multiple of 8. 16 bars last 16 * 4 * 0.6 = 38.4 s and play it twice.
    const double length = bars * 4 * beat;
    Samples s = blank(length);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // MIDI notes, one row per bar and one column per eighth; 0 is a rest.
    const int melody[8][8] = {
        {76, 0, 79, 76, 74, 0, 72, 0}, {72, 0, 74, 76, 79, 0, 76, 0}, {77, 0, 76, 74, 72, 0, 74, 0}, {74, 76, 74, 72, 71, 0, 67, 0},
        {76, 79, 81, 79, 76, 0, 74, 0}, {72, 74, 76, 0, 72, 0, 69, 0}, {69, 72, 74, 72, 69, 0, 72, 0}, {74, 0, 71, 0, 72, 0, 0, 0},
    };
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const int* chord = chords[bar % 4];
        // Bass on beats 1 and 3, soft chord pads, a music-box melody in eighths.
        tone(s, t0, noteHz(chord[0] - 24), beat * 2.2, 0.35, 1.5, 0.2, true);
        // Seven semitones above the first bass note: a chord on 60 has 36 on beat 1 and 43 on beat
        // 3. At 2.2 beats this one rings 0.12 s into the next bar, or over the seam in the last.
        tone(s, t0 + 2 * beat, noteHz(chord[0] - 17), beat * 2.2, 0.25, 1.5, 0.2, true);
        for (int k = 0; k < 3; ++k)
            tone(s, t0, noteHz(chord[k]), beat * 4.2, 0.08, 0.6, 0.05, true);
        const int* line = melody[bar % 8];
        for (int e = 0; e < 8; ++e)
            if (line[e] > 0)
                tone(s, t0 + e * beat / 2, noteHz(line[e]), beat * 1.6, 0.22, 3.5, 0.25, true);
        // A light shaker on the off-beats.
        for (int e = 1; e < 8; e += 2)
            noise(s, t0 + e * beat / 2, 0.06, 0.05, 7000, 5000, static_cast<unsigned>(bar * 8 + e), 0.002);
    }
    normalise(s, 0.55);
    fadeEnds(s, 0.01);
    return s;
}

std::vector<std::uint8_t> SoundSynth::encodeMp3(const Samples& samples, int kbps)
{
    lame_global_flags* lame = lame_init();
    if (!lame)
        return {};
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    lame_set_write_id3tag_automatic(lame, 0);
    std::vector<std::uint8_t> out;
    // Applies the settings above, so they must all be made before this call.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    const std::size_t chunk = 8192;
    // LAME's documented worst case is 1.25 times the samples plus 7200 bytes, here 17440. The
    // flush at the end reuses the buffer.
    std::vector<unsigned char> buffer(chunk + chunk / 4 + 7200);
    for (std::size_t at = 0; at < pcm.size(); at += chunk) {
        const int n = static_cast<int>(std::min(chunk, pcm.size() - at));
        // A result of 0 is normal: LAME holds samples back until it has enough for a frame.
        const int written = lame_encode_buffer(lame, pcm.data() + at, nullptr, n, buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) {
            lame_close(lame);
            return {};
        }
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    // Without this the samples still held back would be missing from the end.
    const int tail = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (tail > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + tail);
    lame_close(lame);
    return out;
}

void addSoundJobs(Context& context, JobList& jobs)
{
    AssetSink* sink = &context.sink;
    struct Sound {
        const char* name;
        // A lambda without captures converts to this pointer, so sounds that take arguments fit
        // the table too.
        SoundSynth::Samples (*make)();
        int kbps;
    };
    // Static because the jobs keep references to its entries and run after this function has
    // returned.
    static const Sound kSounds[] = {
        {"decision.mp3", &SoundSynth::decision, 96},
        {"return.mp3", &SoundSynth::back, 96},
        {"rod_swing.mp3", &SoundSynth::rodSwing, 96},
        {"rod_land.mp3", &SoundSynth::rodLand, 96},
        {"cat1.mp3", [] { return SoundSynth::meow(620, 0.55); }, 96},
        {"cat2.mp3", [] { return SoundSynth::meow(860, 0.35); }, 96},
        {"camera.mp3", &SoundSynth::camera, 96},
        {"friend_ok.mp3", &SoundSynth::friendOk, 96},
        {"friend_no.mp3", &SoundSynth::friendNo, 96},
        {"login_bonus.mp3", &SoundSynth::loginBonus, 96},
        {"bgm_all.mp3", [] { return SoundSynth::music(16); }, 128},
    };
    for (const Sound& sound : kSounds) {
        jobs.push_back([sink, &sound]() {
            std::vector<std::uint8_t> bytes = SoundSynth::encodeMp3(sound.make(), sound.kbps);
            if (bytes.empty())
                sink->fail(std::string("cannot encode ") + sound.name);
            else
                sink->writeResource(sound.name, bytes);
        });
    }
}

} // namespace assetgen
