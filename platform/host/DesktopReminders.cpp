/*
 * Delivers each reminder by up to two routes: a transient systemd timer that outlives the game,
 * and an entry in m_pending that a thread of the running game shows when due. The lock file
 * decides between them: the process a timer starts enters showReminderProcess and leaves at once
 * if a game holds the lock. m_mutex guards the pending and shown reminders and the stop flag. Once
 * the thread runs, it alone uses the notifier's bus, so other methods must not call into it.
 */
#include "host/DesktopReminders.h"

#include "host/DesktopNotifier.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {

namespace {

// A scheduler command that has not finished by then is stopped.
constexpr auto kCommandLimit = std::chrono::seconds(5);
// How long a reminder process keeps its notification's click open.
constexpr auto kClickLimit = std::chrono::hours(12);
// The game's own thread looks at the bus (clicks) this often while reminders are on screen.
constexpr auto kClickPoll = std::chrono::milliseconds(250);
constexpr const char* kLockFile = "nyamori.lock";
constexpr const char* kUnitPrefix = "nyamori-reminder-";

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // With "/usr/bin:/bin", the first entry ends at 8 and the next starts at 9; the missing
        // second colon is cut to the size, 13, and start = 14 ends the loop. Empty entries are
        // skipped.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The lock a running game holds: its descriptor, or -1 when another process holds it.
int takeLock(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor out of the commands started later; an inherited copy would
    // hold the lock after the game has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // LOCK_NB answers at once where a plain flock would wait for the other game to end. The kernel
    // drops the lock when its holder exits, even by a crash, so a leftover file blocks nobody.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

DesktopReminders::DesktopReminders(Config config) : m_config(std::move(config))
{
    if (!m_config.runner)
        m_config.runner = runWithTimeout;
    m_useScheduler = m_config.useScheduler.value_or(userSchedulerAvailable());
    if (!m_config.dataDirectory.empty())
        m_lockFd = takeLock(lockPath(m_config.dataDirectory));
    if (m_config.useNotificationService)
        m_notifier = DesktopNotifier::connect();
    // Static, so the line is logged once per process however many objects are made.
    static bool told = false;
    if (!m_useScheduler && !m_notifier && !std::exchange(told, true))
        engine::log("reminders: no notification service and no user scheduler (systemd --user); reminders are only "
                    "kept in notifications.plist");
    // Started last, because the thread uses the notifier and the configuration straight away.
    if (m_notifier)
        m_thread = std::thread([this] { run(); });
}

DesktopReminders::~DesktopReminders()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the thread cannot check the flag, miss the change and then sleep
        // through the notify.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, as the thread may be using the bus until then. Timers are not stopped
    // here: once the lock is released, their processes do the showing.
    m_notifier.reset();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

std::string DesktopReminders::reminderUnit(int id)
{
    // Id 7 gives "nyamori-reminder-7"; systemd-run names the timer after it with ".timer" added,
    // which is the name the stop commands use.
    return kUnitPrefix + std::to_string(id);
}

std::string DesktopReminders::lockPath(const std::string& dataDirectory)
{
    return (std::filesystem::path(dataDirectory) / kLockFile).string();
}

std::vector<std::string> DesktopReminders::timerCommand(const std::string& executable,
                                                        const std::string& dataDirectory, int id,
                                                        const std::string& text, std::int64_t delaySeconds)
{
    // A delay of 3600 gives "--on-active=3600s"; zero or less becomes 1s. AccuracySec is set
    // because systemd may otherwise fire a timer up to a minute late. --collect unloads the unit
    // even after a failure, which frees its name. The "--" keeps the game's own options from being
    // read by systemd-run.
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + reminderUnit(id),
                                     "--on-active=" + std::to_string(std::max<std::int64_t>(1, delaySeconds)) + "s",
                                     "--timer-property=AccuracySec=1s",
                                     "--",
                                     executable};
    if (!dataDirectory.empty()) {
        argv.push_back("--data-dir");
        argv.push_back(dataDirectory);
    }
    argv.push_back("--show-reminder");
    argv.push_back(text);
    return argv;
}

bool DesktopReminders::userSchedulerAvailable()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/' || !onPath("systemd-run") || !onPath("systemctl"))
        return false;
    // The error_code overload does not throw; a path that cannot be examined counts as no
    // scheduler.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", error);
}

int DesktopReminders::runWithTimeout(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    // The pointers refer to the strings in `argv`, which outlives the spawn call. The cast only
    // satisfies posix_spawnp's parameter type.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The command gets /dev/null for input, output and errors, so it neither reads from nor writes
    // to the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, 0 for success.
    if (error != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + kCommandLimit;
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the command still runs, which leads to the 2 ms sleep and another
        // look. A command ended by a signal has no exit status and gives -1.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        // After the kill, a blocking waitpid collects the process so that no zombie remains.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(2000);
    }
}

