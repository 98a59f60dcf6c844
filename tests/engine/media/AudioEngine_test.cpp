/*
 * Tests the audio engine first against a backend that only records calls, then against SDL_mixer,
 * and checks separately how a sound device is detected. The engine is reached as one shared
 * instance, so the base fixture puts back the search paths and log sink it changes and ends the
 * engine after each test. Tests drive playback through that instance, then read the recorded
 * calls, the playing state or the captured log lines. The device fixture builds on the same setup
 * and swaps the backend last.
 */
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AudioEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Kind = AudioCall::Kind;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the next line replaces them, because the file lookup is shared with other
        // tests in the process.
        m_savedSearchPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_TEST_DATA_DIR) + "/media"});
        // The sink captures this fixture, so it must not stay installed after the fixture is gone;
        // TearDown puts the previous one back.
        m_previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
        audio().useRecordingBackend();
    }
    void TearDown() override
    {
        // Ended while this fixture's sink is still installed, so lines logged during shutdown land
        // in logLines.
        audio().end();
        setLogSink(m_previousSink);
        FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    }

    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    // Reduces the record to the kinds of call, in order, so that a test can compare a whole
    // sequence at once.
    std::vector<Kind> recordedKinds() const
    {
        std::vector<Kind> kinds;
        for (const AudioCall& call : audio().getRecordedCalls())
            kinds.push_back(call.kind);
        return kinds;
    }

    // True when a single captured line contains the text; matching a fragment leaves the rest of
    // the wording free to change.
    bool loggedSomethingAbout(const std::string& text) const
    {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> logLines;

private:
    std::vector<std::string> m_savedSearchPaths;
    LogSink m_previousSink;
};

TEST_F(AudioEngineTest, RecordingBackendFollowsTheMusicStateLikeADevice)
{
    EXPECT_TRUE(audio().isRecording());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().resumeBackgroundMusic(); // nothing to resume
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic(); // a stopped track does not come back
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // Resumes that had no effect are recorded too, so the record shows what was asked for, not
    // what was heard. That puts the play call at index 1, after the first resume.
    EXPECT_EQ(recordedKinds(), (std::vector<Kind>{Kind::ResumeMusic, Kind::PlayMusic, Kind::PauseMusic,
                                                  Kind::ResumeMusic, Kind::StopMusic, Kind::ResumeMusic}));
    const AudioCall& play = audio().getRecordedCalls()[1];
    EXPECT_EQ(play.file, "tone.mp3");
    EXPECT_EQ(play.path, std::string(NYAMORI_TEST_DATA_DIR) + "/media/tone.mp3");
    EXPECT_TRUE(play.loop);
}

TEST_F(AudioEngineTest, MissingFilesAreLoggedRecordedAndDoNotPlay)
{
    audio().playBackgroundMusic("tone.mp3", true);
    audio().playBackgroundMusic("no_such_track.mp3", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << "the old track stops as on a device";
    EXPECT_EQ(audio().playEffect("no_such_effect.mp3"), 0u);
    EXPECT_EQ(audio().playEffect(""), 0u);

    EXPECT_TRUE(loggedSomethingAbout("no_such_track.mp3"));
    EXPECT_TRUE(loggedSomethingAbout("no_such_effect.mp3"));
    EXPECT_TRUE(loggedSomethingAbout("empty file name"));
    const std::vector<AudioCall>& calls = audio().getRecordedCalls();
    // The failed calls count as well: two music plays, then two effects. A missing file leaves its
    // path empty, and a failed effect carries id 0, the value playEffect returns on failure.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].file, "no_such_track.mp3");
    EXPECT_EQ(calls[1].path, "");
    EXPECT_EQ(calls[2].effectId, 0u);
}

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndCheckedParameters)
{
    const AudioEffectId first = audio().playEffect("tone.wav");
    // Out-of-range values are pulled to the nearest limit, pitch 10 to 4 and pan -3 to -1. NaN has
    // no nearest limit, so gain falls back to 1 and the log says so.
    const AudioEffectId second = audio().playEffect("tone.wav", false, 10.0f, -3.0f, NAN);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio().stopEffect(first);
    audio().stopAllEffects();

    const std::vector<AudioCall>& calls = audio().getRecordedCalls();
    ASSERT_EQ(calls.size(), 4u);
    // Only the file was passed, so this line also pins the defaults: pitch 1, pan 0, gain 1.
    EXPECT_EQ(calls[0].toString(), "PlayEffect tone.wav pitch=1 pan=0 gain=1 -> " + std::to_string(first));
    EXPECT_FLOAT_EQ(calls[1].pitch, 4.0f);
    EXPECT_FLOAT_EQ(calls[1].pan, -1.0f);
    EXPECT_FLOAT_EQ(calls[1].gain, 1.0f);
    EXPECT_TRUE(loggedSomethingAbout("gain = NaN"));
    EXPECT_EQ(calls[2].kind, Kind::StopEffect);
    EXPECT_EQ(calls[2].effectId, first);
    EXPECT_EQ(calls[3].kind, Kind::StopAllEffects);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNaNKeepsTheCurrentValue)
{
    audio().setBackgroundMusicVolume(0.25f);
    // NaN leaves the 0.25 set just before, whereas 7 and -1 below are clamped to 1 and 0.
    audio().setBackgroundMusicVolume(NAN);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
    audio().setEffectsVolume(7.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    audio().setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.0f);
}

