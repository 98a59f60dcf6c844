#include "launch/AppDelegate.h"
#include "launch/runner/Options.h"
#include "launch/runner/Scenario.h"
#include "launch/runner/ScenarioRunner.h"
#include "protocol/ResourceRoot.h"
#include "protocol/Settings.h"

#include <host/DesktopReminders.h>

#include <engine/app/GLView.h>
#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/net/HttpClient.h>
#include <engine/scene/Director.h>
#include <engine/util/Random.h>

#include <cmath>
#include <filesystem>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A headless start without a scenario: launch and run the intro into the main scene.
int runHeadless(std::uint32_t seed, int language)
{
    constexpr double kSeconds = 5.0;
    engine::randomSeed(seed);
    AppDelegate app(false);
    app.setStartLanguage(language, true);
    if (!app.applicationDidFinishLaunching())
        return 1;
    engine::Director& director = engine::Director::getInstance();
    const long frames = std::lround(kSeconds / AppDelegate::kFrameSeconds);
    for (long i = 0; i < frames; ++i)
        director.step(AppDelegate::kFrameSeconds);
    std::printf("nyamori: headless run of %.0f s of game time, %llu frames\n", kSeconds,
                static_cast<unsigned long long>(director.getTotalFrames()));
    engine::HttpClient::getInstance().shutdown();
    director.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A file size limit (ulimit -f) makes writes fail like a full disk instead of ending the
    // game: the stores carry on in memory and the player is told.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    const auto options = runner::Options::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "nyamori: %s\n%s", error.c_str(), runner::Options::usage());
        return runner::ScenarioRunner::kMalformed;
    }
    if (options->help) {
        std::printf("%s", runner::Options::usage());
        return 0;
    }

    if (options->verbose)
        engine::setDebugLogging(true);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(tama::ResourceRoot::find());
    if (!options->dataDirectory.empty()) {
        if (!files.createDirectory(options->dataDirectory)) {
            std::fprintf(stderr, "nyamori: cannot use the data directory %s\n", options->dataDirectory.c_str());
            return 1;
        }
        files.setWritablePath(options->dataDirectory);
    }
    // A settings file that does not read is refused, whether NYAMORI_SETTINGS or --settings
    // names it: playing on with the development values would talk to the wrong servers.
    if (const std::string& refused = tama::Settings::getInstance().getRefusedDefaultFile(); !refused.empty()) {
        std::fprintf(stderr, "nyamori: cannot use the settings file %s\n", refused.c_str());
        return 1;
    }
    if (!options->settingsFile.empty() && !tama::Settings::getInstance().loadFromFile(options->settingsFile)) {
        std::fprintf(stderr, "nyamori: cannot use the settings file %s\n", options->settingsFile.c_str());
        return 1;
    }

    if (options->reminderText) {
        std::error_code linkError;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", linkError).string();
        return platform::DesktopReminders::showReminderProcess(linkError ? "nyamori" : self, files.getWritablePath(),
                                                               *options->reminderText);
    }

    if (options->headless) {
        runner::ScenarioRunner::prepareHeadless();
        if (options->scenarioFile.empty())
            return runHeadless(options->seed.value_or(0), options->language);
        runner::ScenarioValues values;
        std::string valuesError;
        if (!options->valuesFile.empty() && !runner::ScenarioParser::readValues(options->valuesFile, values, valuesError)) {
            std::fprintf(stderr, "nyamori: %s\n", valuesError.c_str());
            return runner::ScenarioRunner::kMalformed;
        }
        runner::ScenarioError parseError;
        auto scenario = runner::ScenarioParser::parseFile(options->scenarioFile, parseError, values);
        if (!scenario) {
            std::fprintf(stderr, "%s:%d: %s\n", options->scenarioFile.c_str(), parseError.line,
                         parseError.message.c_str());
            return runner::ScenarioRunner::kMalformed;
        }
        runner::ScenarioRunner scenarioRunner(*options, std::move(*scenario));
        return scenarioRunner.run();
    }

    // Without a display the window would open on SDL's invisible dummy driver and the game would
    // run unseen until killed: say so instead.
    if (!engine::GLView::isDisplayAvailable()) {
        std::fprintf(stderr, "nyamori: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset "
                             "or unreachable); start it from a desktop session, or use --headless\n");
        return 1;
    }
    engine::randomSeed(options->seed.value_or(std::random_device{}()));
    AppDelegate app;
    app.setStartLanguage(options->language, true);
    app.setShowFps(options->showFps);
    return app.run();
}
