/*
 * Passes sound requests to the engine after asking the save, on each call, whether the player
 * wants silence. Turning silence on therefore does not stop music that is already playing; the
 * caller has to pause or stop it.
 */
#include "app/Audio.h"

#include "data/UserData.h"

#include <engine/media/AudioEngine.h>

namespace tama {

namespace {

bool isSilenced()
{
    return UserData::getInstance()->isSilence();
}

} // namespace

Audio* Audio::getInstance()
{
    // Lives until the process ends, like every game singleton.
    static Audio* instance = [] {
        auto* created = new Audio();
        created->init();
        return created;
    }();
    return instance;
}

void Audio::playBgm(const std::string& file, bool loop)
{
    // A silenced request is dropped, not remembered: once sound is back on, the caller must start
    // the music again.
    if (isSilenced())
        return;
    engine::AudioEngine::getInstance().playBackgroundMusic(file, loop);
}

void Audio::playBgm(const std::string& file)
{
    playBgm(file, true);
}

void Audio::pauseBgm()
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying())
        audio.pauseBackgroundMusic();
}

void Audio::resumeBgm()
{
    // Checked before the engine is asked, so returning from the background does not bring music
    // back for a silenced player.
    if (isSilenced())
        return;
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (!audio.isBackgroundMusicPlaying())
        audio.resumeBackgroundMusic();
}

void Audio::stopBgm()
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying())
        audio.stopBackgroundMusic(false);
}

void Audio::playEffect(const std::string& file)
{
    if (isSilenced())
        return;
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void Audio::stopSe()
{
    engine::AudioEngine::getInstance().stopAllEffects();
}

void Audio::playYesEffect() {}

void Audio::playNoEffect() {}

} // namespace tama
