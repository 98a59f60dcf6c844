/*
 * Plays a parsed scenario against the game in this process and turns the result into an exit
 * status. The constructor sets engine-wide state for the run, such as stepped time, the log sink
 * and the server addresses, and the destructor removes its callbacks again. run() hands each
 * command in turn to its CommandTable entry, together with the runner to act on. Frames of the
 * game run only inside stepFrames(); in the background a wait moves just the device clock, so
 * m_inBackground decides what waiting and touching do. The first Outcome that is not ok ends the
 * run.
 */
#include "launch/runner/ScenarioRunner.h"

#include "data/SaveBackup.h"
#include "data/SaveDump.h"
#include "data/UserData.h"
#include "launch/SaveProblemNotice.h"
#include "launch/runner/NodePath.h"
#include "protocol/Settings.h"

#include <host/HostBridge.h>
#include <host/RecordingHost.h>
#include <store/StoreInventory.h>

#include <engine/core/Clock.h>
#include <engine/events/EventTouch.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioEngine.h>
#include <engine/net/HttpClient.h>
#include <engine/render/Image.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/SdlRenderer.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/TransitionScene.h>
#include <engine/text/Label.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>
#include <engine/ui/TextField.h>
#include <engine/events/TextInputSink.h>
#include <engine/util/KillPoint.h>
#include <engine/util/Random.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>

namespace runner {

namespace {

using engine::EventTouch;

// Lines the engine and the game write when an asset the game asked for is not there. A font the
// game names but does not ship is not among them when fontconfig finds one for its language; only
// a font found nowhere is.
constexpr const char* kAssetMissPatterns[] = {
    "is not in the search paths", "cannot find image", "cannot load atlas", "property list",
    "lacks the sprite frame", "missing sprite frame", "cannot open font", "text: no font for",
};

// Matches by substring, so --strict-assets depends on the wording of those log lines: a message
// reworded in the engine or the game is no longer counted until its pattern follows.
bool namesMissingAsset(const std::string& line)
{
    for (const char* pattern : kAssetMissPatterns)
        if (line.find(pattern) != std::string::npos)
            return true;
    return false;
}

std::string joined(const std::vector<std::string>& items)
{
    if (items.empty())
        return "nothing";
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty())
            text += ", ";
        text += item;
    }
    return text;
}

// Longest wait for the network before a frame: at least this, and 5 s more than the HTTP
// client's request time-out (a setting), so that only a transfer that hangs past its own
// time-out lets a frame start without its answer.
constexpr std::chrono::milliseconds kTransferWait{35000};
// With a request time-out of 60 s the wait is 65 s; up to 30 s the 35 s above apply.
constexpr std::chrono::milliseconds kTransferWaitMargin{5000};

// A text as a JSON string.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        // Control characters may not stand raw in a JSON string and are dropped, not escaped; a"b
        // becomes "a\"b".
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

// Something found at the place of a quoted text in a message.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

// Has to run before SDL starts its video and audio, since SDL reads the driver names from the
// environment at that point. The recording back ends keep the calls that expectSound() and
// expectHost() look through later.
void ScenarioRunner::prepareHeadless()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioEngine::getInstance().useRecordingBackend();
    platform::HostBridge::getInstance().setHost(std::make_unique<platform::RecordingHost>());
}