TEST_F(AudioEngineTest, TheRecordKeepsTheLatestCallsOnly)
{
    // 5000 volume calls exceed the limit of 4096, so old entries have to be dropped. The stop call
    // comes after them and must still be the last entry.
    for (int i = 0; i < 5000; ++i)
        audio().setEffectsVolume(float(i % 100) / 100.0f);
    audio().stopAllEffects();
    const std::vector<AudioCall>& calls = audio().getRecordedCalls();
    EXPECT_LE(calls.size(), 4096u);
    // The lower bound shows that trimming keeps a good part of the history instead of emptying it.
    EXPECT_GT(calls.size(), 1000u);
    EXPECT_EQ(calls.back().kind, Kind::StopAllEffects);

    audio().clearRecordedCalls();
    EXPECT_TRUE(audio().getRecordedCalls().empty());
}

TEST_F(AudioEngineTest, WithoutADeviceTheFirstUseFallsBackToRecording)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the text getenv points to; afterwards the pointer only
    // tells whether the variable was set.
    const std::string savedDriver = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Drops the recording backend chosen in SetUp, so the next call has to pick a backend itself,
    // now under a driver name SDL does not know.
    audio().end();
    EXPECT_EQ(audio().playEffect("tone.wav"), 1u);
    EXPECT_TRUE(audio().isRecording());
    EXPECT_TRUE(loggedSomethingAbout("sound off"));
    // The effect that triggered the fallback is itself in the record, not lost while the backend
    // was chosen.
    ASSERT_EQ(audio().getRecordedCalls().size(), 1u);
    // An unset variable is removed again rather than left as an empty string.
    if (saved)
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundProbe, FindsADriverAServerOrAPlaybackDeviceAndNothingElse)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time apart; the removal below clears
    // what an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("nyamori-sound-probe-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path runtimeWithPulse = root / "pulse-run", runtimeWithPipewire = root / "pw-run",
                   emptyRuntime = root / "empty-run", playback = root / "snd-playback", captureOnly = root / "snd-capture";
    for (const fs::path& dir : {runtimeWithPulse / "pulse", runtimeWithPipewire, emptyRuntime, playback, captureOnly})
        fs::create_directories(dir);
    // Ordinary one-byte files stand in for the sockets and device nodes, so the probe has to go by
    // names and presence here. In ALSA names a final p marks playback and a final c capture.
    std::ofstream(runtimeWithPulse / "pulse" / "native").put('x');
    std::ofstream(runtimeWithPipewire / "pipewire-0").put('x');
    std::ofstream(playback / "pcmC0D0p").put('x');
    std::ofstream(captureOnly / "pcmC0D0c").put('x');
    std::ofstream(captureOnly / "controlC0").put('x');

    // This folder is never created, so rows using it can only be decided by their other fields.
    const std::string none = (root / "no-such-folder").string();
    // The probe fields are, in order, the chosen driver, the sound server, the runtime folder and
    // the device folder. The c_str() pointers refer to the paths above, which must outlive the
    // table. Empty strings have to count like null.
    const struct {
        const char* what;
        engine::AudioEngine::SoundProbe probe;
        bool expected;
    } cases[] = {
        {"nothing at all", {nullptr, nullptr, nullptr, none}, false},
        {"empty variables", {"", "", "", none}, false},
        {"a chosen driver", {"dummy", nullptr, nullptr, none}, true},
        {"a named sound server", {nullptr, "tcp:host", nullptr, none}, true},
        {"a PulseAudio socket", {nullptr, nullptr, runtimeWithPulse.c_str(), none}, true},
        {"a PipeWire socket", {nullptr, nullptr, runtimeWithPipewire.c_str(), none}, true},
        {"a runtime folder without a server", {nullptr, nullptr, emptyRuntime.c_str(), none}, false},
        {"an ALSA playback device", {nullptr, nullptr, nullptr, playback.string()}, true},
        {"capture and control devices only", {nullptr, nullptr, emptyRuntime.c_str(), captureOnly.string()}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::AudioEngine::hasSoundDevice(c.probe), c.expected) << c.what;
    fs::remove_all(root);
}

