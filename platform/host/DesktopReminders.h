#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class DesktopNotifier;

// The game's reminders on a desktop, shown at their time whether the game is in the background
// or closed:
// - with a user session scheduler (systemd's user manager and systemd-run), each reminder
//   becomes a transient timer named reminderUnit(id) that runs the game's program with
//   --show-reminder at its time; cancelling stops that timer. While the game runs it holds the
//   lock file, and a reminder process that finds it held leaves the showing to the game;
// - while the game runs, a thread of its own shows each reminder due through the notification
//   service; clicking one raises the game (onClicked, on that thread);
// - with neither, nothing is shown: one log line says so, and the schedule file the host keeps
//   remains the record.
// External programs are started without a shell, each argument passed as it is.
class DesktopReminders {
public:
    // Runs a program to its end (argv[0] looked up in PATH); its exit status, or -1 when it did
    // not start or ran past its time. Tests record the commands instead.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    struct Config {
        // The game's program and data directory, for the command a timer runs.
        std::string executable;
        std::string dataDirectory;
        // "" = runWithTimeout; tests record.
        Runner runner;
        // Whether to use the session scheduler; by default userSchedulerAvailable().
        std::optional<bool> useScheduler;
        // Whether to look for a notification service; off in tests of the scheduler alone.
        bool useNotificationService = true;
        std::function<void()> onClicked;
    };

    explicit DesktopReminders(Config config);
    ~DesktopReminders();
    DesktopReminders(const DesktopReminders&) = delete;
    DesktopReminders& operator=(const DesktopReminders&) = delete;

    void schedule(int id, const std::string& text, std::int64_t delaySeconds);
    // `timerMayExist`: whether a timer of this id may be waiting (one scheduled by this or an
    // earlier run); when not, the scheduler is not asked.
    void cancel(int id, bool timerMayExist = true);

    bool hasScheduler() const { return m_useScheduler; }
    bool hasNotificationService() const { return m_notifier != nullptr; }
    // How many reminders the game's own thread has shown (tests).
    int getShownCount() const;

    static std::string reminderUnit(int id);
    // The systemd-run command that makes the timer of one reminder.
    static std::vector<std::string> timerCommand(const std::string& executable, const std::string& dataDirectory,
                                                 int id, const std::string& text, std::int64_t delaySeconds);
    // systemd-run is on PATH and the user's service manager listens ($XDG_RUNTIME_DIR/systemd).
    static bool userSchedulerAvailable();
    static int runWithTimeout(const std::vector<std::string>& argv);
    // The lock file of a running game in the data directory.
    static std::string lockPath(const std::string& dataDirectory);

    // What `nyamori --show-reminder TEXT` does: unless the game runs (it shows its reminders
    // itself), shows the text and, when the player clicks it, starts the game. The exit status.
    static int showReminderProcess(const std::string& executable, const std::string& dataDirectory,
                                   const std::string& text);

private:
    void run();

    Config m_config;
    bool m_useScheduler = false;
    std::unique_ptr<DesktopNotifier> m_notifier;
    int m_lockFd = -1;

    struct Pending {
        std::string text;
        std::chrono::steady_clock::time_point due;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, Pending> m_pending;
    std::vector<std::uint32_t> m_shown;
    int m_shownCount = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace platform
