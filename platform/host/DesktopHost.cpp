/*
 * Carries out the game's host calls on a desktop. The constructor settles the paths, creates the
 * notification schedule and optional reminders, and registers a handler for each method name and
 * signature; callStaticMethod passes calls on to that table. Handlers change state, write files,
 * start the browser or call a presenter. Answers do not come back as return values, apart from the
 * reward video's readiness: they are posted to the game through HostBridge.
 */
#include "host/DesktopHost.h"

#include "host/BrowserCommand.h"
#include "host/HostBridge.h"
#include "host/HostMethods.h"

#include "engine/app/GLView.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotificationFile = "notifications.plist";
constexpr const char* kAnalyticsFile = "analytics.log";
// Past this size the log moves to analytics.log.1 (replacing the one before) and starts again.
constexpr std::uintmax_t kAnalyticsLogLimit = 1024 * 1024;
// Longest analytics text kept, in bytes: names are short; anything longer is not ours.
constexpr std::size_t kAnalyticsTextLimit = 200;
constexpr const char* kRewardVideoKey = "desktop_reward_video";

// Lets file names be added by plain concatenation: "data" becomes "data/". An empty path stays
// empty, as a slash would turn it into the root directory.
std::string withTrailingSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// One line of the analytics log holds no control characters and no overlong text.
std::string cleanForLog(const std::string& text)
{
    // The cut comes first and each replacement is one byte for one byte, so the result is never
    // longer than the limit. A newline becomes '?', which keeps an entry on its own line; bytes
    // from 0x80 up pass unchanged.
    std::string clean;
    for (char c : text.substr(0, kAnalyticsTextLimit)) {
        const auto byte = static_cast<unsigned char>(c);
        clean += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    return clean;
}

// For example, 0 gives "1970-01-01T00:00:00Z". If the time cannot be converted, the buffer keeps
// its initial empty text.
std::string utcTimestamp(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char buffer[32] = "";
    if (gmtime_r(&time, &parts))
        std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

// Argument i must exist and hold a string; std::get throws std::bad_variant_access for another
// type.
const std::string& text(const HostArgs& args, std::size_t i)
{
    return std::get<std::string>(args[i]);
}

int integer(const HostArgs& args, std::size_t i)
{
    return std::get<int>(args[i]);
}

} // namespace

DesktopHost::DesktopHost(Config config) : m_config(std::move(config)), m_methods("DesktopHost")
{
    const std::string dataDir = withTrailingSlash(
        m_config.dataDirectory.empty() ? engine::FileUtils::getInstance().getWritablePath() : m_config.dataDirectory);
    m_notifications = std::make_unique<NotificationSchedule>(dataDir + kNotificationFile);
    m_analyticsLogPath = dataDir + kAnalyticsFile;
    m_picturesDirectory =
        withTrailingSlash(m_config.picturesDirectory.empty() ? defaultPicturesDirectory() : m_config.picturesDirectory);
    // Filled in once here, so openUrl can call the launcher without testing it.
    if (!m_config.launcher)
        m_config.launcher = launchDetached;
    if (m_config.reminders) {
        // The defaults go into a copy; m_config.reminders keeps what the caller passed.
        DesktopReminders::Config reminders = *m_config.reminders;
        if (reminders.dataDirectory.empty())
            reminders.dataDirectory = dataDir;
        if (!reminders.onClicked)
            reminders.onClicked = [] { engine::GLView::requestRaise(); };
        m_reminders = std::make_unique<DesktopReminders>(std::move(reminders));
    }
    addMethods();
}

DesktopHost::~DesktopHost()
{
    // The reward video's timer captures this, so it must not outlive the host.
    engine::Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

bool DesktopHost::hasMethod(std::string_view name, std::string_view signature) const
{
    return m_methods.has(name, signature);
}

std::optional<HostValue> DesktopHost::callStaticMethod(const std::string& name, const std::string& signature,
                                                       const HostArgs& args)
{
    return m_methods.call(name, signature, args);
}

const std::vector<ScheduledNotification>& DesktopHost::getScheduledNotifications() const
{
    return m_notifications->getNotifications();
}

const std::string& DesktopHost::getNotificationFilePath() const
{
    return m_notifications->getFilePath();
}

void DesktopHost::addMethods()
{
    using namespace host_methods;
    auto add = [this](const HostMethod& method, HostMethodTable::Handler handler) {
        m_methods.add(method.name, method.signature, std::move(handler));
    };
    // Captured by value below, because the handlers live on in m_methods after this method has
    // returned.
    const HostValue none = std::monostate{};

    add(kShowLocalNotification, [this, none](const HostArgs& args) {
        int delay = integer(args, 1);
        if (delay < 0) {
            engine::log("DesktopHost: notification %d asked for a delay of %d s; shown at once instead",
                        integer(args, 2), delay);
            delay = 0;
        }
        // The schedule is given an absolute time and the reminders the delay itself. With the
        // clock at 1000 and a delay of 60, the file side gets 1060 and the reminders get 60. A
        // delay of -5 has become 0 by now, giving 1000.
        m_notifications->schedule(integer(args, 2), text(args, 0), engine::Clock::getInstance().now() + delay);
        if (m_reminders)
            m_reminders->schedule(integer(args, 2), text(args, 0), delay);
        return none;
    });
    add(kCancelLocalNotification, [this, none](const HostArgs& args) {
        // Cancelled in the schedule first, because the reminders are also told whether the id was
        // there.
        const bool wasScheduled = m_notifications->cancel(integer(args, 0));
        if (m_reminders)
            m_reminders->cancel(integer(args, 0), wasScheduled);
        return none;
    });
    add(kShowAd, [this, none](const HostArgs&) {
        m_isBannerShown = true;
        return none;
    });
    add(kHideAd, [this, none](const HostArgs&) {
        m_isBannerShown = false;
        return none;
    });
    add(kShowInterstitialAd, [none](const HostArgs&) {
        engine::log("DesktopHost: an interstitial ad would show here");
        return none;
    });
    add(kIsRewardVideoReady, [this](const HostArgs&) { return HostValue(m_config.rewardVideoReady); });
    add(kShowRewardVideoAd, [this, none](const HostArgs&) {
        startRewardVideo();
        return none;
    });
    add(kShowVideoAd, [none](const HostArgs&) {
        engine::log("DesktopHost: the desktop has no video-ad network; nothing shown");
        return none;
    });
    add(kShare, [this, none](const HostArgs& args) {
        // An empty image path means there is nothing to copy and is no problem. A failed copy is
        // shown to the player, yet both results below are still posted, so the game is not left
        // waiting.
        if (!text(args, 1).empty() && copyToPictures(text(args, 1)).empty() && m_problemPresenter)
            m_problemPresenter(Problem::PhotoNotSaved);
        // One host method serves both the tweet and the share helpers; each ignores a result
        // it has no request for.
        HostBridge::getInstance().postToGame(game_natives::kOnTweeted.name, game_natives::kOnTweeted.signature);
        HostBridge::getInstance().postToGame(game_natives::kOnShared.name, game_natives::kOnShared.signature);
        return none;
    });
    add(kOpenUrl, [this, none](const HostArgs& args) {
        openUrl(text(args, 0));
        return none;
    });
    add(kSetAutoLock, [this, none](const HostArgs& args) {
        m_isAutoLockEnabled = std::get<bool>(args[0]);
        return none;
    });
    add(kShowAlert, [this, none](const HostArgs& args) {
        // All arguments are taken as strings. Without a presenter the first two are logged and no
        // answer is posted.
        std::vector<std::string> texts;
        for (const HostValue& arg : args)
            texts.push_back(std::get<std::string>(arg));
        if (m_alertPresenter)
            m_alertPresenter(texts);
        else
            engine::log("DesktopHost: alert \"%s\": %s", texts[0].c_str(), texts[1].c_str());
        return none;
    });
    add(kAddImageToGallery, [this, none](const HostArgs& args) {
        if (copyToPictures(text(args, 0)).empty() && m_problemPresenter)
            m_problemPresenter(Problem::PhotoNotSaved);
        return none;
    });
    add(kSendScreen, [this, none](const HostArgs& args) {
        appendAnalytics("screen " + cleanForLog(text(args, 0)));
        return none;
    });
    add(kSendEvent, [this, none](const HostArgs& args) {
        // Each part is cleaned by itself, so each has its own limit: the line holds at most 6 + 3
        // * 200 + 2 = 608 bytes before the timestamp.
        appendAnalytics("event " + cleanForLog(text(args, 0)) + " " + cleanForLog(text(args, 1)) + " " +
                        cleanForLog(text(args, 2)));
        return none;
    });
}

void DesktopHost::openUrl(const std::string& url)
{
    std::optional<std::vector<std::string>> command = buildBrowserCommand(url);
    if (!command) {
        // The address may carry anything; only its length is logged.
        engine::log("DesktopHost: refused to open an address that is not http or https (%zu bytes)", url.size());
        return;
    }
    // Only a failed start is shown to the player; a refused address ends above with just the log
    // line.
    if (!m_config.launcher(*command)) {
        engine::log("DesktopHost: the browser could not be started (xdg-open, from xdg-utils)");
        if (m_problemPresenter)
            m_problemPresenter(Problem::LinkNotOpened);
    }
}

std::string DesktopHost::copyToPictures(const std::string& imagePath)
{
    std::error_code error;
    // The error_code overloads keep file system failures from throwing; the outcome is judged by
    // the returned values instead.
    if (!fs::is_regular_file(imagePath, error)) {
        engine::log("DesktopHost: no image to copy at %s", imagePath.c_str());
        return "";
    }
    fs::create_directories(m_picturesDirectory, error);
    const fs::path source(imagePath);
    const std::string stem = source.stem().string();
    const std::string extension = source.extension().string();
    fs::path target = fs::path(m_picturesDirectory) / source.filename();
    // Never overwrite a picture saved earlier: the next free "name-N".
    constexpr int kMaxTries = 10000;
    // If "cat.png" is taken, "cat-1.png" is tried, then "cat-2.png", up to "cat-9999.png".
    for (int n = 1; fs::exists(target, error) && n < kMaxTries; ++n)
        target = fs::path(m_picturesDirectory) / (stem + "-" + std::to_string(n) + extension);
    // The name can still be taken here when all tries were used up. copy_file without options also
    // refuses an existing target, so a file that appears in between is kept.
    if (fs::exists(target, error) || !fs::copy_file(source, target, error)) {
        engine::log("DesktopHost: could not copy %s into %s", imagePath.c_str(), m_picturesDirectory.c_str());
        return "";
    }
    return target.string();
}

void DesktopHost::startRewardVideo()
{
    HostBridge& bridge = HostBridge::getInstance();
    const HostMethod& result = game_natives::kOnRewardVideoResult;
    // Failure is the only result in this case: no timer is set and the playing flag is untouched.
    if (!m_config.rewardVideoReady) {
        bridge.postToGame(result.name, result.signature, {kRewardVideoFailed});
        return;
    }
    // A second request restarts the show; the first one's reward never comes.
    m_isRewardVideoPlaying = true;
    // With the default settings the game gets 3 now, then 5 and 7 together after three seconds of
    // game time.
    bridge.postToGame(result.name, result.signature, {kRewardVideoStarted});
    engine::Director::getInstance().getScheduler().schedule(
        [this](float) {
            // Cleared before the results are posted, so the show already counts as over when the
            // game handles them.
            m_isRewardVideoPlaying = false;
            const HostMethod& finished = game_natives::kOnRewardVideoResult;
            HostBridge::getInstance().postToGame(finished.name, finished.signature, {kRewardVideoRewarded});
            // The reward goes out ahead of the closing, so the game knows of it by the time the
            // video closes.
            HostBridge::getInstance().postToGame(finished.name, finished.signature, {kRewardVideoClosed});
        },
        this, 0.0f, 0, m_config.rewardVideoSeconds, false, kRewardVideoKey);
}

// The alert call returned long before the player chose, so the choice travels to the game as a
// message of its own. The button number is passed on as it is.
void DesktopHost::answerAlert(int button)
{
    const HostMethod& result = game_natives::kOnAlertBoxResult;
    HostBridge::getInstance().postToGame(result.name, result.signature, {button});
}

void DesktopHost::appendAnalytics(const std::string& line)
{
    std::error_code error;
    const fs::path path(m_analyticsLogPath);
    fs::create_directories(path.parent_path(), error);
    // On the first run there is no file yet: file_size sets the error and the move is skipped. A
    // success clears any error left by create_directories. A log of exactly 1048576 bytes still
    // grows; one byte more and it is moved.
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > kAnalyticsLogLimit)
        fs::rename(path, m_analyticsLogPath + ".1", error);
    // Mode "a" creates the file when needed, including just after a move. Opening and closing it
    // for each line leaves nothing buffered here between calls.
    std::FILE* file = std::fopen(m_analyticsLogPath.c_str(), "a");
    if (!file) {
        engine::log("DesktopHost: could not append to %s", m_analyticsLogPath.c_str());
        return;
    }
    std::fprintf(file, "%s %s\n", utcTimestamp(engine::Clock::getInstance().now()).c_str(), line.c_str());
    std::fclose(file);
}

std::string DesktopHost::defaultPicturesDirectory()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // A relative or empty value is passed over, since it would depend on the directory the game
    // was started from.
    if (pictures && pictures[0] == '/')
        return (fs::path(pictures) / "Nyamori").string() + "/";
    const char* home = std::getenv("HOME");
    // Without an absolute HOME the folder falls under ".", the current directory. The closing
    // slash matches what withTrailingSlash gives a configured path.
    return (fs::path(home && home[0] == '/' ? home : ".") / "Pictures" / "Nyamori").string() + "/";
}

} // namespace platform