// The rest needs SDL_mixer on a device; the test main selects SDL's dummy audio driver, which
// opens without a sound card. Where even that fails the tests are skipped.
class AudioDeviceTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        // Must run first: it selects the recording backend, which would otherwise replace the
        // device. A skip here leaves out the test body, but TearDown still runs.
        AudioEngineTest::SetUp();
        if (!audio().useDeviceBackend())
            GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    }
};

TEST_F(AudioDeviceTest, MusicPlaysPausesResumesAndStops)
{
    // Guards against a silent fallback, since the recording backend would pass the same
    // playing-state checks below.
    EXPECT_FALSE(audio().isRecording());
    EXPECT_STREQ(audio().getBackend().getName(), "SDL_mixer");
    audio().playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // Looped: a track played once would end on the device's own clock while the test runs.
    audio().playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic(true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(AudioDeviceTest, EffectsDecodeWavAndMp3AtAnyPitch)
{
    struct Case {
        const char* file;
        float pitch;
        float pan;
    };
    // Both formats are played at normal and changed pitch, and the slowed MP3 both off-centre and
    // centred.
    for (const Case& c : {Case{"tone.wav", 1.0f, 0.0f}, Case{"tone.wav", 2.0f, -1.0f}, Case{"tone.mp3", 1.0f, 1.0f},
                          Case{"tone.mp3", 0.5f, 0.3f}, Case{"tone.mp3", 0.5f, 0.0f}}) {
        SCOPED_TRACE(std::string(c.file) + " at pitch " + std::to_string(c.pitch));
        const AudioEffectId id = audio().playEffect(c.file, false, c.pitch, c.pan, 0.5f);
        EXPECT_NE(id, 0u);
        audio().stopEffect(id);
    }
    // More pitches than the mixer keeps copies of for one file.
    for (int step = 0; step < 12; ++step)
        EXPECT_NE(audio().playEffect("tone.wav", false, 0.5f + 0.1f * float(step)), 0u);
    audio().setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.5f);
    // After unloading, the next play has to load the file afresh and still return a valid id.
    audio().unloadEffect("tone.mp3");
    EXPECT_NE(audio().playEffect("tone.mp3"), 0u);
    audio().stopAllEffects();
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(AudioDeviceTest, AFileThatIsNotAudioFailsCleanly)
{
    // Unlike a missing file, this one is found but cannot be decoded; the result is the same id 0,
    // with a log line that names the file and whether it was meant as effect or music.
    EXPECT_EQ(audio().playEffect("not_audio.wav"), 0u);
    audio().playBackgroundMusic("not_audio.wav");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(loggedSomethingAbout("cannot load effect 'not_audio.wav'"));
    EXPECT_TRUE(loggedSomethingAbout("cannot load music 'not_audio.wav'"));
}

TEST_F(AudioDeviceTest, SwitchingToRecordingClosesTheDevice)
{
    // Music is started first so that the switch has a playing track to end; the recording backend
    // must not report it as still playing.
    audio().playBackgroundMusic("tone.mp3", true);
    audio().useRecordingBackend();
    EXPECT_TRUE(audio().isRecording());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The device can be opened again afterwards.
    EXPECT_TRUE(audio().useDeviceBackend());
}

} // namespace
