#pragma once

#include "launch/AppDelegate.h"
#include "launch/runner/CommandTable.h"
#include "launch/runner/Options.h"
#include "launch/runner/Scenario.h"

#include <engine/core/Log.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SdlRenderer;
} // namespace engine

namespace platform {
class RecordingHost;
} // namespace platform

namespace runner {

// Runs a scenario against the whole game, headless: the director stepped at 60 frames per
// second on the stepped device clock, touches injected in design points, the recording audio
// backend and the recording host (installed by prepareHeadless). docs/scenario-format.md gives
// every command. Main thread only; one per process.
class ScenarioRunner {
public:
    enum ExitCode { kPassed = 0, kFailed = 1, kMalformed = 2 };
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr float kDefaultSwipeSeconds = 0.2f;
    static constexpr float kDefaultSwipeDistance = 300.0f;
    static constexpr float kDefaultNodeTolerance = 1.0f;

    // What a headless process needs before the game starts: the dummy SDL drivers, the silent
    // recording audio backend and the recording host.
    static void prepareHeadless();

    ScenarioRunner(const Options& options, Scenario scenario);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Runs every command in order; stops at the first that fails (one line on stderr: the file,
    // the line number, the command and what it saw). kPassed or kFailed; `kill` ends the process
    // at once with kPassed.
    int run();

private:
    // The commands carry themselves out through the runner's steps below.
    friend class CommandTable;
    using Outcome = CommandOutcome;
    static Outcome failure(std::string saw) { return {false, std::move(saw), false}; }

    Outcome execute(const ScenarioCommand& command);
    Outcome useSettings(const std::string& file);
    // An instant (2026-12-23T10:00:00Z) or "+SECONDS" later.
    Outcome setClock(const std::string& clock);
    Outcome launch();
    Outcome wait(double seconds);
    Outcome enterBackground();
    Outcome enterForeground();
    Outcome quit();
    Outcome killAt(const std::string& point);
    void stepFrames(long frames);
    Outcome touch(int code, float x, float y);
    Outcome tap(float x, float y);
    Outcome swipe(float x1, float y1, float x2, float y2, double seconds);
    // Taps (or swipes from) the centre of the first visible node matching path.
    Outcome tapNode(const std::string& path);
    Outcome swipeNode(const std::string& path, const std::string& direction, float distance);
    // Taps the node once it is visible; none within `seconds` is no failure.
    Outcome tapNodeIf(const std::string& path, double seconds);
    Outcome nodeCondition(const std::string& path, const std::string& condition, std::string& state);
    Outcome waitNode(const std::string& path, const std::string& condition, double seconds);
    // Steps frames until the node and everything under it run no action.
    Outcome waitActions(const std::string& path, double seconds);
    // The centre of the first visible node matching path is within tolerance of (x, y).
    Outcome expectNodeAt(const std::string& path, float x, float y, float tolerance);
    Outcome screenshot(const std::string& file);
    // The text that the first node matching path shows; a failure when none or no text.
    Outcome findText(const std::string& path, const std::string*& shown);
    Outcome expectText(const std::string& path, const std::string& text);
    Outcome expectSave(const std::string& key, const std::string& value);
    Outcome expectBalance(const std::string& item, long long value);
    Outcome expectScene(const std::string& name);
    Outcome expectSound(const std::string& file);
    // A call of the method since the last expect-host whose first arguments read as `args` ("*"
    // matches any one); expect-host forgets the calls it looked at, expect-no-host does not.
    Outcome expectHost(const std::string& method, const std::vector<std::string>& args, bool called);
    Outcome expectImage(const std::string& pattern, long long width, long long height);
    Outcome dumpSave(const std::string& file);
    Outcome typeText(const std::string& text);
    Outcome remember(const std::string& name, const std::string& path);
    Outcome rememberSave(const std::string& name, const std::string& key);
    Outcome keepValue(const std::string& name, const std::string& value);

    // Points every server address of the settings at --server, or, without it, at a loopback
    // port this runner holds bound and never listens on, so that every request is refused at
    // once (a server another program runs on the default port is never reached).
    void pointServerAddresses();
    // Writes the device clock to --server-clock (called before each request leaves).
    void writeServerClock() const;

    // An output file of the scenario: relative to --out when given, else to the scenario's folder.
    std::string outputPath(const std::string& file) const;
    // An input file named by the scenario: relative to the scenario's folder.
    std::string inputPath(const std::string& file) const;

    Options m_options;
    Scenario m_scenario;
    AppDelegate m_app{false}; // no window: screenshots use their own headless renderer
    std::unique_ptr<engine::SdlRenderer> m_renderer; // made for the first screenshot
    bool m_inBackground = false;
    // The place armed by `kill-at`; reaching it ends the process, so one still set at the end
    // was never reached.
    std::string m_armedKillPoint;
    std::uint32_t m_seed = 0;
    int m_languageCode = 0; // 0: leave the saved language
    // Values written into the save store at launch (key, value as the dump writes it; asText
    // keeps a value of digits a text, as the save keeps times).
    struct SavedValue {
        std::string key;
        std::string value;
        bool asText = false;
    };
    std::vector<SavedValue> m_savedValues;
    // Lines of the engine's log that name a missing asset (--strict-assets), oldest first.
    std::vector<std::string> m_assetMisses;
    engine::LogSink m_previousSink;
    // The bound, never listening socket of the offline addresses (-1 with --server).
    int m_refusingSocket = -1;
    // Values remembered so far (from --values, then by remember).
    ScenarioValues m_values;
};

} // namespace runner
