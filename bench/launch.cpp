// The whole launch to an interactive main scene next to decoding the five atlases one after
// another in one thread, in the same run on the build's res/ and a fresh data directory.
//
// One after another: TextureCache::addImage of each atlas picture, after the launch in the same
// process (the key as the intro left it), the median of three passes. Both read the files from
// the page cache.
// The launch: from making the application object until the main scene runs with its enter
// transition finished: applicationDidFinishLaunching (master data, save, the intro, which starts
// the atlases decoding), then director steps of 1/60 s of game time, taken back to back. The
// splash's 2 s and the 0.2 s fade are game time, so they cost only what their frames cost to step
// (there is no renderer: the headless game draws nothing); what the game waits for is the
// decoding that is not done by the end of the splash, the atlases' frames and animations, the
// main scene and its first frames. The ratio is launch / one after another, printed beside its
// target (at most 0.6). One launch per process (the game's singletons are made once): run the
// benchmark several times for a median.
#include "launch/AppDelegate.h"
#include "launch/IntroScene.h"
#include "launch/runner/ScenarioRunner.h"
#include "protocol/ResourceRoot.h"
#include "field/MainScene.h"

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/net/HttpClient.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/TransitionScene.h>
#include <engine/util/Random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTarget = 0.6;
constexpr float kFrame = 1.0f / 60.0f;
// Far more game time than the launch has: the splash, the fade and the main scene's entry.
constexpr int kMaxFrames = 60 * 30;
// 2026-12-23T10:00:00Z.
constexpr double kStartTime = 1798020000.0;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Seconds of CPU the process has used, every thread.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool decodeOneByOne(const std::vector<std::string>& pictures)
{
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.removeAllTextures();
    for (const std::string& picture : pictures)
        if (!cache.addImage(picture))
            return false;
    cache.removeAllTextures();
    return true;
}

// The main scene runs and no transition is left: touches reach it.
bool mainSceneInteractive()
{
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene || director.isSceneChangePending() || dynamic_cast<engine::TransitionScene*>(scene))
        return false;
    return !scene->getChildren().empty() && dynamic_cast<MainScene*>(scene->getChildren().front().get());
}

} // namespace

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const std::string directory = pattern + "/";
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(tama::ResourceRoot::findFor(exe.parent_path().parent_path().string()));
    files.setWritablePath(directory);
    // Where the application looks too (it sets this again when it launches).
    files.setSearchPaths({"res"});
    runner::ScenarioRunner::prepareHeadless();
    engine::Clock::getInstance().setSteppedTime(kStartTime);
    engine::randomSeed(7);

    std::vector<std::string> pictures;
    for (const IntroScene::Atlas& atlas : IntroScene::kAtlases)
        pictures.emplace_back(atlas.texture);
    // Both read the pictures from the page cache.
    for (const std::string& picture : pictures) {
        if (!files.getDataFromFile(files.fullPathForFilename(picture))) {
            std::fprintf(stderr, "launch: an atlas is missing (is res/ built beside bench/?)\n");
            return 1;
        }
    }

    const std::string loadBefore = loadAverage();
    engine::Director& director = engine::Director::getInstance();
    double launched = 0.0, interactive = 0.0, cpu = 0.0;
    int frames = 0;
    {
        const double cpuStart = cpuSeconds();
        const auto start = Clock::now();
        AppDelegate app(false);
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "launch: the game did not launch\n");
            return 1;
        }
        launched = msSince(start);
        while (!mainSceneInteractive() && frames < kMaxFrames) {
            director.step(kFrame);
            ++frames;
        }
        interactive = msSince(start);
        cpu = (cpuSeconds() - cpuStart) * 1000.0;
        if (!mainSceneInteractive()) {
            std::fprintf(stderr, "launch: the main scene did not come up in %d frames\n", frames);
            return 1;
        }
        engine::HttpClient::getInstance().shutdown();
        director.reset();
    }

    // Then the same pictures one after another, in the process the launch has warmed up.
    std::vector<double> passes;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = Clock::now();
        if (!decodeOneByOne(pictures)) {
            std::fprintf(stderr, "launch: an atlas did not load\n");
            return 1;
        }
        passes.push_back(msSince(start));
    }
    std::sort(passes.begin(), passes.end());
    const double oneByOne = passes[1];

    const double ratio = interactive / oneByOne;
    std::printf("launch to an interactive main scene: %.1f ms (application launch %.1f ms, then %d frames = %.2f s "
                "of game time stepped back to back; CPU %.1f ms)\n",
                interactive, launched, frames, static_cast<double>(frames) * kFrame, cpu);
    std::printf("five atlases one after another: %.1f ms (median of 3: %.1f %.1f %.1f)\n", oneByOne, passes[0],
                passes[1], passes[2]);
    std::printf("ratio %.2f target %.2f %s\n", ratio, kTarget, ratio <= kTarget ? "met" : "NOT met");
    std::printf("load average %s before, %s after\n", loadBefore.c_str(), loadAverage().c_str());
    std::filesystem::remove_all(directory);
    return 0;
}
