#pragma once

#include "host/Host.h"
#include "host/HostMethodTable.h"
#include "host/DesktopReminders.h"
#include "host/NotificationSchedule.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The host of the window build: the phone's services as a desktop can offer them.
// - Local notifications are kept in "notifications.plist" in the data directory (listed,
//   replaced by id, cancelled by id), so a schedule made before quitting is there on the next
//   start. With reminders configured they are also shown at their time (DesktopReminders:
//   the notification service while the game runs, the user's session scheduler once it is
//   closed); clicking one raises the game's window.
// - A link that cannot be opened, or a photo that cannot be saved, tells the player (the
//   problem presenter).
// - openUrl hands http and https addresses to the system browser (xdg-open, started without a
//   shell, the address as one argument); any other address is refused with a log line.
// - Shared, tweeted and gallery images are copied into the pictures folder; a share or tweet
//   then reports itself finished (onTweeted, onShared).
// - A reward video is simulated: "started" (3) at once, then after a delay in game time (the
//   director's scheduler, so stepped runs see it too) "reward granted" (5) and "closed" (7).
// - Native alert boxes go to a presenter the game installs, or to a log line.
// - Analytics screens and events are appended to "analytics.log" in the data directory: the
//   device time and the game's own screen and event names, nothing about the player.
// Banner, interstitial and screen-lock calls only change state that tests can read.
// Results reach the game through HostBridge::postToGame (on the main thread). Main thread only.
class DesktopHost : public Host {
public:
    // Starts a program without waiting for it: argv[0] is the program. True when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // Shows an alert box of five texts (title, message and three button labels, empty when
    // unused); the game answers later with answerAlert(button).
    using AlertPresenter = std::function<void(const std::vector<std::string>& texts)>;

    struct Config {
        // Where the notification schedule and the analytics log live ("" = the engine's
        // writable directory).
        std::string dataDirectory;
        // Where shared images are copied ("" = defaultPicturesDirectory()).
        std::string picturesDirectory;
        // Starts the browser; launchDetached when empty. Tests put a recorder here.
        Launcher launcher;
        bool rewardVideoReady = true;
        // Game seconds from "started" to "reward granted" of a simulated reward video.
        float rewardVideoSeconds = 3.0f;
        // Reminders that really arrive (the window build); none: the file alone.
        std::optional<DesktopReminders::Config> reminders;
    };
    // Something the player asked for could not be done (a link that does not open).
    enum class Problem { LinkNotOpened, PhotoNotSaved };
    using ProblemPresenter = std::function<void(Problem)>;

    // Result codes of the simulated reward video.
    static constexpr int kRewardVideoStarted = 3;
    static constexpr int kRewardVideoRewarded = 5;
    static constexpr int kRewardVideoClosed = 7;
    static constexpr int kRewardVideoFailed = 0;

    explicit DesktopHost(Config config);
    DesktopHost() : DesktopHost(Config{}) {}
    ~DesktopHost() override;

    bool hasMethod(std::string_view name, std::string_view signature) const override;
    std::optional<HostValue> callStaticMethod(const std::string& name, const std::string& signature,
                                              const HostArgs& args) override;

    // Ordered by id.
    const std::vector<ScheduledNotification>& getScheduledNotifications() const;
    const std::string& getNotificationFilePath() const;
    const std::string& getAnalyticsLogPath() const { return m_analyticsLogPath; }
    const std::string& getPicturesDirectory() const { return m_picturesDirectory; }
    bool isBannerShown() const { return m_isBannerShown; }
    bool isAutoLockEnabled() const { return m_isAutoLockEnabled; }
    bool isRewardVideoPlaying() const { return m_isRewardVideoPlaying; }

    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }
    void setProblemPresenter(ProblemPresenter presenter) { m_problemPresenter = std::move(presenter); }
    DesktopReminders* getReminders() const { return m_reminders.get(); }
    // The button the player chose in the alert box last shown, passed to the game.
    void answerAlert(int button);

    // $XDG_PICTURES_DIR/Nyamori when that is an absolute path, else ~/Pictures/Nyamori.
    static std::string defaultPicturesDirectory();

private:
    void addMethods();
    void openUrl(const std::string& url);
    // Copies the image into the pictures folder under a name not yet taken there; the new path,
    // or "" (logged) when it could not be copied.
    std::string copyToPictures(const std::string& imagePath);
    void startRewardVideo();
    void appendAnalytics(const std::string& line);

    Config m_config;
    HostMethodTable m_methods;
    std::unique_ptr<NotificationSchedule> m_notifications;
    std::string m_analyticsLogPath;
    std::string m_picturesDirectory;
    AlertPresenter m_alertPresenter;
    ProblemPresenter m_problemPresenter;
    std::unique_ptr<DesktopReminders> m_reminders;
    bool m_isBannerShown = false;
    bool m_isAutoLockEnabled = true;
    bool m_isRewardVideoPlaying = false;
};

} // namespace platform
