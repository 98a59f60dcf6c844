#include "host/DesktopNotifier.h"
#include "host/DesktopReminders.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::DesktopNotifier;
using platform::DesktopReminders;

// Sets an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

fs::path freshDirectory(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("nyamori-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Polls `condition` until it holds or `limit` has passed (the bus and the thread answer in their
// own time; nothing here waits a fixed time).
template <typename Condition>
bool eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::yield();
    }
    return condition();
}

std::vector<std::string> lines(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Stand-ins for systemd-run and systemctl on PATH that write down each call, one argument a line
// and a "--end--" line after; systemd-run fails while the file "refuse" exists (once it is
// removed by the stand-in systemctl, as a stopped timer frees its name).
class StandInScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = freshDirectory("scheduler");
        fs::create_directories(m_dir / "bin");
        fs::create_directories(m_dir / "run" / "systemd");
        std::ofstream(m_dir / "run" / "systemd" / "private").put('\n');
        const std::string log = (m_dir / "calls").string();
        write("systemd-run", "#!/bin/sh\necho systemd-run >> '" + log + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                 log + "'; done\necho --end-- >> '" + log + "'\n[ ! -e '" + (m_dir / "refuse").string() +
                                 "' ]\n");
        write("systemctl", "#!/bin/sh\necho systemctl >> '" + log + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                               log + "'; done\necho --end-- >> '" + log + "'\nrm -f '" + (m_dir / "refuse").string() +
                               "'\n");
        m_path = std::make_unique<ScopedEnv>("PATH", (m_dir / "bin").string() + ":" + std::getenv("PATH"));
        m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (m_dir / "run").string());
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        engine::setLogSink(m_previousSink);
        m_runtime.reset();
        m_path.reset();
        fs::remove_all(m_dir);
    }
    void write(const std::string& name, const std::string& script)
    {
        const fs::path file = m_dir / "bin" / name;
        std::ofstream(file) << script;
        fs::permissions(file, fs::perms::owner_all);
    }
    // The calls written down, each as its arguments.
    std::vector<std::vector<std::string>> calls() const
    {
        std::vector<std::vector<std::string>> out(1);
        for (const std::string& line : lines(m_dir / "calls")) {
            if (line == "--end--")
                out.emplace_back();
            else
                out.back().push_back(line);
        }
        out.pop_back();
        return out;
    }
    DesktopReminders::Config config() const
    {
        DesktopReminders::Config c;
        c.executable = "/opt/nyamori/bin/nyamori";
        c.dataDirectory = (m_dir / "data").string();
        c.useNotificationService = false;
        return c;
    }

    fs::path m_dir;
    std::vector<std::string> m_log;

private:
    std::unique_ptr<ScopedEnv> m_path;
    std::unique_ptr<ScopedEnv> m_runtime;
    engine::LogSink m_previousSink;
};

TEST_F(StandInScheduler, EachReminderBecomesANamedTimerThatRunsTheGameAndCancellingStopsIt)
{
    fs::create_directories(m_dir / "data");
    ASSERT_TRUE(DesktopReminders::userSchedulerAvailable());
    DesktopReminders reminders(config());
    ASSERT_TRUE(reminders.hasScheduler());
    // Whatever the text holds reaches the game as one argument, no shell between.
    const std::string text = "ねこが待ってる 'quoted' $(touch /tmp/x) ; rm -rf ~";
    reminders.schedule(2, text, 86400);
    reminders.schedule(1, "soon", 0);
    reminders.cancel(2);
    reminders.cancel(3, false);
    const std::string data = (m_dir / "data").string();
    const std::vector<std::vector<std::string>> expected = {
        {"systemd-run", "--user", "--quiet", "--collect", "--unit=nyamori-reminder-2", "--on-active=86400s",
         "--timer-property=AccuracySec=1s", "--", "/opt/nyamori/bin/nyamori", "--data-dir", data, "--show-reminder",
         text},
        // A timer is at least a second away.
        {"systemd-run", "--user", "--quiet", "--collect", "--unit=nyamori-reminder-1", "--on-active=1s",
         "--timer-property=AccuracySec=1s", "--", "/opt/nyamori/bin/nyamori", "--data-dir", data, "--show-reminder",
         "soon"},
        {"systemctl", "--user", "stop", "nyamori-reminder-2.timer"},
    };
    EXPECT_EQ(calls(), expected);
}