void DesktopReminders::schedule(int id, const std::string& text, std::int64_t delaySeconds)
{
    // Both routes are set up when both exist. The commands run on the caller's thread, before the
    // mutex is taken, so a slow scheduler does not hold up the reminder thread.
    if (m_useScheduler) {
        const std::vector<std::string> command =
            timerCommand(m_config.executable, m_config.dataDirectory, id, text, delaySeconds);
        if (m_config.runner(command) != 0) {
            // A timer of the same name left from before is replaced.
            m_config.runner({"systemctl", "--user", "stop", reminderUnit(id) + ".timer"});
            if (m_config.runner(command) != 0)
                engine::log("reminders: the user scheduler refused reminder %d", id);
        }
    }
    if (m_notifier) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Scheduling an id again replaces its text and time. A negative delay counts as 0 and is
        // due at once.
        m_pending[id] = Pending{text, std::chrono::steady_clock::now() + std::chrono::seconds(std::max<std::int64_t>(0, delaySeconds))};
    }
    m_wake.notify_all();
}

void DesktopReminders::cancel(int id, bool timerMayExist)
{
    if (m_useScheduler && timerMayExist)
        m_config.runner({"systemctl", "--user", "stop", reminderUnit(id) + ".timer"});
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown id is fine. The thread is not woken: it wakes at the old time, finds nothing due
    // and works out its next wait. A reminder it has already taken out for showing is not called
    // back.
    m_pending.erase(id);
}

int DesktopReminders::getShownCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shownCount;
}

void DesktopReminders::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::string> due;
        // The largest time point stands for nothing to wait for.
        auto next = std::chrono::steady_clock::time_point::max();
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.due <= now) {
                due.push_back(it->second.text);
                // Taken out under the lock, so each entry is shown at most once.
                it = m_pending.erase(it);
            } else {
                next = std::min(next, it->second.due);
                ++it;
            }
        }
        if (!due.empty() || !m_shown.empty()) {
            // The bus is this thread's alone; the lock is not needed for it.
            lock.unlock();
            std::vector<std::uint32_t> shown;
            for (const std::string& text : due)
                if (const std::uint32_t id = m_notifier->show(DesktopNotifier::kAppName, text))
                    shown.push_back(id);
            // Several clicks found in one pass lead to a single onClicked call.
            const bool clicked = !m_notifier->takeClicked().empty();
            lock.lock();
            m_shownCount += static_cast<int>(due.size());
            m_shown.insert(m_shown.end(), shown.begin(), shown.end());
            if (clicked && m_config.onClicked) {
                // The callback runs without the lock, so it may call schedule or cancel; with the
                // lock held, those would deadlock on this mutex.
                lock.unlock();
                m_config.onClicked();
                lock.lock();
            }
        }
        // The flag may have been set while the lock was released, when the notify had no waiter to
        // wake; waiting now could leave the destructor stuck in join.
        if (m_stopping)
            break;
        // Bus traffic does not wake m_wake, so clicks are found by polling: with the next reminder
        // an hour away, the wait is still only 250 ms.
        if (!m_shown.empty())
            next = std::min(next, std::chrono::steady_clock::now() + kClickPoll);
        if (next == std::chrono::steady_clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, next);
    }
}

int DesktopReminders::showReminderProcess(const std::string& executable, const std::string& dataDirectory,
                                          const std::string& text)
{
    // The game is running: it shows its reminders itself.
    const int lock = takeLock(lockPath(dataDirectory));
    // Status 0, since leaving the showing to the game is no failure. When the lock is free it is
    // only a probe and is released right below, so a game started during the long wait for a click
    // can take it.
    if (lock < 0)
        return 0;
    ::close(lock);
    std::unique_ptr<DesktopNotifier> notifier = DesktopNotifier::connect();
    if (!notifier) {
        engine::log("reminders: no notification service to show a reminder on");
        return 1;
    }
    const std::uint32_t id = notifier->show(DesktopNotifier::kAppName, text);
    if (id == 0)
        return 1;
    // Closing the notification or letting the time run out is a normal end, so the status is 0.
    if (notifier->waitForAnswer(id, kClickLimit) != DesktopNotifier::Outcome::Clicked)
        return 0;
    // execv replaces the process without running destructors, so the bus connection is closed by
    // hand first.
    notifier.reset();
    std::vector<std::string> argv = {executable};
    if (!dataDirectory.empty()) {
        argv.push_back("--data-dir");
        argv.push_back(dataDirectory);
    }
    std::vector<char*> args;
    // The pointers are collected only once `argv` is complete, since growing it could move its
    // strings.
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    ::execv(executable.c_str(), args.data());
    // Reached only when execv fails; on success it does not return.
    engine::log("reminders: could not start the game (%s)", std::strerror(errno));
    return 1;
}

} // namespace platform
