#pragma once

#include <engine/scene/Node.h>

#include <string>

namespace tama {

// The one way the game makes sound: a wrapper over the engine's audio engine that honours the
// player's sound setting. While tama::UserData::isSilence() is true nothing starts playing
// (music, effects, resuming); stopping and pausing always work. It keeps no state of its own:
// whether music plays is asked from the engine. Files are found through the search paths
// ("sounds" among them). A node that is never added to a scene; created on first use, lives
// until the process ends. Main thread only.
class Audio : public engine::Node {
public:
    static constexpr const char* kBackgroundMusic = "bgm_all.mp3";
    static constexpr const char* kDecisionEffect = "decision.mp3";
    static constexpr const char* kReturnEffect = "return.mp3";

    static Audio* getInstance();

    // Unless silenced, starts the file as the background music, replacing any current music.
    void playBgm(const std::string& file, bool loop);
    void playBgm(const std::string& file);
    // Pauses the music when it is playing.
    void pauseBgm();
    // Unless silenced, resumes paused music when it is not playing.
    void resumeBgm();
    // Stops the music when it is playing; its data stays loaded.
    void stopBgm();
    // Unless silenced, plays the file once at pitch 1, pan 0, gain 1.
    void playEffect(const std::string& file);
    // Stops every effect.
    void stopSe();
    // Kept for the callers that name them; they play nothing.
    void playYesEffect();
    void playNoEffect();
};

} // namespace tama
