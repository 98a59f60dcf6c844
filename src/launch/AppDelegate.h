#pragma once

#include <engine/app/Application.h>

#include <memory>

class PurchaseEventHandler;
namespace platform {
class Host;
}

// The application object: what the platform calls when the app has launched, goes to the
// background and returns (engine::Application::enterBackground/enterForeground run the hooks
// and raise the custom events). One at a time, made by main() (or a test) and kept for the
// whole run. Main thread only.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewTitle = "Nyamori";
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    struct Notification {
        int id;
        int delaySeconds;
        int textId;
    };
    // The reminders scheduled when the app goes to the background. Id 1 only while a planted
    // seed is still growing.
    static constexpr Notification kNotifications[] = {
        {1, 18000, 14},   // 5 hours
        {2, 86400, 15},   // 1 day
        {3, 259200, 16},  // 3 days
        {4, 432000, 17},  // 5 days
        {5, 1209600, 18}, // 14 days
        {6, 2592000, 19}, // 30 days
    };

    // With opensWindow, launching opens the window titled "Nyamori" when the engine has no view
    // yet and installs the desktop's host services (platform::DesktopHost: reminders in the data
    // directory, the browser, sharing, reward videos) when no host is installed; the headless
    // runner and tests run without a window and bring their own host.
    explicit AppDelegate(bool opensWindow = true);
    ~AppDelegate() override;

    // Frames per second and frame time in a corner (set before launching).
    void setShowFps(bool shown) { m_showFps = shown; }

    // In order: the network time-outs, the billing store configured with the settings' secret and public key and given
    // the game's assets (read from the master data; so the first-run grant can be made), one
    // random bit for the house ad, the view, the design resolution, the intro scene, then every
    // reminder cancelled. When the master data did not load whole, neither the first-run grant
    // nor the house-ad bit is made and DamagedFilesLayer takes the intro's place: the save is
    // never written. False only when a window was wanted and none could be opened.
    bool applicationDidFinishLaunching() override;
    // True after a launch that found the game's files damaged.
    bool hasDamagedFiles() const { return m_damagedFiles; }
    // Stops the frame loop, pauses the music and, unless the player turned notifications off or
    // the game's files are damaged, schedules the reminders.
    void applicationDidEnterBackground() override;
    // Starts the frame loop, resumes the music and cancels every reminder.
    void applicationWillEnterForeground() override;

    // What launching does with the player's language before anything reads it: forcedCode 1 to
    // 4 (the command line's choice) is saved; with followDesktop a first start takes the
    // desktop's locale (tama::DesktopLanguage). The default, for tests and scenarios, leaves the
    // save's language alone.
    void setStartLanguage(int forcedCode, bool followDesktop);

    // Hands the settings' network time-outs to the shared HTTP client (launching does this first).
    static void applyNetworkSettings();

    void registerLocalNotification();
    // Cancels ids 1 to 6, scheduled or not.
    void cancelLocalNotification();

private:
    bool m_opensWindow;
    int m_forcedLanguage = 0;
    bool m_followDesktopLanguage = false;
    bool m_damagedFiles = false;
    bool m_showFps = false;
    // The host this object installed, removed again by the destructor if still installed (the
    // host schedules on the director, so it must not outlive the run).
    const platform::Host* m_installedHost = nullptr;
    // Logs every store event from launch to the end of the run.
    std::unique_ptr<PurchaseEventHandler> m_purchaseEvents;
};
