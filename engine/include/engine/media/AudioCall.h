#pragma once

#include <string>

namespace engine {

// Handle of one playing effect; 0 means "none" (a failed play).
using AudioEffectId = unsigned;

// One request made to the audio engine, as the recording backend keeps it for headless runs
// and tests. Fields that do not apply to a kind keep their defaults.
struct AudioCall {
    enum class Kind {
        PreloadMusic,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
    };

    Kind kind = Kind::PlayMusic;
    // The name as the caller gave it, and where the search paths found it ("" when nowhere).
    std::string file;
    std::string path;
    bool loop = false;
    float pitch = 1.0f; // playback speed factor, 1 = as recorded
    float pan = 0.0f;   // -1 left to 1 right
    float gain = 1.0f;  // 0 to 1
    float volume = 1.0f; // for the volume setters, 0 to 1
    bool releaseData = false; // StopMusic: the track's data was freed too
    // PlayEffect: the id handed out (0 when the play failed); StopEffect: the id asked for.
    AudioEffectId effectId = 0;

    // One readable line, e.g. "PlayEffect decision.mp3 pitch=1 pan=0 gain=1 -> 3".
    std::string toString() const;
};

const char* toString(AudioCall::Kind kind);

} // namespace engine
