/*
 * Builds a throw-away nginx in its constructor: it writes the caller's configuration, completed
 * with a port and temporary paths, into a new directory, forks, executes nginx and polls the port
 * until a connection succeeds. Each early return leaves a reason and no child, so callers look at
 * isRunning() before they use the port or the prefix. The child's process id is the state that
 * ties the parts together: stop() and the destructor act only while it is positive. The directory
 * goes after the process has been reaped.
 */
#pragma once

// A real nginx for a test: a configuration of the test's own under a private prefix, listening
// on a free loopback port, stopped when the object goes (and sent SIGTERM by the kernel if the
// test dies first). Where nginx is missing or does not start, reason() says why; tests skip.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class NginxTestServer {
public:
    // `configuration` is a whole nginx.conf without pid, error_log or daemon; `{port}` in it
    // becomes the port chosen. workers > 1 runs a master (and the workers the configuration
    // asks for). A non-empty `cores` pins nginx to those processors (benchmarks).
    explicit NginxTestServer(std::string configuration, int workers = 1, std::vector<int> cores = {})
    {
        const char* binary = "/usr/sbin/nginx";
        if (::access(binary, X_OK) != 0) {
            m_reason = "nginx is not installed (Debian package nginx)";
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-nginx-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            m_reason = "cannot make a directory for nginx";
            return;
        }
        m_root = pattern;
        m_port = freePort();
        // The search starts again from the beginning after each replacement and ends because the
        // digits put in never contain a brace. `{port}` is the 6 characters replaced.
        for (std::size_t at; (at = configuration.find("{port}")) != std::string::npos;)
            configuration.replace(at, 6, std::to_string(m_port));
        // Temporary files under the prefix, not in the system's directories.
        const std::size_t http = configuration.find("http {");
        if (http == std::string::npos) {
            m_reason = "the configuration has no http block";
            return;
        }
        std::string temporary;
        for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            temporary += std::string("\n    ") + kind + "_temp_path " + m_root + "/" + kind + ";";
        // The insertion point is right behind the first "http {", itself 6 characters, so the
        // configuration has to write the block's opening exactly like that, with one space.
        configuration.insert(http + 6, temporary);
        {
            std::ofstream out(m_root + "/nginx.conf");
            out << configuration;
        }
        // These go on the command line through -g, and nginx refuses a directive given twice,
        // hence the three the configuration must leave out. With "daemon off" nginx stays the
        // forked child itself, so its process id can be signalled and waited for.
        std::string global = "daemon off; pid " + m_root + "/nginx.pid; error_log " + m_root + "/error.log warn;";
        global += workers > 1 ? " master_process on;" : " master_process off;";
        // A master started as root would otherwise hand its workers to an unprivileged user, who
        // cannot enter the directory mkdtemp made for its owner alone.
        if (workers > 1 && ::geteuid() == 0)
            global += " user root;";
        const std::string conf = m_root + "/nginx.conf";
        const std::string log = m_root + "/stderr.log";
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            m_reason = "cannot fork";
            return;
        }
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // A test that died between fork and prctl would never trigger the signal; by then the
            // child has another parent, which this comparison notices.
            if (::getppid() != parent)
                ::_exit(125);
            if (!cores.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int core : cores)
                    CPU_SET(core, &set);
                ::sched_setaffinity(0, sizeof(set), &set);
            }
            ::execl(binary, binary, "-p", m_root.c_str(), "-c", conf.c_str(), "-g", global.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_pid = pid;
        // Every 10 ms either a connection succeeds, or the child turns out to have exited, or the
        // wait goes on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (accepts(m_port))
                return;
            int status = 0;
            // With WNOHANG the call returns the child's id only once it has exited, and reaps it.
            // The id is then forgotten, since the system may give it to another process.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_reason = "nginx did not start: " + tail(log) + tail(m_root + "/error.log");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop();
        m_reason = "nginx did not listen within 20 s: " + tail(m_root + "/error.log");
    }

    ~NginxTestServer()
    {
        stop();
        if (!m_root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_root, ignored);
        }
    }

    NginxTestServer(const NginxTestServer&) = delete;
    NginxTestServer& operator=(const NginxTestServer&) = delete;

    bool isRunning() const { return m_pid > 0; }
    const std::string& reason() const { return m_reason; }
    int port() const { return m_port; }
    const std::string& prefix() const { return m_root; }

    // May be called again, by the destructor too: once the child is reaped the id is -1 and
    // nothing is signalled.
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The
    // socket is closed so that the server can bind it. Returns 0 on failure.
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = 0;
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (s >= 0)
            ::close(s);
        return port;
    }

private:
    static bool accepts(int port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (s >= 0)
            ::close(s);
        return connected;
    }

    // The last 400 bytes of a log, where the cause of a failure usually stands: of 1000 bytes,
    // those from 600 on. A file that cannot be opened gives an empty string.
    static std::string tail(const std::string& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        return all.size() > 400 ? all.substr(all.size() - 400) : all;
    }

    std::string m_root;
    std::string m_reason;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace testsupport