TEST_F(StandInScheduler, ATimerLeftWithTheSameNameIsReplaced)
{
    DesktopReminders reminders(config());
    std::ofstream(m_dir / "refuse").put('x');
    reminders.schedule(4, "five days", 432000);
    const auto made = calls();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0][0], "systemd-run");
    EXPECT_EQ(made[1], (std::vector<std::string>{"systemctl", "--user", "stop", "nyamori-reminder-4.timer"}));
    EXPECT_EQ(made[2], made[0]);
}

TEST_F(StandInScheduler, WithoutAUserManagerOrAnyServiceNothingRuns)
{
    fs::remove(m_dir / "run" / "systemd" / "private");
    EXPECT_FALSE(DesktopReminders::userSchedulerAvailable());
    {
        ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_dir / "no-bus").string());
        DesktopReminders::Config c = config();
        c.useNotificationService = true;
        DesktopReminders reminders(c);
        EXPECT_FALSE(reminders.hasScheduler());
        EXPECT_FALSE(reminders.hasNotificationService());
        reminders.schedule(2, "one day", 86400);
        reminders.cancel(2);
    }
    EXPECT_TRUE(calls().empty());
}

// A private session bus (dbus-daemon --session) with a notification service of the test's own
// that writes down what it is asked to show and can say a notification was clicked.
class PrivateBus : public ::testing::Test {
protected:
    struct Shown {
        std::string appName, icon, summary, body, desktopEntry;
        std::vector<std::string> actions;
    };

    void SetUp() override
    {
        if (::system("command -v dbus-daemon >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
        m_dir = freshDirectory("bus");
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        m_daemon = ::fork();
        if (m_daemon == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            // Its complaints about the sandbox's limits are not the test's.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", "--nopidfile",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string address;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        ::close(out[0]);
        ASSERT_FALSE(address.empty()) << "dbus-daemon gave no address";
        m_busAddress = address;
        m_address = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
        ASSERT_GE(sd_bus_new(&m_service), 0);
        ASSERT_GE(sd_bus_set_address(m_service, address.c_str()), 0);
        sd_bus_set_bus_client(m_service, 1);
        ASSERT_GE(sd_bus_start(m_service), 0);
        ASSERT_GE(sd_bus_add_object_vtable(m_service, nullptr, "/org/freedesktop/Notifications",
                                           "org.freedesktop.Notifications", kVtable, this),
                  0);
        ASSERT_GE(sd_bus_request_name(m_service, "org.freedesktop.Notifications", 0), 0);
        m_serving = std::thread([this] { serve(); });
    }
    void TearDown() override
    {
        if (m_serving.joinable()) {
            m_stop = true;
            m_serving.join();
        }
        sd_bus_flush_close_unref(m_service);
        m_address.reset();
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
            ::waitpid(m_daemon, nullptr, 0);
        }
        fs::remove_all(m_dir);
    }

    std::vector<Shown> shown()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }
    // The service says notification `id` was clicked (its default action) or closed.
    void answer(std::uint32_t id, bool clicked)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back({id, clicked});
    }

