#pragma once

#include "engine/media/AudioBackend.h"
#include "engine/media/PitchShift.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Sound through SDL_mixer on the default audio device: music on the mixer's music stream,
// effects on a fixed set of channels (a play that finds every channel busy is skipped with a
// log line).
//
// Pitch: SDL_mixer plays chunks at the device rate only, so a pitched effect plays a resampled
// copy of the decoded chunk (see resampleForPitch). Copies are made on first use and kept per
// file and pitch step of 0.01, a few per file, the least recently used going first. Main thread
// only.
class MixerAudioBackend : public AudioBackend {
public:
    static constexpr int kEffectChannels = 16;
    static constexpr std::size_t kPitchedCopiesPerFile = 8;

    // Opens the device; nullptr (with the reason in `error`) when it cannot.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;

    const char* getName() const override { return "SDL_mixer"; }

    bool preloadMusic(const std::string& file, const std::string& path) override;
    bool playMusic(const std::string& file, const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return m_musicVolume; }

    bool preloadEffect(const std::string& file, const std::string& path) override;
    void unloadEffect(const std::string& file, const std::string& path) override;
    AudioEffectId playEffect(const std::string& file, const std::string& path,
                             const AudioEffectParams& params) override;
    void stopEffect(AudioEffectId id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

    const PcmFormat& getDeviceFormat() const { return m_deviceFormat; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    // A resampled copy. The chunk points into `samples` (SDL_mixer does not own them); declared
    // after them, it is freed first, which also halts any channel still playing it.
    struct PitchedCopy {
        int pitchStep = 0; // pitch × 100
        std::uint64_t lastUse = 0;
        std::vector<std::uint8_t> samples;
        ChunkPtr chunk;
    };
    struct Effect {
        ChunkPtr chunk;
        std::vector<PitchedCopy> pitched;
    };

    explicit MixerAudioBackend(const PcmFormat& deviceFormat);
    Effect* loadEffect(const std::string& file, const std::string& path);
    Mix_Chunk* chunkForPitch(Effect& effect, const std::string& file, float pitch);
    int effectVolume(float gain) const;

    PcmFormat m_deviceFormat;
    std::unique_ptr<Mix_Music, MusicDeleter> m_music;
    std::string m_musicPath;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::map<std::string, Effect> m_effects; // by resolved path
    // Per channel: the id of the effect last started there, and its gain.
    std::vector<AudioEffectId> m_channelEffect;
    std::vector<float> m_channelGain;
    AudioEffectId m_lastEffectId = 0;
    std::uint64_t m_useCounter = 0;
};

} // namespace engine
