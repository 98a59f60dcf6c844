#pragma once

#include "engine/media/AudioBackend.h"

#include <vector>

namespace engine {

// The silent backend: plays nothing, keeps every call, and tracks what a device would be doing
// so that questions like "is the music playing?" get the answers the game relies on. Without a
// clock it never lets a track or an effect end on its own. A file that was not found fails the
// way it would on a device. Main thread only.
class RecordingAudioBackend : public AudioBackend {
public:
    // The record keeps at most this many calls; older ones are dropped in blocks.
    static constexpr std::size_t kMaxRecordedCalls = 4096;

    const char* getName() const override { return "recording"; }

    bool preloadMusic(const std::string& file, const std::string& path) override;
    bool playMusic(const std::string& file, const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return m_musicState == MusicState::Playing; }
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

    const std::vector<AudioCall>& getCalls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    enum class MusicState { Stopped, Playing, Paused };

    AudioCall& record(AudioCall::Kind kind, const std::string& file = {}, const std::string& path = {});

    std::vector<AudioCall> m_calls;
    MusicState m_musicState = MusicState::Stopped;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    AudioEffectId m_lastEffectId = 0;
};

} // namespace engine
