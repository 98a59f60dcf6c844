/*
 * Checks a web address, turns it into a command for the system browser and starts programs without
 * waiting for them. buildBrowserCommand() runs the check itself, so a refused address never
 * becomes a command. launchDetached() takes any argument list and does no such check.
 */
#include "host/BrowserCommand.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Folds ASCII letters only, so the result does not depend on the locale.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

bool isBrowsableUrl(std::string_view url)
{
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses the space, the control characters below it and DEL; bytes from 0x80 up pass.
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view scheme = url.substr(0, colon);
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https"))
        return false;
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//"))
        return false;
    rest.remove_prefix(2);
    // The authority runs to the first "/", "?" or "#"; it must name a host.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // User information ends at the last '@', so "a@b:80" leaves "b:80". What is left must not be
    // empty or start with the port's colon.
    const std::size_t at = authority.rfind('@');
    const std::string_view hostAndPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !hostAndPort.empty() && hostAndPort.front() != ':';
}

std::optional<std::vector<std::string>> buildBrowserCommand(std::string_view url)
{
    if (!isBrowsableUrl(url))
        return std::nullopt;
    return std::vector<std::string>{"xdg-open", std::string(url)};
}

bool launchDetached(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv.front().empty()) {
        engine::log("launchDetached: no program to start");
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the strings in argv, which outlive the spawn call. The const_cast is
    // there because posix_spawnp takes char* const[].
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawnp finds the end of the list by this null pointer.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The error number is the return value, not errno, which is why strerror() gets it directly.
    const int error = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        engine::log("launchDetached: could not start %s: %s", argv.front().c_str(), std::strerror(error));
        return false;
    }
    // Reaped on its own thread so that no zombie is left and the caller never waits.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; only then is it repeated. The exit status is dropped,
        // so the caller learns that the program started, not how it ended.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace platform