ScenarioRunner::ScenarioRunner(const Options& options, Scenario scenario)
    : m_options(options), m_scenario(std::move(scenario)), m_seed(options.seed.value_or(0))
{
    // Stepped time starts on a whole second; the fraction of the real clock would otherwise shift
    // when later seconds fall from run to run.
    engine::Clock::getInstance().setSteppedTime(std::floor(engine::Clock::getInstance().nowPrecise()));
    // Game time is stepped here: an export does not wait on the wall clock for the files.
    tama::SaveBackup::setPause({});
    // The callback holds this, so the sink found here is kept for the destructor to put back.
    // Every line still goes to stderr; under --strict-assets those about missing assets are also
    // collected, and run() looks at them after each command.
    m_previousSink = engine::setLogSink([this](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (m_options.strictAssets && namesMissingAsset(line))
            m_assetMisses.push_back(line);
    });
    // Every problem of a layout (a missing image or nested layout among them) counts as well.
    if (m_options.strictAssets)
        engine::LayoutLoader::getInstance().setStrictMode(
            [this](const std::string& problem) { m_assetMisses.push_back(problem); });
    pointServerAddresses();
    if (!m_options.serverClockFile.empty())
        engine::HttpClient::getInstance().setBeforeTransferHook([this] { writeServerClock(); });
    // Only reported when it fails: the run goes on with the values read before the bad line. These
    // values are the base that remember adds to and writes back whole.
    if (!m_options.valuesFile.empty()) {
        std::string error;
        if (!ScenarioParser::readValues(m_options.valuesFile, m_values, error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
}

ScenarioRunner::~ScenarioRunner()
{
    // Disarmed first, so that nothing done during the teardown can reach the point and end the
    // process with a pass.
    engine::KillPoint::arm("", {});
    engine::HttpClient::getInstance().shutdown();
    engine::HttpClient::getInstance().setBeforeTransferHook({});
    if (m_refusingSocket >= 0)
        ::close(m_refusingSocket);
    engine::Director::getInstance().reset();
    if (m_options.strictAssets)
        engine::LayoutLoader::getInstance().setStrictMode({});
    m_renderer.reset();
    // Put back last, so that lines written by the steps above still reach stderr through this
    // runner's sink; that sink must not outlive the runner it points to.
    engine::setLogSink(m_previousSink);
}

int ScenarioRunner::run()
{
    for (const ScenarioCommand& command : m_scenario.commands) {
        Outcome outcome = execute(command);
        // A command's own failure is kept, as it says more than the missing asset. Misses logged
        // before the first command are charged to that command.
        if (outcome.ok && !m_assetMisses.empty())
            outcome = failure("a missing asset: " + m_assetMisses.front());
        if (!outcome.ok) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", m_scenario.path.c_str(), command.line, command.text.c_str(),
                         outcome.saw.c_str());
            return kFailed;
        }
        if (outcome.stop)
            break;
    }
    // A kill point that is reached ends the process inside its callback, so getting here with one
    // armed means that it was not.
    if (!m_armedKillPoint.empty()) {
        std::fprintf(stderr, "%s: kill-at %s: the game never got there\n", m_scenario.path.c_str(),
                     m_armedKillPoint.c_str());
        return kFailed;
    }
    std::printf("%s: passed (%zu commands)\n", m_scenario.path.c_str(), m_scenario.commands.size());
    return kPassed;
}

void ScenarioRunner::pointServerAddresses()
{
    std::string base = m_options.serverUrl;
    if (base.empty()) {
        // Bound but never put to listen: the system refuses connections to it at once, and as long
        // as the socket is held the port is not handed to another program that might answer. Port
        // 0 in the zeroed address lets the system choose; getsockname() then tells which one it
        // took.
        m_refusingSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_refusingSocket < 0 || ::bind(m_refusingSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(m_refusingSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // Port 1 is all but never served; the scenario still runs, offline.
            std::fprintf(stderr, "scenario: no loopback port to refuse requests on; using port 1\n");
            base = "http://127.0.0.1:1";
        } else {
            base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        }
    }
    // The transfer address is the base with "/app-dm" behind it, which relies on a base without a
    // trailing slash; Options::parse() has cut those off.
    const std::string json = "{\"news_server_url\":" + jsonString(base) + ",\"news_page_url\":" + jsonString(base) +
                             ",\"transfer_server_url\":" + jsonString(base + "/app-dm") +
                             ",\"help_web_host\":" + jsonString(base) + "}";
    tama::Settings::getInstance().loadFromText(json, "the scenario's server");
}

void ScenarioRunner::writeServerClock() const
{
    // Whole and renamed into place, so the server never reads half a number.
    const std::string temporary = m_options.serverClockFile + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << engine::Clock::getInstance().now() << '\n';
        // After a failed write the old file stays, so the server keeps the last time that was
        // written whole.
        if (!out)
            return;
    }
    std::error_code ignored;
    std::filesystem::rename(temporary, m_options.serverClockFile, ignored);
}

std::string ScenarioRunner::outputPath(const std::string& file) const
{
    if (!file.empty() && file.front() == '/')
        return file;
    if (!m_options.outDirectory.empty()) {
        std::string out = m_options.outDirectory;
        if (out.back() != '/')
            out += '/';
        return out + file;
    }
    return m_scenario.folder + file;
}

std::string ScenarioRunner::inputPath(const std::string& file) const
{
    if (!file.empty() && file.front() == '/')
        return file;
    return m_scenario.folder + file;
}

ScenarioRunner::Outcome ScenarioRunner::execute(const ScenarioCommand& command)
{
    const CommandEntry* entry = CommandTable::find(command.name);
    if (!entry)
        return failure("the runner does not know " + command.name);
    return entry->run(*this, command.args);
}

ScenarioRunner::Outcome ScenarioRunner::useSettings(const std::string& file)
{
    if (!tama::Settings::getInstance().loadFromFile(inputPath(file)))
        return failure("cannot use the settings file " + inputPath(file));
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::setClock(const std::string& clock)
{
    engine::Clock& deviceClock = engine::Clock::getInstance();
    // "+90" moves the clock on by 90 s, and anything else is a full timestamp. Neither result is
    // tested before it is dereferenced, so clock must be non-empty and checked before it gets
    // here.
    if (clock[0] == '+')
        deviceClock.advance(*ScenarioParser::parseNumber(clock.substr(1)));
    else
        deviceClock.setSteppedTime(*ScenarioParser::parseClock(clock));
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::enterBackground()
{
    if (m_inBackground)
        return failure("the app is in the background already");
    m_app.enterBackground();
    m_inBackground = true;
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::enterForeground()
{
    if (!m_inBackground)
        return failure("the app is in the foreground already");
    m_app.enterForeground();
    m_inBackground = false;
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::quit()
{
    // As a phone ends an app: it goes to the background first.
    if (!m_inBackground)
        m_app.enterBackground();
    m_inBackground = true;
    return {true, "", true};
}

ScenarioRunner::Outcome ScenarioRunner::killAt(const std::string& point)
{
    // The process ends inside the game's own action, as a kill at that instant would; the mark
    // tells a watching tool that it got there.
    m_armedKillPoint = point;
    // The point is captured by value, since the callback runs after this call has returned.
    // _Exit() flushes no stream and runs no destructor, so the mark is flushed by hand; the status
    // is that of a pass because reaching the point is what the scenario asked for.
    engine::KillPoint::arm(point, [point] {
        std::printf("mark: %s\n", point.c_str());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(kPassed);
    });
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::launch()
{
    // The values below open the save: a store that has to be set aside or cannot be opened is
    // told to the player like at any start.
    SaveProblemNotice::install();
    // Seeded before the game starts, so that its first random choices repeat as well.
    engine::randomSeed(m_seed);
    // The scenario's own language line wins over the command line's --language.
    if (const int code = m_languageCode != 0 ? m_languageCode : m_options.language; code != 0)
        tama::UserData::getInstance()->setLanguageCode(code);
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // Stored before the game starts, so it finds these values as if saved by an earlier run. The
    // text decides the type: "true" is stored as a boolean, "12" as an integer and "1.5" as a
    // string, while asText keeps "12" a string too.
    for (const auto& [key, value, asText] : m_savedValues) {
        if (asText)
            store.setStringForKey(key, value);
        else if (value == "true" || value == "false")
            store.setBoolForKey(key, value == "true");
        else if (auto number = ScenarioParser::parseInteger(value))
            store.setIntegerForKey(key, static_cast<int>(*number));
        else
            store.setStringForKey(key, value);
    }
    m_app.applicationDidFinishLaunching();
    return {};
}

void ScenarioRunner::stepFrames(long frames)
{
    engine::Director& director = engine::Director::getInstance();
    engine::HttpClient& client = engine::HttpClient::getInstance();
    const std::chrono::milliseconds limit = std::max(kTransferWait, client.getRequestTimeout() + kTransferWaitMargin);
    for (long i = 0; i < frames; ++i) {
        // Every answer the network owes arrives at the start of this frame, however fast the
        // machine and the server are, so a scenario never depends on timing.
        if (!client.waitForTransfers(limit))
            std::fprintf(stderr, "scenario: a network transfer is still running after %lld s; going on\n",
                         static_cast<long long>(limit.count() / 1000));
        // The step is a fixed length whatever the real time was, so the same number of frames adds
        // up to the same game time.
        director.step(kFrameSeconds);
    }
}

ScenarioRunner::Outcome ScenarioRunner::wait(double seconds)
{
    if (m_inBackground) {
        // Nothing of the game runs in the background; only the device clock moves on.
        engine::Clock::getInstance().advance(seconds);
        return {};
    }
    // Rounded to the nearest whole frame, so a wait shorter than half a frame runs none.
    stepFrames(std::lround(seconds / kFrameSeconds));
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::touch(int code, float x, float y)
{
    if (m_inBackground)
        return failure("the app is in the background; touches go nowhere");
    engine::Director::getInstance().getEventDispatcher().dispatchTouch(static_cast<EventTouch::EventCode>(code), 0,
                                                                      engine::Vec2(x, y));
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::tap(float x, float y)
{
    if (Outcome began = touch(static_cast<int>(EventTouch::EventCode::Began), x, y); !began.ok)
        return began;
    // A frame passes between press and release, so the game sees them in separate frames as with a
    // real finger, and one more lets the release take effect before the next command.
    stepFrames(1);
    Outcome ended = touch(static_cast<int>(EventTouch::EventCode::Ended), x, y);
    stepFrames(1);
    return ended;
}

ScenarioRunner::Outcome ScenarioRunner::swipe(float x1, float y1, float x2, float y2, double seconds)
{
    if (Outcome began = touch(static_cast<int>(EventTouch::EventCode::Began), x1, y1); !began.ok)
        return began;
    // At least one frame, so even a swipe of 0 s has a move between press and release.
    const long frames = std::max(1L, std::lround(seconds / kFrameSeconds));
    for (long i = 1; i <= frames; ++i) {
        stepFrames(1);
        // t ends at exactly 1, so the last move lies on the end point: from x 100 to 200 in 4
        // frames the moves are at 125, 150, 175 and 200.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        touch(static_cast<int>(EventTouch::EventCode::Moved), x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    Outcome ended = touch(static_cast<int>(EventTouch::EventCode::Ended), x2, y2);
    stepFrames(1);
    return ended;
}

namespace {

// The centre of the first visible node matching path; false when none is visible.
bool visibleCentre(const std::string& path, float& x, float& y)
{
    // Only a visible node will do, as a tap on a hidden one would land on whatever is drawn there
    // instead. x and y are left alone on failure.
    engine::Node* node = NodePath::find(engine::Director::getInstance().getRunningScene(), path, true);
    if (!node)
        return false;
    NodePath::centreOf(*node, x, y);
    return true;
}

} // namespace

ScenarioRunner::Outcome ScenarioRunner::tapNode(const std::string& path)
{
    float x = 0.0f, y = 0.0f;
    if (!visibleCentre(path, x, y))
        return failure("no visible node matches " + path);
    return tap(x, y);
}

ScenarioRunner::Outcome ScenarioRunner::swipeNode(const std::string& path, const std::string& direction,
                                                  float distance)
{
    float x = 0.0f, y = 0.0f;
    if (!visibleCentre(path, x, y))
        return failure("no visible node matches " + path);
    // y grows upwards, so "up" adds to it: 100 up from (320, 480) ends at (320, 580). Any word
    // that is not up, down or left counts as right, so the direction has to be checked before.
    float dx = 0.0f, dy = 0.0f;
    if (direction == "up")
        dy = distance;
    else if (direction == "down")
        dy = -distance;
    else if (direction == "left")
        dx = -distance;
    else
        dx = distance;
    return swipe(x, y, x + dx, y + dy, kDefaultSwipeSeconds);
}

ScenarioRunner::Outcome ScenarioRunner::tapNodeIf(const std::string& path, double seconds)
{
    // A popup that only sometimes comes (a friend's food choice after a landing).
    float x = 0.0f, y = 0.0f;
    // Not finding the node in time is a success here. The centre is read only after the wait, from
    // where the node then is.
    if (!waitNode(path, "visible", seconds).ok || !visibleCentre(path, x, y))
        return {};
    return tap(x, y);
}

ScenarioRunner::Outcome ScenarioRunner::nodeCondition(const std::string& path, const std::string& condition,
                                                      std::string& state)
{
    engine::Node* root = engine::Director::getInstance().getRunningScene();
    // Searched twice, because the first match may be hidden while a later node of the same path is
    // visible; that counts as visible. So hidden means that the path matches but no visible match
    // was found. Without a running scene the state is absent.
    engine::Node* any = NodePath::find(root, path, false);
    engine::Node* shown = NodePath::find(root, path, true);
    state = !any ? "absent" : shown ? "visible" : "hidden";
    bool holds = false;
    if (condition == "exists")
        holds = any != nullptr;
    else if (condition == "absent")
        holds = any == nullptr;
    else if (condition == "visible")
        holds = shown != nullptr;
    else
        holds = any != nullptr && shown == nullptr;
    if (holds)
        return {};
    return failure(path + " is " + state);
}

ScenarioRunner::Outcome ScenarioRunner::waitNode(const std::string& path, const std::string& condition, double seconds)
{
    const long frames = std::lround(seconds / kFrameSeconds);
    std::string state;
    // Tested before each step: a condition that already holds costs no frame, 0 s means one test,
    // and the last test comes after the last step. In the background no frame may run, so one test
    // is all there is.
    for (long i = 0;; ++i) {
        if (nodeCondition(path, condition, state).ok)
            return {};
        if (i >= frames || m_inBackground)
            break;
        stepFrames(1);
    }
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    return failure(path + " is still " + state + " after " + limit + " s");
}

namespace {

std::size_t runningActionsUnder(const engine::Node& node)
{
    std::size_t count = node.getNumberOfRunningActions();
    for (const auto& child : node.getChildren())
        count += runningActionsUnder(*child);
    return count;
}

} // namespace

ScenarioRunner::Outcome ScenarioRunner::waitActions(const std::string& path, double seconds)
{
    const long frames = std::lround(seconds / kFrameSeconds);
    std::size_t running = 0;
    for (long i = 0;; ++i) {
        // Looked up anew in each round, since a step can remove the node and leave an old pointer
        // dangling. A node that goes away while it is being waited for is a failure, not the end
        // of its actions.
        engine::Node* node = NodePath::find(engine::Director::getInstance().getRunningScene(), path, false);
        if (!node)
            return failure(path + " is absent");
        running = runningActionsUnder(*node);
        if (running == 0)
            return {};
        if (i >= frames || m_inBackground)
            break;
        stepFrames(1);
    }
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    return failure(path + " still runs " + std::to_string(running) + " action" + (running == 1 ? "" : "s") +
                   " after " + limit + " s");
}

ScenarioRunner::Outcome ScenarioRunner::expectNodeAt(const std::string& path, float x, float y, float tolerance)
{
    engine::Node* node = NodePath::find(engine::Director::getInstance().getRunningScene(), path, true);
    if (!node)
        return failure("no visible node matches " + path);
    float cx = 0.0f, cy = 0.0f;
    NodePath::centreOf(*node, cx, cy);
    // Each axis has the tolerance to itself: for a target of 100 100 and a tolerance of 2, a
    // centre at 102 98 passes and one at 102.5 100 does not.
    if (std::fabs(cx - x) <= tolerance && std::fabs(cy - y) <= tolerance)
        return {};
    char at[64];
    std::snprintf(at, sizeof at, "its centre is at %.1f %.1f", cx, cy);
    return failure(at);
}

ScenarioRunner::Outcome ScenarioRunner::screenshot(const std::string& file)
{
    engine::Director& director = engine::Director::getInstance();
    // Made at the first screenshot and kept for the later ones, so a scenario without any needs no
    // renderer.
    if (!m_renderer) {
        const engine::Size& design = director.getWinSize();
        m_renderer = engine::SdlRenderer::createHeadless(static_cast<int>(design.width), static_cast<int>(design.height));
        if (!m_renderer)
            return failure("no headless renderer could be made");
    }
    const std::string path = outputPath(file);
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    const engine::Image image = engine::captureNode(*m_renderer, nullptr);
    if (image.isEmpty())
        return failure("nothing to capture");
    if (!image.savePng(path))
        return failure("cannot write " + path);
    return {};
}

namespace {

// The text a node shows (a label, a text widget, a text field or a button's title), or nullptr.
const std::string* shownText(engine::Node* node)
{
    // Points at the string behind the node's getter, not at a copy, so it has to be used before
    // the next frame can change or free it.
    const std::string* shown = nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        shown = &label->getString();
    else if (auto* widget = dynamic_cast<engine::ui::Text*>(node))
        shown = &widget->getString();
    else if (auto* field = dynamic_cast<engine::ui::TextField*>(node))
        shown = &field->getString();
    else if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        shown = &button->getTitleText();
    return shown;
}

} // namespace

ScenarioRunner::Outcome ScenarioRunner::findText(const std::string& path, const std::string*& shown)
{
    engine::Node* node = NodePath::find(engine::Director::getInstance().getRunningScene(), path, false);
    if (!node)
        return failure(path + " is absent");
    shown = shownText(node);
    if (!shown)
        return failure(path + " is a " + NodePath::className(*node) + ", which shows no text");
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::expectText(const std::string& path, const std::string& text)
{
    const std::string* shown = nullptr;
    if (Outcome found = findText(path, shown); !found.ok)
        return found;
    if (*shown == text)
        return {};
    return failure(quoted(*shown));
}

ScenarioRunner::Outcome ScenarioRunner::expectSave(const std::string& key, const std::string& value)
{
    const engine::Variant stored = engine::KeyValueStore::getInstance().getValueForKey(key);
    // A key that was never saved is compared through defaultTextLike(), so a scenario can expect a
    // default without the game having stored it; the failure message tells the two cases apart.
    const std::string text = stored.isNull() ? tama::SaveDump::defaultTextLike(value) : tama::SaveDump::valueText(stored);
    if (text == value)
        return {};
    return failure(stored.isNull() ? "nothing saved (the default " + quoted(text) + ")" : quoted(text));
}

ScenarioRunner::Outcome ScenarioRunner::expectBalance(const std::string& item, long long value)
{
    const store::StoreResult result = store::StoreInventory::getInstance().balance(item);
    if (!result.ok())
        return failure(std::string("no balance (") + store::toString(result.error) + ")");
    if (result.balance == value)
        return {};
    return failure(std::to_string(result.balance));
}

ScenarioRunner::Outcome ScenarioRunner::expectImage(const std::string& pattern, long long width, long long height)
{
    namespace fs = std::filesystem;
    const fs::path folder = engine::FileUtils::getInstance().getWritablePath();
    std::vector<fs::path> matches;
    std::error_code error;
    // The error_code forms do not throw; a folder that cannot be opened ends the loop at once and
    // is reported as holding no match.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && ::fnmatch(pattern.c_str(), it->path().filename().c_str(), 0) == 0)
            matches.push_back(it->path());
    }
    if (matches.empty())
        return failure("no file in " + folder.string() + " matches " + pattern);
    // Directory order is arbitrary; sorting makes the file named in a failure the same from run to
    // run.
    std::sort(matches.begin(), matches.end());
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const fs::path& path : matches) {
        const std::string name = path.filename().string();
        const std::vector<std::uint8_t> bytes =
            engine::FileUtils::getInstance().getDataFromFile(path.string()).value_or(std::vector<std::uint8_t>());
        // The length is tested first, since std::equal() would read past the end of a shorter
        // file. A file that cannot be read counts as empty and fails here.
        if (bytes.size() < sizeof(kPngSignature) || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
            return failure(name + " is not a PNG file");
        const std::optional<engine::Image> image = engine::Image::decode(bytes, name);
        if (!image)
            return failure(name + " does not decode");
        if (image->getWidth() != width || image->getHeight() != height)
            return failure(name + " is " + std::to_string(image->getWidth()) + " x " + std::to_string(image->getHeight()));
    }
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::expectScene(const std::string& name)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene)
        return failure("no running scene");
    // A transition is itself a scene, so its class has to be tested before its children are taken
    // for the game's layers.
    if (dynamic_cast<engine::TransitionScene*>(scene))
        return failure("a transition between scenes");
    if (scene->getChildren().empty())
        return failure("a scene without layers");
    // A scene is known by the class of its first child, with or without the namespace.
    engine::Node* mainLayer = scene->getChildren().front().get();
    const std::string full = NodePath::className(*mainLayer);
    const std::size_t colon = full.rfind("::");
    const std::string bare = colon == std::string::npos ? full : full.substr(colon + 2);
    if (full == name || bare == name)
        return {};
    return failure(full);
}

ScenarioRunner::Outcome ScenarioRunner::expectSound(const std::string& file)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    std::vector<std::string> played;
    bool found = false;
    for (const engine::AudioCall& call : audio.getRecordedCalls()) {
        if (call.kind != engine::AudioCall::Kind::PlayEffect && call.kind != engine::AudioCall::Kind::PlayMusic)
            continue;
        played.push_back(call.file);
        if (call.file == file)
            found = true;
    }
    // Cleared whether or not the file was found, so each check sees only what was played since the
    // one before.
    audio.clearRecordedCalls();
    if (found)
        return {};
    return failure("played " + joined(played));
}

namespace {

// A host argument as a scenario writes it: true/false, a decimal integer or the text.
std::string hostArgumentText(const platform::HostValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    if (const int* number = std::get_if<int>(&value))
        return std::to_string(*number);
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    return "";
}

bool argumentsMatch(const platform::HostArgs& given, const std::vector<std::string>& expected)
{
    // Arguments left out at the end are not compared, and "*" fits anything: a call with "a", 3
    // and true matches the expected "a" "*".
    if (expected.size() > given.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != "*" && expected[i] != hostArgumentText(given[i]))
            return false;
    return true;
}

std::string describeCall(const platform::HostCallRecord& call)
{
    std::string text = call.method + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i)
        text += (i ? ", " : "") + quoted(hostArgumentText(call.args[i]));
    return text + ")";
}

} // namespace

ScenarioRunner::Outcome ScenarioRunner::expectHost(const std::string& method, const std::vector<std::string>& args,
                                                   bool called)
{
    auto* host = dynamic_cast<platform::RecordingHost*>(platform::HostBridge::getInstance().getHost());
    if (!host)
        return failure("no recording host is installed");
    std::vector<std::string> calls;         // every method called, repeats folded
    std::vector<std::string> sameMethod;    // the calls of this method, with their arguments
    const platform::HostCallRecord* found = nullptr;
    for (const platform::HostCallRecord& call : host->getCalls()) {
        if (calls.empty() || calls.back() != call.method)
            calls.push_back(call.method);
        // A call whose isKnown is false is listed above but never counts as a match.
        if (call.method != method || !call.isKnown)
            continue;
        sameMethod.push_back(describeCall(call));
        if (!found && argumentsMatch(call.args, args))
            found = &call;
    }
    // A check that a call did not happen leaves the record as it is, so a later check still sees
    // the same calls.
    if (!called) {
        if (found)
            return failure("called " + describeCall(*found));
        return {};
    }
    // The check for a call that did happen starts the record afresh, found or not. From here on
    // found is only compared with null, as what it pointed to may be gone.
    host->clearCalls();
    if (found)
        return {};
    if (!args.empty() && !sameMethod.empty())
        return failure("called " + joined(sameMethod));
    return failure("called " + joined(calls));
}

ScenarioRunner::Outcome ScenarioRunner::dumpSave(const std::string& file)
{
    const std::string path = outputPath(file);
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    if (!tama::SaveDump::writeFile(path))
        return failure("cannot write " + path);
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::typeText(const std::string& text)
{
    engine::TextInputSink* sink = engine::Director::getInstance().getTextInputSink();
    if (!sink)
        return failure("no text field has the focus");
    sink->insertText(text);
    return {};
}

ScenarioRunner::Outcome ScenarioRunner::remember(const std::string& name, const std::string& path)
{
    const std::string* shown = nullptr;
    if (Outcome found = findText(path, shown); !found.ok)
        return found;
    return keepValue(name, *shown);
}

ScenarioRunner::Outcome ScenarioRunner::rememberSave(const std::string& name, const std::string& key)
{
    const engine::Variant stored = engine::KeyValueStore::getInstance().getValueForKey(key);
    // Unlike in expectSave(), no default stands in for a missing key: there is no expected text to
    // derive one from.
    if (stored.isNull())
        return failure("nothing saved under " + quoted(key));
    return keepValue(name, tama::SaveDump::valueText(stored));
}

ScenarioRunner::Outcome ScenarioRunner::keepValue(const std::string& name, const std::string& value)
{
    // Written out at once and whole, so the values are on disk even when a later command fails or
    // a kill point ends the process. They serve later scenarios: in this one each ${NAME} was
    // replaced when it was parsed.
    m_values[name] = value;
    if (!m_options.valuesFile.empty() && !ScenarioParser::writeValues(m_options.valuesFile, m_values))
        return failure("cannot write " + m_options.valuesFile);
    return {};
}

} // namespace runner
