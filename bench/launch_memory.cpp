// Peak resident memory of the game against the decoded size of what it has in use: the pixels of
// every texture alive (width × height × 4, whether the engine still holds them or only the
// renderer does) and the font files with an open face. The game launches on a fresh data
// directory with the build's res/, goes through the intro, runs the main scene, plants every
// field with a cat waiting on each (so the cat atlases are drawn too) and runs on, 6 s of game
// time in all, stepped back to back; the peak is the process's VmHWM at the end, the decoded size
// the largest seen after any frame.
//
//   launch_memory                 headless, then in a window when there is a display, each in
//                                 a process of its own, pixels released and kept
//   launch_memory headless|window [--keep-pixels]    one run (what the first does per line)
//
// In the window every frame is drawn and shown (SDL_RENDER_DRIVER picks the renderer); headless
// nothing is drawn, as in `nyamori --headless`. --keep-pixels keeps the textures' pixels after
// the renderer has its copy (the engine as it was). Targets: 1.3 × in the window, 1.15 × headless.
#include "launch/AppDelegate.h"
#include "launch/runner/ScenarioRunner.h"
#include "protocol/ResourceRoot.h"
#include "data/UserData.h"
#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"

#include <engine/app/GLView.h>
#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/media/AudioEngine.h>
#include <engine/net/HttpClient.h>
#include <engine/render/Texture2D.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/text/FontCache.h>
#include <engine/util/Random.h>
#include <host/HostBridge.h>
#include <host/RecordingHost.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSeconds = 6.0;
// After the intro and the fade: the fields are planted here.
constexpr long kPlantFrame = 60 * 3;
// 2026-12-23T10:00:00Z.
constexpr double kStartTime = 1798020000.0;
constexpr double kMiB = 1024.0 * 1024.0;

// A field of /proc/self/status in bytes (they are given in kB).
double statusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) * 1024.0;
    return 0.0;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Every field of the main scene planted, each with its cat waiting: the cat atlases in use.
void plantEveryField()
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    auto* main = scene && !scene->getChildren().empty() ? dynamic_cast<MainScene*>(scene->getChildren()[0].get()) : nullptr;
    if (!main) {
        std::fprintf(stderr, "launch_memory: the main scene did not come up\n");
        std::exit(1);
    }
    const int seeds[] = {3, 1, 2, 4, 5, 6};
    for (int tag = 1; tag <= FieldLayer::kFieldCount; ++tag) {
        FieldSprite* field = main->getFieldLayer()->getFieldByTag(tag);
        field->plant(seeds[tag - 1]);
        field->getCatIcon()->setAtmosphere(1);
        field->onStep(1.0f);
    }
}

int runOnce(bool window, bool keepPixels)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const std::string directory = pattern + "/";
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(tama::ResourceRoot::findFor(exe.parent_path().parent_path().string()));
    files.setWritablePath(directory);
    if (window) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::AudioEngine::getInstance().useRecordingBackend();
        platform::HostBridge::getInstance().setHost(std::make_unique<platform::RecordingHost>());
    } else {
        runner::ScenarioRunner::prepareHeadless();
    }
    engine::Clock::getInstance().setSteppedTime(kStartTime);
    engine::randomSeed(7);
    engine::Texture2D::setKeepsPixels(keepPixels);

    engine::Director& director = engine::Director::getInstance();
    engine::GLView* view = nullptr;
    if (window) {
        if (!engine::GLView::isDisplayAvailable() || !(view = engine::GLView::create("Nyamori"))) {
            std::fprintf(stderr, "launch_memory: no window could be opened\n");
            return 77;
        }
        director.setOpenGLView(view);
    }
    int exitCode = 0;
    const double beforeLaunch = statusBytes("VmRSS");
    {
        AppDelegate app(false);
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "launch_memory: the game did not launch\n");
            return 1;
        }
        double decoded = 0.0, decodedTextures = 0.0, decodedFonts = 0.0;
        tama::UserData::getInstance()->setTutorialDone(true);
        const long frames = static_cast<long>(kSeconds * 60.0);
        for (long i = 0; i < frames; ++i) {
            if (i == kPlantFrame)
                plantEveryField();
            if (view)
                (void)view->pollEvents(static_cast<double>(i) * kFrame);
            director.step(kFrame);
            const double textures = static_cast<double>(engine::Texture2D::getLiveTextureBytes());
            const double fonts = static_cast<double>(engine::FontCache::getInstance().getOpenFontFileBytes());
            if (textures + fonts > decoded) {
                decoded = textures + fonts;
                decodedTextures = textures;
                decodedFonts = fonts;
            }
        }
        const double peak = statusBytes("VmHWM");
        const double ratio = decoded > 0.0 ? peak / decoded : 0.0;
        const double target = window ? 1.3 : 1.15;
        std::printf("%-8s pixels %-8s peak RSS %6.1f MiB (now %6.1f), decoded %6.1f MiB (textures %.1f, fonts %.1f): "
                    "ratio %.2f target %.2f %s; %.1f MiB before the launch; load %s\n",
                    window ? "window" : "headless", keepPixels ? "kept" : "released", peak / kMiB,
                    statusBytes("VmRSS") / kMiB, decoded / kMiB, decodedTextures / kMiB, decodedFonts / kMiB, ratio,
                    target, ratio <= target ? "met" : "NOT met", beforeLaunch / kMiB, loadAverage().c_str());
        engine::HttpClient::getInstance().shutdown();
        director.reset();
        director.setOpenGLView(nullptr);
    }
    std::filesystem::remove_all(directory);
    return exitCode;
}

// This program again with the arguments, waited for.
int runChild(const std::vector<std::string>& arguments)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        std::vector<char*> argv;
        static std::string self = "/proc/self/exe";
        argv.push_back(self.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool keepPixels = std::find(arguments.begin(), arguments.end(), "--keep-pixels") != arguments.end();
    if (!arguments.empty() && (arguments[0] == "headless" || arguments[0] == "window"))
        return runOnce(arguments[0] == "window", keepPixels);
    if (!arguments.empty()) {
        std::fprintf(stderr, "usage: launch_memory [headless|window [--keep-pixels]]\n");
        return 2;
    }
    int failed = 0;
    for (const char* mode : {"headless", "window"}) {
        if (std::strcmp(mode, "window") == 0 && !std::getenv("DISPLAY"))
            continue;
        failed |= runChild({mode}) != 0;
        failed |= runChild({mode, "--keep-pixels"}) != 0;
    }
    return failed;
}