    fs::path m_dir;
    std::string m_busAddress;

private:
    static int notify(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<PrivateBus*>(userdata);
        Shown shown;
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        std::uint32_t replaces = 0;
        sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
        shown.appName = app, shown.icon = icon, shown.summary = summary, shown.body = body;
        sd_bus_message_enter_container(m, 'a', "s");
        for (const char* action = nullptr; sd_bus_message_read(m, "s", &action) > 0;)
            shown.actions.push_back(action);
        sd_bus_message_exit_container(m);
        sd_bus_message_enter_container(m, 'a', "{sv}");
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            if (std::string(key) == "desktop-entry") {
                const char* value = nullptr;
                sd_bus_message_read(m, "v", "s", &value);
                shown.desktopEntry = value;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        std::uint32_t id = 0;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_shown.push_back(shown);
            id = static_cast<std::uint32_t>(self->m_shown.size());
        }
        return sd_bus_reply_method_return(m, "u", id);
    }
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("ActionInvoked", "us", 0),
        SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
        SD_BUS_VTABLE_END,
    };

    void serve()
    {
        while (!m_stop) {
            std::vector<std::pair<std::uint32_t, bool>> answers;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                answers.swap(m_answers);
            }
            for (const auto& [id, clicked] : answers) {
                if (clicked)
                    sd_bus_emit_signal(m_service, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                       "ActionInvoked", "us", id, "default");
                else
                    sd_bus_emit_signal(m_service, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                       "NotificationClosed", "uu", id, 2u);
            }
            if (sd_bus_process(m_service, nullptr) > 0)
                continue;
            sd_bus_wait(m_service, 20000);
        }
    }

    pid_t m_daemon = -1;
    std::unique_ptr<ScopedEnv> m_address;
    sd_bus* m_service = nullptr;
    std::thread m_serving;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Shown> m_shown;
    std::vector<std::pair<std::uint32_t, bool>> m_answers;
};

