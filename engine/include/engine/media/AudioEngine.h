#pragma once

#include "engine/media/AudioBackend.h"
#include "engine/media/AudioCall.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class RecordingAudioBackend;

// The single entry point for sound: one background music track and any number of short effects.
// File names are resolved through FileUtils' search paths; a name that is not found is logged
// and nothing plays.
//
// The sound itself comes from a backend chosen on first use: SDL_mixer on the audio device, or,
// when no device opens, a silent backend that records every call (also what headless runs and
// tests force with useRecordingBackend()). Volumes live in the backend, so switching backends
// starts again at full volume with nothing playing.
//
// Main thread only. Call end() before SDL_Quit at shutdown.
class AudioEngine {
public:
    static AudioEngine& getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Backend choice.
    // Switches to the silent recording backend (stopping and freeing the device backend) and
    // starts an empty record. Stays in effect until useDeviceBackend() or end().
    void useRecordingBackend();
    // Opens the audio device; false (and the recording backend) when it cannot be opened, or
    // when hasSoundDevice() finds nothing to play on (then the device is not even tried, which
    // keeps the sound libraries from complaining on the terminal), with one log line.
    bool useDeviceBackend();
    // Whether a sound device is likely there, asked without opening one: an audio driver chosen
    // through SDL_AUDIODRIVER, a sound server (PULSE_SERVER, or a PulseAudio or PipeWire socket
    // in the runtime directory), or a playback device in the sound device folder. The
    // arguments are the environment and folders to look at (the real ones by default).
    struct SoundProbe {
        const char* audioDriver = nullptr;
        const char* pulseServer = nullptr;
        const char* runtimeDirectory = nullptr;
        std::string soundDeviceFolder = "/dev/snd";
    };
    static SoundProbe currentSoundProbe();
    static bool hasSoundDevice(const SoundProbe& probe);
    // Installs any backend (tests); nullptr behaves like end().
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Stops everything, closes the device and frees all sound data. The next call picks a
    // backend again as on first use.
    void end();
    // The backend in use, choosing one first if none is.
    AudioBackend& getBackend();
    bool isRecording() const { return m_recorder != nullptr; }

    // What the recording backend has seen, oldest first; empty unless it is in use. The record
    // keeps the latest calls only (a few thousand) so that a long silent run does not grow.
    const std::vector<AudioCall>& getRecordedCalls() const;
    void clearRecordedCalls();

    // Background music.
    void preloadBackgroundMusic(const std::string& file);
    // Replaces any current music; loop = false plays the track once.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void pauseBackgroundMusic();
    // Resumes paused music; does nothing when the music was stopped or is playing.
    void resumeBackgroundMusic();
    // Keeps the track loaded for the next play unless releaseData is set.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying();
    // 0 to 1 (values outside are clamped).
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);

    // Effects. pitch is a speed factor (1 = as recorded; clamped to [0.25, 4]); pan runs from
    // -1 (left) to 1 (right); gain from 0 to 1. Returns the effect's id, 0 when it did not play.
    AudioEffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                             float pan = 0.0f, float gain = 1.0f);
    void stopEffect(AudioEffectId id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Decodes the file now so that its first play starts without a delay.
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

private:
    AudioEngine() = default;
    ~AudioEngine() = default;

    std::string resolve(const char* operation, const std::string& file) const;

    std::unique_ptr<AudioBackend> m_backend;
    // Points into m_backend while it is the recording backend.
    RecordingAudioBackend* m_recorder = nullptr;
};

} // namespace engine
