/*
 * Sends music and effect calls to a single replaceable backend, which getBackend() creates on
 * first need. A play or preload call first turns its file name into a full path, and out-of-range
 * numbers are clamped before they are passed on. When no sound device can be used, a recording
 * backend takes its place, so calls still have a receiver. m_recorder is a non-owning view of
 * m_backend, set only while that backend is a recorder; each switch clears it before the old
 * backend is destroyed.
 */
#include "engine/media/AudioEngine.h"

#include "MixerAudioBackend.h"
#include "RecordingAudioBackend.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

// With the mixer's pitch steps of 0.01, this range spans steps 25 to 400.
constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

// Clamps to [low, high]; NaN becomes `fallback` with a log line naming the parameter.
float checkedValue(const char* operation, const char* name, float value, float low, float high, float fallback)
{
    // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
    // unchanged. Infinities need no such care and end up at a bound.
    if (std::isnan(value)) {
        log("audio: %s got %s = NaN; using %g", operation, name, double(fallback));
        return fallback;
    }
    return std::clamp(value, low, high);
}

} // namespace

AudioEngine& AudioEngine::getInstance()
{
    // Never destroyed: end() is the orderly shutdown, and a static destructor could run after
    // SDL has been shut down.
    static AudioEngine* instance = new AudioEngine();
    return *instance;
}

void AudioEngine::useRecordingBackend()
{
    // Free the device backend before the replacement exists: one device user at a time.
    m_recorder = nullptr;
    m_backend.reset();
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // Taken before the move, which empties `recorder` but leaves the object at the same address.
    m_recorder = recorder.get();
    m_backend = std::move(recorder);
}

AudioEngine::SoundProbe AudioEngine::currentSoundProbe()
{
    SoundProbe probe;
    // getenv gives null for an unset variable; hasSoundDevice() treats that like an empty one.
    probe.audioDriver = std::getenv("SDL_AUDIODRIVER");
    probe.pulseServer = std::getenv("PULSE_SERVER");
    probe.runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    return probe;
}

// Looks for signs of a device without opening one, so true means only that opening is worth
// trying. A set driver or server variable is accepted as it stands.
bool AudioEngine::hasSoundDevice(const SoundProbe& probe)
{
    namespace fs = std::filesystem;
    auto given = [](const char* value) { return value != nullptr && value[0] != '\0'; };
    if (given(probe.audioDriver) || given(probe.pulseServer))
        return true;
    // With an error code, a missing or unreadable folder ends the search with false instead of an
    // exception.
    std::error_code error;
    if (given(probe.runtimeDirectory)) {
        const fs::path runtime(probe.runtimeDirectory);
        if (fs::exists(runtime / "pulse" / "native", error) || fs::exists(runtime / "pipewire-0", error))
            return true;
    }
    // ALSA's playback devices are named pcmC<card>D<device>p.
    for (fs::directory_iterator it(probe.soundDeviceFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // "pcmC0D0p" matches, while the capture device "pcmC0D0c" does not.
        if (name.starts_with("pcm") && name.ends_with("p"))
            return true;
    }
    return false;
}

// Leaves a backend in place whatever the result; false means it is the recording one.
bool AudioEngine::useDeviceBackend()
{
    m_recorder = nullptr;
    m_backend.reset();
    if (!hasSoundDevice(currentSoundProbe())) {
        log("audio: no sound device; sound off");
        useRecordingBackend();
        return false;
    }
    std::string error;
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::open(error);
    if (!mixer) {
        log("audio: sound off (%s)", error.c_str());
        useRecordingBackend();
        return false;
    }
    m_backend = std::move(mixer);
    return true;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    m_recorder = nullptr;
    m_backend = std::move(backend);
    // The cast gives null for any other backend and for a null one. After setBackend(nullptr), the
    // next getBackend() opens the device.
    m_recorder = dynamic_cast<RecordingAudioBackend*>(m_backend.get());
}

void AudioEngine::end()
{
    // Not final: a later call that needs a backend creates a new one.
    m_recorder = nullptr;
    m_backend.reset();
}

AudioBackend& AudioEngine::getBackend()
{
    if (!m_backend)
        useDeviceBackend();
    return *m_backend;
}

const std::vector<AudioCall>& AudioEngine::getRecordedCalls() const
{
    // Static, so the returned reference stays valid when there is no recorder.
    static const std::vector<AudioCall> none;
    return m_recorder ? m_recorder->getCalls() : none;
}

void AudioEngine::clearRecordedCalls()
{
    if (m_recorder)
        m_recorder->clearCalls();
}

// Returns an empty path on failure, after logging. Callers still pass it on with the original
// name, leaving the backend to deal with it.
std::string AudioEngine::resolve(const char* operation, const std::string& file) const
{
    if (file.empty()) {
        log("audio: %s with an empty file name", operation);
        return {};
    }
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty())
        log("audio: %s: '%s' is not in the search paths", operation, file.c_str());
    return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file)
{
    const std::string path = resolve("preloadBackgroundMusic", file);
    (void)getBackend().preloadMusic(file, path);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    const std::string path = resolve("playBackgroundMusic", file);
    (void)getBackend().playMusic(file, path, loop);
}

void AudioEngine::pauseBackgroundMusic()
{
    getBackend().pauseMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    getBackend().resumeMusic();
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    getBackend().stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying()
{
    // Even a query like this one opens the device when no backend exists yet.
    return getBackend().isMusicPlaying();
}

float AudioEngine::getBackgroundMusicVolume()
{
    return getBackend().getMusicVolume();
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    // Serves as the NaN fallback, so a bad value leaves the volume as it was.
    const float current = getBackend().getMusicVolume();
    getBackend().setMusicVolume(checkedValue("setBackgroundMusicVolume", "volume", volume, 0.0f, 1.0f, current));
}

AudioEffectId AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    AudioEffectParams params;
    params.loop = loop;
    // NaN falls back to the neutral setting: pitch 1, centred pan, full gain. Other values are
    // clamped, so pitch 8 becomes 4 and pan -3 becomes -1.
    params.pitch = checkedValue("playEffect", "pitch", pitch, kMinPitch, kMaxPitch, 1.0f);
    params.pan = checkedValue("playEffect", "pan", pan, -1.0f, 1.0f, 0.0f);
    params.gain = checkedValue("playEffect", "gain", gain, 0.0f, 1.0f, 1.0f);
    const std::string path = resolve("playEffect", file);
    return getBackend().playEffect(file, path, params);
}

void AudioEngine::stopEffect(AudioEffectId id)
{
    getBackend().stopEffect(id);
}

void AudioEngine::stopAllEffects()
{
    getBackend().stopAllEffects();
}

void AudioEngine::pauseAllEffects()
{
    getBackend().pauseAllEffects();
}

void AudioEngine::resumeAllEffects()
{
    getBackend().resumeAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file)
{
    const std::string path = resolve("preloadEffect", file);
    (void)getBackend().preloadEffect(file, path);
}

void AudioEngine::unloadEffect(const std::string& file)
{
    // Unloading a file that was never found is not worth a log line.
    const std::string path = file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
    // The mixer backend keys its effects by resolved path, so the name must resolve here as it did
    // when the effect was loaded.
    getBackend().unloadEffect(file, path);
}

float AudioEngine::getEffectsVolume()
{
    return getBackend().getEffectsVolume();
}

void AudioEngine::setEffectsVolume(float volume)
{
    // As with music, NaN keeps the present volume.
    const float current = getBackend().getEffectsVolume();
    getBackend().setEffectsVolume(checkedValue("setEffectsVolume", "volume", volume, 0.0f, 1.0f, current));
}

} // namespace engine