TEST_F(PrivateBus, AReminderDueWhileTheGameRunsIsShownWithTheGamesIconAndAClickRaisesIt)
{
    std::atomic<int> raised{0};
    DesktopReminders::Config config;
    config.executable = "/opt/nyamori/bin/nyamori";
    config.dataDirectory = m_dir.string();
    config.useScheduler = false;
    config.onClicked = [&] { ++raised; };
    DesktopReminders reminders(config);
    ASSERT_TRUE(reminders.hasNotificationService());
    // One due now, one a day away, one cancelled before its time.
    reminders.schedule(2, "一日たったよ", 86400);
    reminders.schedule(3, "cancelled", 0);
    reminders.cancel(3);
    reminders.schedule(1, "たねが育ったよ", 0);
    ASSERT_TRUE(eventually([&] { return !shown().empty(); }));
    const Shown first = shown().front();
    EXPECT_EQ(first.appName, "Nyamori");
    EXPECT_EQ(first.icon, DesktopNotifier::kIconName);
    EXPECT_EQ(first.summary, "Nyamori");
    EXPECT_EQ(first.body, "たねが育ったよ");
    EXPECT_EQ(first.actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(first.desktopEntry, "nyamori");
    answer(1, true);
    EXPECT_TRUE(eventually([&] { return raised.load() == 1; }));
    EXPECT_EQ(shown().size(), 1u) << "the day-away reminder waits; the cancelled one never comes";
}

TEST_F(PrivateBus, TheReminderProcessShowsOnlyWhileTheGameIsClosed)
{
    // The game runs (it holds the lock): the timer's process leaves it to the game.
    {
        DesktopReminders::Config config;
        config.dataDirectory = m_dir.string();
        config.useScheduler = false;
        config.useNotificationService = false;
        DesktopReminders running(config);
        EXPECT_EQ(DesktopReminders::showReminderProcess("/bin/false", m_dir.string(), "while running"), 0);
        EXPECT_TRUE(shown().empty());
    }
    // Closed: shown; the player dismisses it and nothing starts.
    std::atomic<int> status{-1};
    std::thread process([&] { status = DesktopReminders::showReminderProcess("/bin/false", m_dir.string(), "closed"); });
    ASSERT_TRUE(eventually([&] { return !shown().empty(); }));
    EXPECT_EQ(shown().front().body, "closed");
    answer(1, false);
    process.join();
    EXPECT_EQ(status.load(), 0);
}

// A user service manager of the test's own (systemd --user), so that its timers, its services
// and the bus they see are the test's alone:
// - its home and runtime directory are in the test's directory, and it starts basic.target only;
// - it runs in a control group of its own, made for it under the test's own in the hierarchies
//   systemd keeps its units in: a manager takes every process of the group it starts in as its
//   own (started in the machine's root group it would move the whole machine into its
//   init.scope and limit its tasks), and two tests at once would share unit groups;
// - where the machine was not booted with systemd (a container), systemd refuses to be a user
//   manager until /run/systemd/system exists: as root the test makes one in a mount namespace of
//   the manager's own (unshare -m), seen by nothing else.
// start() says why it cannot run where it cannot; the destructor stops it and removes its groups.
class PrivateUserManager {
public:
    explicit PrivateUserManager(fs::path runtime) : m_runtime(std::move(runtime)) {}
    PrivateUserManager(const PrivateUserManager&) = delete;
    PrivateUserManager& operator=(const PrivateUserManager&) = delete;

    ~PrivateUserManager()
    {
        stop();
        removeGroups();
    }

    const fs::path& runtimeDirectory() const { return m_runtime; }
    std::string log() const
    {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Empty once the manager answers; otherwise why it does not run here. The runtime directory
    // must already be XDG_RUNTIME_DIR of this process for the wait on systemctl.
    std::string start(const fs::path& dir)
    {
        std::string program;
        for (const char* candidate : {"/lib/systemd/systemd", "/usr/lib/systemd/systemd"})
            if (::access(candidate, X_OK) == 0) {
                program = candidate;
                break;
            }
        if (program.empty())
            return "systemd is not installed (scripts/setup installs it)";
        for (const char* tool : {"systemd-run", "systemctl"})
            if (onPath(tool).empty())
                return std::string(tool) + " is not on PATH";
        const bool booted = fs::exists("/run/systemd/system");
        const std::string unshare = onPath("unshare");
        if (!booted && (::geteuid() != 0 || unshare.empty()))
            return "this machine was not booted with systemd, and only root can give a user manager the "
                   "/run/systemd/system it asks for (in a mount namespace of its own, unshare -m)";
        if (std::string why = makeGroups(); !why.empty())
            return why;

        // No user bus of its own: its socket would point the services' DBUS_SESSION_BUS_ADDRESS
        // there once it listens (setEnvironment says where the bus is).
        const fs::path units = dir / "home" / ".config" / "systemd" / "user";
        fs::create_directories(units);
        std::error_code exists;
        fs::create_symlink("/dev/null", units / "dbus.socket", exists);
        fs::create_directories(m_runtime);
        fs::permissions(m_runtime, fs::perms::owner_all);
        m_log = dir / "manager.log";
        const std::string home = "HOME=" + (dir / "home").string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + m_runtime.string();
        const std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        std::vector<std::string> argv;
        if (!booted)
            argv = {unshare, "-m", "--propagation", "private", "sh", "-c",
                    "if [ -d /run/systemd ]; then m=/run/systemd; else m=/run; fi; "
                    "mount -t tmpfs tmpfs \"$m\" && mkdir -p /run/systemd/system && exec \"$@\"",
                    "sh"};
        argv.insert(argv.end(), {program, "--user", "--unit=basic.target"});
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        // Its own complaints on its output (the test's log of it), not in a journal.
        const std::string logTarget = "SYSTEMD_LOG_TARGET=console";
        std::vector<char*> env = {const_cast<char*>(home.c_str()), const_cast<char*>(runtime.c_str()),
                                  const_cast<char*>(path.c_str()), const_cast<char*>(logTarget.c_str()), nullptr};
        std::vector<std::string> procs;
        for (const fs::path& group : m_groups)
            procs.push_back((group / "cgroup.procs").string());
        const std::string logPath = m_log.string();
        const std::string homePath = (dir / "home").string();
        m_pid = ::fork();
        if (m_pid < 0)
            return "fork failed";
        if (m_pid == 0) {
            const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            if (::chdir(homePath.c_str()) != 0)
                ::_exit(126);
            // Into its own groups first ("0" is the writer itself).
            for (const std::string& file : procs) {
                const int fd = ::open(file.c_str(), O_WRONLY);
                if (fd < 0 || ::write(fd, "0", 1) != 1)
                    ::_exit(126);
                ::close(fd);
            }
            ::execve(args.front(), args.data(), env.data());
            ::_exit(127);
        }
        const bool answers = eventually(
            [&] {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    return true;
                }
                return fs::exists(m_runtime / "systemd" / "private") &&
                       DesktopReminders::runWithTimeout({"systemctl", "--user", "show-environment"}) == 0;
            },
            std::chrono::seconds(30));
        if (m_pid < 0)
            return "systemd --user ended at once: " + log();
        if (!answers)
            return "systemd --user did not answer within 30 s: " + log();
        return "";
    }

    // Sets a variable of the services' environment; true when the manager took it.
    bool setEnvironment(const std::string& name, const std::string& value)
    {
        return DesktopReminders::runWithTimeout({"systemctl", "--user", "set-environment", name + "=" + value}) == 0;
    }

    // Whether the unit is active (running or waiting), as systemctl says.
    static bool isActive(const std::string& unit)
    {
        return DesktopReminders::runWithTimeout({"systemctl", "--user", "is-active", "--quiet", unit}) == 0;
    }

private:
    // The program's full path on PATH, or "".
    static std::string onPath(const std::string& tool)
    {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "");
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty() && ::access((fs::path(dir) / tool).c_str(), X_OK) == 0)
                return (fs::path(dir) / tool).string();
        return "";
    }

    // The groups systemd keeps units in, one made for the manager under this process's own in
    // each: on cgroup v2 the one hierarchy; on v1 its named hierarchy and the v2 one beside it.
    std::string makeGroups()
    {
        std::map<std::string, std::string> own; // hierarchy ("" = v2, "name=systemd") -> path
        std::ifstream in("/proc/self/cgroup");
        for (std::string line; std::getline(in, line);) {
            const auto first = line.find(':');
            const auto second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;
            own[line.substr(first + 1, second - first - 1)] = line.substr(second + 1);
        }
        std::vector<fs::path> parents;
        if (fs::exists("/sys/fs/cgroup/cgroup.procs")) {
            parents.push_back(fs::path("/sys/fs/cgroup") / fs::path(own[""]).relative_path());
        } else {
            if (!own.count("name=systemd") || !fs::exists("/sys/fs/cgroup/systemd/cgroup.procs"))
                return "no control group hierarchy of systemd's here";
            parents.push_back(fs::path("/sys/fs/cgroup/systemd") / fs::path(own["name=systemd"]).relative_path());
            if (own.count("") && fs::exists("/sys/fs/cgroup/unified/cgroup.procs"))
                parents.push_back(fs::path("/sys/fs/cgroup/unified") / fs::path(own[""]).relative_path());
        }
        const std::string name = "nyamori-test-user-manager-" + std::to_string(::getpid());
        for (const fs::path& parent : parents) {
            const fs::path group = parent / name;
            if (::mkdir(group.c_str(), 0755) != 0 && errno != EEXIST)
                return "no control group of its own for a user manager (" + group.string() + ": " +
                       std::strerror(errno) + ")";
            m_groups.push_back(group);
        }
        return "";
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        if (!eventually([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, std::chrono::seconds(20))) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    // Deepest first: a group goes once it is empty. What a killed manager left running is ended
    // through cgroup.kill where the kernel has it.
    void removeGroups()
    {
        for (const fs::path& group : m_groups) {
            std::error_code error;
            std::vector<fs::path> dirs;
            for (auto it = fs::recursive_directory_iterator(group, error); !error && it != fs::end(it); it.increment(error))
                if (it->is_directory(error))
                    dirs.push_back(it->path());
            std::sort(dirs.begin(), dirs.end(), [](const fs::path& a, const fs::path& b) {
                return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
            });
            dirs.push_back(group);
            for (const fs::path& dir : dirs) {
                if (::rmdir(dir.c_str()) == 0)
                    continue;
                std::ofstream(dir / "cgroup.kill") << "1";
                eventually([&] { return ::rmdir(dir.c_str()) == 0 || errno == ENOENT; }, std::chrono::seconds(5));
            }
        }
        m_groups.clear();
    }

    fs::path m_runtime;
    fs::path m_log;
    std::vector<fs::path> m_groups;
    pid_t m_pid = -1;
};

// With the game closed, on a user manager of the test's own: a real timer runs the game's own
// program with --show-reminder at its time, and the reminder reaches the notification service on
// the private bus; the one cancelled before its time never runs.
TEST_F(PrivateBus, WithTheGameClosedARealTimerShowsTheReminderAndACancelledOneNever)
{
#ifndef NYAMORI_GAME_PROGRAM
    GTEST_SKIP() << "the game's program is not built here";
#else
    PrivateUserManager manager(m_dir / "manager" / "run");
    ScopedEnv runtime("XDG_RUNTIME_DIR", manager.runtimeDirectory().string());
    if (const std::string why = manager.start(m_dir / "manager"); !why.empty())
        GTEST_SKIP() << "no user manager of the test's own: " << why;
    // The timer's service reaches the test's bus, not the session's.
    ASSERT_TRUE(manager.setEnvironment("DBUS_SESSION_BUS_ADDRESS", m_busAddress));
    ASSERT_TRUE(DesktopReminders::userSchedulerAvailable());
    const fs::path data = m_dir / "data";
    fs::create_directories(data);
    const std::string text = "ねこが来ているよ";
    {
        // The game, running: it schedules and cancels, then closes (its lock on the data goes).
        DesktopReminders::Config config;
        config.executable = NYAMORI_GAME_PROGRAM;
        config.dataDirectory = data.string();
        config.useNotificationService = false;
        DesktopReminders game(config);
        ASSERT_TRUE(game.hasScheduler());
        game.schedule(98, "cancelled", 3);
        game.cancel(98);
        game.schedule(97, text, 3);
    }
    ASSERT_TRUE(eventually([&] { return !shown().empty(); }, std::chrono::seconds(40)))
        << "nothing shown; the manager said: " << manager.log();
    const Shown first = shown().front();
    EXPECT_EQ(first.appName, "Nyamori");
    EXPECT_EQ(first.icon, DesktopNotifier::kIconName);
    EXPECT_EQ(first.body, text);
    EXPECT_EQ(first.desktopEntry, "nyamori");
    // The cancelled timer was due first: had it been left, its service would be running now.
    for (const char* kind : {".timer", ".service"})
        EXPECT_FALSE(PrivateUserManager::isActive(DesktopReminders::reminderUnit(98) + kind)) << kind;
    // Dismissed: the reminder's process ends, starting nothing.
    answer(1, false);
    EXPECT_TRUE(eventually([&] { return !PrivateUserManager::isActive(DesktopReminders::reminderUnit(97) + ".service"); }));
    EXPECT_EQ(shown().size(), 1u);
#endif
}

} // namespace

