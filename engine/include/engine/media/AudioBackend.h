#pragma once

#include "engine/media/AudioCall.h"

#include <string>

namespace engine {

// How an effect is played. The audio engine has already checked the values: pitch > 0,
// pan in [-1, 1], gain in [0, 1].
struct AudioEffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

// What actually makes (or pretends to make) the sound behind AudioEngine. Every method gets the
// file name as asked and the resolved path, which is "" when the search paths did not find the
// file (the engine has logged that already; a backend treats it as a failed load).
// Volumes are 0 to 1. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend();

    // A short name for logs: "SDL_mixer", "recording".
    virtual const char* getName() const = 0;

    virtual bool preloadMusic(const std::string& file, const std::string& path) = 0;
    // Replaces any current music. A track that is not looped plays once and then stops.
    virtual bool playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    // Only a paused track resumes; a stopped one stays stopped.
    virtual void resumeMusic() = 0;
    // The track's data stays loaded for the next play unless releaseData is set.
    virtual void stopMusic(bool releaseData) = 0;
    // True while the music plays (not paused, not stopped, not finished).
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;

    virtual bool preloadEffect(const std::string& file, const std::string& path) = 0;
    virtual void unloadEffect(const std::string& file, const std::string& path) = 0;
    // Returns the new effect's id, or 0 when it could not play.
    virtual AudioEffectId playEffect(const std::string& file, const std::string& path,
                                     const AudioEffectParams& params) = 0;
    // An id that has finished or was never handed out is ignored.
    virtual void stopEffect(AudioEffectId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Applies to playing effects too.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

} // namespace engine
