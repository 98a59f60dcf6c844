/*
 * Stands in for an audio device by writing each request into a list of calls and updating a small
 * amount of state. The methods go through record(), which appends an entry with the kind and
 * paths; the caller then fills in the fields that belong to that kind. Music follows a three-state
 * machine of stopped, playing and paused, while effects have no state beyond the last id given
 * out. An empty path stands for a file that was not found.
 */
#include "RecordingAudioBackend.h"

namespace engine {

// The returned reference points into m_calls, so it holds only until the next record() or
// clearCalls().
AudioCall& RecordingAudioBackend::record(AudioCall::Kind kind, const std::string& file, const std::string& path)
{
    // Dropping a quarter at once (1024 of 4096) spares the shift of the whole vector that removing
    // one entry per call would cost. The oldest calls go first and the rest keep their order, but
    // indexes into the list move.
    if (m_calls.size() >= kMaxRecordedCalls)
        m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxRecordedCalls / 4);
    AudioCall& call = m_calls.emplace_back();
    call.kind = kind;
    call.file = file;
    call.path = path;
    return call;
}

bool RecordingAudioBackend::preloadMusic(const std::string& file, const std::string& path)
{
    record(AudioCall::Kind::PreloadMusic, file, path);
    return !path.empty();
}

bool RecordingAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop)
{
    record(AudioCall::Kind::PlayMusic, file, path).loop = loop;
    // A failed play on a device has already halted the previous track.
    m_musicState = path.empty() ? MusicState::Stopped : MusicState::Playing;
    return !path.empty();
}

void RecordingAudioBackend::pauseMusic()
{
    record(AudioCall::Kind::PauseMusic);
    // The call is recorded in any state, but only a playing track can become paused; pausing
    // stopped music must not let a later resume start it.
    if (m_musicState == MusicState::Playing)
        m_musicState = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic()
{
    record(AudioCall::Kind::ResumeMusic);
    if (m_musicState == MusicState::Paused)
        m_musicState = MusicState::Playing;
}

void RecordingAudioBackend::stopMusic(bool releaseData)
{
    record(AudioCall::Kind::StopMusic).releaseData = releaseData;
    m_musicState = MusicState::Stopped;
}

void RecordingAudioBackend::setMusicVolume(float volume)
{
    record(AudioCall::Kind::SetMusicVolume).volume = volume;
    m_musicVolume = volume;
}

bool RecordingAudioBackend::preloadEffect(const std::string& file, const std::string& path)
{
    record(AudioCall::Kind::PreloadEffect, file, path);
    return !path.empty();
}

void RecordingAudioBackend::unloadEffect(const std::string& file, const std::string& path)
{
    record(AudioCall::Kind::UnloadEffect, file, path);
}

AudioEffectId RecordingAudioBackend::playEffect(const std::string& file, const std::string& path,
                                                const AudioEffectParams& params)
{
    // Recorded before the path is checked, so a failed play shows up in the list too, with its
    // effectId left as it was.
    AudioCall& call = record(AudioCall::Kind::PlayEffect, file, path);
    call.loop = params.loop;
    call.pitch = params.pitch;
    call.pan = params.pan;
    call.gain = params.gain;
    if (path.empty())
        return 0;
    // Incremented before use, so the first id is 1 and 0 is left to mean that nothing was started.
    call.effectId = ++m_lastEffectId;
    return call.effectId;
}

void RecordingAudioBackend::stopEffect(AudioEffectId id)
{
    record(AudioCall::Kind::StopEffect).effectId = id;
}

void RecordingAudioBackend::stopAllEffects()
{
    record(AudioCall::Kind::StopAllEffects);
}

void RecordingAudioBackend::pauseAllEffects()
{
    record(AudioCall::Kind::PauseAllEffects);
}

void RecordingAudioBackend::resumeAllEffects()
{
    record(AudioCall::Kind::ResumeAllEffects);
}

void RecordingAudioBackend::setEffectsVolume(float volume)
{
    record(AudioCall::Kind::SetEffectsVolume).volume = volume;
    m_effectsVolume = volume;
}

} // namespace engine