namespace {

// Where the user's own systemd runs: one real timer fires (it runs a stand-in for the game that
// leaves a mark) and one is cancelled before its time (its unit is gone).
TEST(UserSystemd, ARealTimerFiresAndACancelledOneIsGone)
{
    if (!DesktopReminders::userSchedulerAvailable())
        GTEST_SKIP() << "no user systemd here (systemctl --user)";
    const fs::path dir = freshDirectory("systemd");
    const fs::path mark = dir / "shown";
    const fs::path game = dir / "game";
    std::ofstream(game) << "#!/bin/sh\necho \"$@\" > '" << mark.string() << "'\n";
    fs::permissions(game, fs::perms::owner_all);
    DesktopReminders::Config config;
    config.executable = game.string();
    config.dataDirectory = dir.string();
    config.useNotificationService = false;
    DesktopReminders reminders(config);
    reminders.schedule(97, "fired", 1);
    reminders.schedule(98, "cancelled", 3600);
    reminders.cancel(98);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(mark) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(fs::exists(mark)) << "the timer did not run within 20 s";
    EXPECT_NE(lines(mark).front().find("--show-reminder fired"), std::string::npos);
    EXPECT_NE(DesktopReminders::runWithTimeout({"systemctl", "--user", "is-active", "--quiet",
                                                DesktopReminders::reminderUnit(98) + ".timer"}),
              0);
    fs::remove_all(dir);
}

} // namespace
