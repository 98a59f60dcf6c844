/*
 * Plays music and effects through SDL_mixer. Open starts SDL audio, the decoders and the device,
 * and the constructor keeps the format the device really has. Loaded effects are cached by
 * resolved path, each with a few resampled copies for other pitches. Playing an effect loads it,
 * chooses the chunk for its pitch, then sets up a free channel before starting it. Two arrays
 * indexed by channel remember the last effect id and gain, which stopEffect and setEffectsVolume
 * rely on.
 */
#include "MixerAudioBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kRequestedRate = 44100;
constexpr int kRequestedChannels = 2;
constexpr int kChunkFrames = 1024;

// Rounds to hundredths, so nearby pitches share one resampled copy: 1.25 and 1.252 both give step
// 125.
int pitchStepOf(float pitch)
{
    return int(std::lround(pitch * 100.0f));
}

// Maps 0 to 1 onto SDL_mixer's integer scale, where the maximum is 128: 0.5 becomes 64.
int mixerVolume(float volume)
{
    return std::clamp(int(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

} // namespace

// Returns null with `error` filled if audio or the device can't be opened, having undone the steps
// already taken. A missing MP3 decoder is only logged, as other formats can still play.
std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    const int initialised = Mix_Init(wanted);
    if ((initialised & MIX_INIT_MP3) == 0)
        log("audio: SDL_mixer has no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    // The mixer converts every chunk to this format once at load; rate and channel count may
    // follow the device.
    if (Mix_OpenAudioDevice(kRequestedRate, AUDIO_S16SYS, kRequestedChannels, kChunkFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may have changed the rate or channel count, and loaded chunks use its format.
    // Resampling for pitch needs these actual values, not the requested ones.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kEffectChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(PcmFormat{format, channels, rate}));
}

MixerAudioBackend::MixerAudioBackend(const PcmFormat& deviceFormat)
    : m_deviceFormat(deviceFormat),
      m_channelEffect(kEffectChannels, 0),
      m_channelGain(kEffectChannels, 1.0f)
{
}

// The order matters: playback stops first, chunks and music are freed while the mixer is still
// open, and the device and SDL audio close last.
MixerAudioBackend::~MixerAudioBackend()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    m_effects.clear();
    m_music.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::preloadMusic(const std::string& file, const std::string& path)
{
    if (path.empty())
        return false;
    // The same track is left alone, even while it plays.
    if (m_music && m_musicPath == path)
        return true;
    // Loaded before the old track is touched, so a failed preload leaves the current music loaded
    // and playing.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        log("audio: cannot load music '%s' (%s)", file.c_str(), Mix_GetError());
        return false;
    }
    // Stops the old track before reset() frees it.
    Mix_HaltMusic();
    m_music.reset(music);
    m_musicPath = path;
    return true;
}

bool MixerAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop)
{
    // Halting before the load means that the old music falls silent even if the new file can't be
    // loaded.
    Mix_HaltMusic();
    if (!preloadMusic(file, path))
        return false;
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    // SDL_mixer counts plays: -1 is forever, 1 is once.
    if (Mix_PlayMusic(m_music.get(), loop ? -1 : 1) != 0) {
        log("audio: cannot play music '%s' (%s)", file.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void MixerAudioBackend::pauseMusic()
{
    if (Mix_PlayingMusic())
        Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic()
{
    if (Mix_PlayingMusic() && Mix_PausedMusic())
        Mix_ResumeMusic();
}

void MixerAudioBackend::stopMusic(bool releaseData)
{
    Mix_HaltMusic();
    if (releaseData) {
        m_music.reset();
        m_musicPath.clear();
    }
}

bool MixerAudioBackend::isMusicPlaying() const
{
    // SDL_mixer counts paused music as playing, hence the second test.
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerAudioBackend::setMusicVolume(float volume)
{
    // Kept so that playMusic can apply it again to each track it starts.
    m_musicVolume = volume;
    Mix_VolumeMusic(mixerVolume(volume));
}

// Returns the cached effect or loads it; null means no path or a failed load. Failures aren't
// cached, so the next call tries the file again.
MixerAudioBackend::Effect* MixerAudioBackend::loadEffect(const std::string& file, const std::string& path)
{
    if (path.empty())
        return nullptr;
    auto found = m_effects.find(path);
    if (found != m_effects.end())
        return &found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        log("audio: cannot load effect '%s' (%s)", file.c_str(), Mix_GetError());
        return nullptr;
    }
    Effect& effect = m_effects[path];
    effect.chunk.reset(chunk);
    return &effect;
}

bool MixerAudioBackend::preloadEffect(const std::string& file, const std::string& path)
{
    return loadEffect(file, path) != nullptr;
}

void MixerAudioBackend::unloadEffect(const std::string&, const std::string& path)
{
    // Freeing a chunk halts the channels playing it.
    m_effects.erase(path);
}

// Falls back to the unpitched chunk if resampling or wrapping fails, so the sound still plays.
Mix_Chunk* MixerAudioBackend::chunkForPitch(Effect& effect, const std::string& file, float pitch)
{
    const int step = pitchStepOf(pitch);
    if (step == 100)
        return effect.chunk.get();
    ++m_useCounter;
    for (PitchedCopy& copy : effect.pitched) {
        if (copy.pitchStep == step) {
            copy.lastUse = m_useCounter;
            return copy.chunk.get();
        }
    }
    PitchedCopy copy;
    copy.pitchStep = step;
    copy.lastUse = m_useCounter;
    // Uses the rounded step rather than `pitch`, so the copy doesn't depend on which nearby pitch
    // asked for it first.
    copy.samples = resampleForPitch(effect.chunk->abuf, effect.chunk->alen, m_deviceFormat, float(step) / 100.0f);
    if (copy.samples.empty()) {
        log("audio: cannot change the pitch of '%s'; playing it unchanged", file.c_str());
        return effect.chunk.get();
    }
    // Mix_QuickLoad_RAW doesn't copy the data: the chunk points into `samples`, which must live as
    // long as the chunk and not be resized.
    copy.chunk.reset(Mix_QuickLoad_RAW(copy.samples.data(), Uint32(copy.samples.size())));
    if (!copy.chunk) {
        log("audio: cannot use the pitched copy of '%s' (%s)", file.c_str(), Mix_GetError());
        return effect.chunk.get();
    }
    // Drops the least recently used copy before adding one, which keeps the cache within its
    // limit.
    if (effect.pitched.size() >= kPitchedCopiesPerFile) {
        auto oldest = std::min_element(effect.pitched.begin(), effect.pitched.end(),
                                       [](const PitchedCopy& a, const PitchedCopy& b) { return a.lastUse < b.lastUse; });
        effect.pitched.erase(oldest);
    }
    effect.pitched.push_back(std::move(copy));
    return effect.pitched.back().chunk.get();
}

int MixerAudioBackend::effectVolume(float gain) const
{
    // The effect's own gain and the shared volume multiply: 0.5 and 0.5 give 0.25, or 32 of 128.
    return mixerVolume(gain * m_effectsVolume);
}

AudioEffectId MixerAudioBackend::playEffect(const std::string& file, const std::string& path,
                                            const AudioEffectParams& params)
{
    Effect* effect = loadEffect(file, path);
    if (!effect)
        return 0;
    Mix_Chunk* chunk = chunkForPitch(*effect, file, params.pitch);
    // Pick the channel first so that volume and panning are in place before the first sample.
    const int channel = Mix_GroupAvailable(-1);
    // A negative channel means none is free. The upper bound keeps the index within the
    // per-channel arrays.
    if (channel < 0 || channel >= kEffectChannels) {
        log("audio: all %d effect channels are busy; '%s' skipped", kEffectChannels, file.c_str());
        return 0;
    }
    Mix_Volume(channel, effectVolume(params.gain));
    const float pan = std::clamp(params.pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, while pan -1 gives
    // 255 and 0.
    const Uint8 left = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const Uint8 right = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    // Full volume on both sides removes the panning effect from the channel.
    Mix_SetPanning(channel, left, right);
    // For channels the count is of extra repeats, so 0 plays once and -1 loops forever.
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        log("audio: cannot play effect '%s' (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    // Incremented before use, so ids start at 1 and 0 is left to mean failure.
    const AudioEffectId id = ++m_lastEffectId;
    m_channelEffect[std::size_t(channel)] = id;
    m_channelGain[std::size_t(channel)] = params.gain;
    return id;
}

void MixerAudioBackend::stopEffect(AudioEffectId id)
{
    // 0 also marks channels that haven't been used, so searching for it would match one of them.
    if (id == 0)
        return;
    for (int channel = 0; channel < kEffectChannels; ++channel) {
        // An entry stays after its sound ends, hence the Mix_Playing test. Once the channel is
        // reused it holds the newer id, so an old id can't stop another sound.
        if (m_channelEffect[std::size_t(channel)] == id) {
            if (Mix_Playing(channel))
                Mix_HaltChannel(channel);
            return;
        }
    }
}

void MixerAudioBackend::stopAllEffects()
{
    // -1 addresses all effect channels; music is separate and plays on. Pause and resume below
    // work the same way.
    Mix_HaltChannel(-1);
}

void MixerAudioBackend::pauseAllEffects()
{
    Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects()
{
    Mix_Resume(-1);
}

void MixerAudioBackend::setEffectsVolume(float volume)
{
    m_effectsVolume = volume;
    // Recomputes each channel from its stored gain, so sounds already playing follow the change
    // and keep their relative loudness.
    for (int channel = 0; channel < kEffectChannels; ++channel)
        Mix_Volume(channel, effectVolume(m_channelGain[std::size_t(channel)]));
}

} // namespace engine
