#include "app/Audio.h"

#include "data/UserData.h"

#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/media/AudioEngine.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using engine::AudioCall;

namespace {

// Sound files exist (the recording backend never decodes them), the sound setting is fresh and
// every call to the engine is recorded.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-audio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_directory = pattern + "/";
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setWritablePath(m_directory);
        // Opened before UserData is fetched below, so that the sound setting is read from and
        // written to this test's own save.
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite"));
        for (const char* name : {"bgm_all.mp3", "decision.mp3", "return.mp3"})
            ASSERT_TRUE(files.writeStringToFile("mp3", m_directory + name));
        // The search paths belong to a singleton, so the old ones are kept for TearDown(). Until
        // then only this directory is searched.
        m_previousSearchPaths = files.getSearchPaths();
        files.setSearchPaths({m_directory});
        engine::AudioEngine::getInstance().useRecordingBackend();
        m_audio = tama::Audio::getInstance();
        m_userData = tama::UserData::getInstance();
    }

    void TearDown() override
    {
        // The engine is ended first, while the sound files still exist.
        engine::AudioEngine::getInstance().end();
        engine::FileUtils::getInstance().setSearchPaths(m_previousSearchPaths);
        engine::KeyValueStore::getInstance().close();
        engine::FileUtils::getInstance().setWritablePath("");
        std::filesystem::remove_all(m_directory);
    }

    // Clears the recording as it reads it, so a bare call simply discards what came before.
    static std::vector<AudioCall::Kind> calls()
    {
        std::vector<AudioCall::Kind> kinds;
        for (const AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
            kinds.push_back(call.kind);
        engine::AudioEngine::getInstance().clearRecordedCalls();
        return kinds;
    }

    std::string m_directory;
    std::vector<std::string> m_previousSearchPaths;
    tama::Audio* m_audio = nullptr;
    tama::UserData* m_userData = nullptr;
};

using Kinds = std::vector<AudioCall::Kind>;

TEST_F(AudioTest, SilenceStartsNothing)
{
    m_userData->setSilence(true);
    m_audio->playEffect("decision.mp3");
    m_audio->playBgm("bgm_all.mp3");
    m_audio->resumeBgm(); // back from the background
    // Neither the effect, the music nor the resume may reach the engine, not even as a call that
    // does nothing.
    EXPECT_EQ(calls(), Kinds{});
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EffectsPlayOnceAtNeutralPitchPanAndGain)
{
    m_audio->playEffect("decision.mp3");
    // This refers to the engine's own list, so the fields have to be checked before calls()
    // empties it.
    const std::vector<AudioCall>& recorded = engine::AudioEngine::getInstance().getRecordedCalls();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].kind, AudioCall::Kind::PlayEffect);
    EXPECT_EQ(recorded[0].file, "decision.mp3");
    EXPECT_FALSE(recorded[0].loop);
    EXPECT_EQ(recorded[0].pitch, 1.0f);
    EXPECT_EQ(recorded[0].pan, 0.0f);
    EXPECT_EQ(recorded[0].gain, 1.0f);
    calls();
    m_audio->stopSe();
    m_audio->playYesEffect();
    m_audio->playNoEffect();
    // Only stopSe() reaches the engine; the yes and no effects add no call although sound is on.
    EXPECT_EQ(calls(), Kinds{AudioCall::Kind::StopAllEffects});
}

TEST_F(AudioTest, MusicLoopsAndResumingPlayingMusicDoesNotRestartIt)
{
    m_audio->playBgm("bgm_all.mp3");
    ASSERT_EQ(engine::AudioEngine::getInstance().getRecordedCalls().size(), 1u);
    EXPECT_TRUE(engine::AudioEngine::getInstance().getRecordedCalls()[0].loop);
    calls();

    // The track is playing and not paused, so a resume must pass nothing on.
    m_audio->resumeBgm();
    EXPECT_EQ(calls(), Kinds{});
    m_audio->pauseBgm();
    m_audio->pauseBgm(); // already paused
    m_audio->resumeBgm();
    // Three calls were made but two are recorded, because the second pause found the music already
    // paused.
    EXPECT_EQ(calls(), (Kinds{AudioCall::Kind::PauseMusic, AudioCall::Kind::ResumeMusic}));
}

TEST_F(AudioTest, StoppingSilenceDoesNothingAndKeepsTheTrackLoaded)
{
    // No track has been started, so neither call may reach the engine.
    m_audio->stopBgm();
    m_audio->pauseBgm();
    EXPECT_EQ(calls(), Kinds{});

    m_audio->playBgm("bgm_all.mp3", false);
    calls();
    m_userData->setSilence(true); // switching sound off stops the music
    // Silence is already on at this point, so stopping must not be skipped the way starting is, or
    // the music would play on.
    m_audio->stopBgm();
    const std::vector<AudioCall>& recorded = engine::AudioEngine::getInstance().getRecordedCalls();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].kind, AudioCall::Kind::StopMusic);
    // The stop asks the engine to keep the track's data.
    EXPECT_FALSE(recorded[0].releaseData);
}

} // namespace
