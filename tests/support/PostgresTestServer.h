/*
 * Makes a PostgreSQL cluster in a new directory, starts its server as a direct child and answers
 * with URLs that libpq can connect to. The constructor finds the binaries, runs initdb to its end,
 * picks a port and calls start(), which returns only when the server accepts connections or has
 * failed. Port, directory and user ids stay fixed from then on, so stop() followed by start()
 * brings the same databases back under the same URLs. The databases are reached through
 * short-lived connections, one for each call. The destructor stops the server before it removes
 * the directory.
 */
#pragma once

// A real PostgreSQL for a test: a fresh cluster (initdb) in a private directory, its postgres
// started on a free loopback port and stopped when the object goes. When run as root, initdb
// runs as the postgres user (runuser) and so does the server. The server dies with the thread
// that started it (PR_SET_PDEATHSIG), so that even a test killed outright leaves none behind.
// Where the cluster cannot be made or started, reason() says why; tests skip with it.

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class PostgresTestServer {
public:
    // The superuser initdb creates (-U) and the user in every URL; the two have to stay the same.
    static constexpr const char* kUser = "nyamori";

    // A non-empty `cores` pins PostgreSQL (every process it starts) to those processors
    // (benchmarks).
    explicit PostgresTestServer(std::vector<int> cores = {})
        : m_cores(std::move(cores))
    {
        m_binaries = findBinaries();
        if (m_binaries.empty()) {
            m_reason = "PostgreSQL's initdb and postgres are not installed (Debian package postgresql)";
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-pg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            m_reason = "cannot make a directory for the cluster";
            return;
        }
        m_root = pattern;
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (user == nullptr) {
                m_reason = "running as root and there is no postgres user to run PostgreSQL as";
                return;
            }
            m_uid = user->pw_uid;
            m_gid = user->pw_gid;
            // mkdtemp gives the directory to root with access for its owner alone, so initdb and
            // the server, running as postgres, could not even enter it without this.
            if (::chown(m_root.c_str(), m_uid, m_gid) != 0) {
                m_reason = "cannot hand the cluster's directory to the postgres user";
                return;
            }
        }
        // "trust" lets the URLs do without a password. Skipping the sync saves time on a cluster
        // that does not outlive the test, and the fixed locale and encoding keep sorting and text
        // the same on every machine.
        std::vector<std::string> initdb = {m_binaries + "/initdb", "-D", dataDirectory(), "-A", "trust", "-U", kUser,
                                           "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"};
        // initdb refuses to run as root. The command becomes `runuser -u postgres --
        // <binaries>/initdb -D ...`, where "--" keeps initdb's options from being read as
        // runuser's.
        if (::geteuid() == 0)
            initdb.insert(initdb.begin(), {"runuser", "-u", "postgres", "--"});
        if (runToEnd(initdb, m_root + "/initdb.log") != 0) {
            m_reason = "initdb failed: " + tail(m_root + "/initdb.log");
            return;
        }
        // Chosen once, not in start(), so that URLs handed out earlier still hold after a restart.
        m_port = freePort();
        if (m_port == 0) {
            m_reason = "no free loopback port";
            return;
        }
        start();
    }

    ~PostgresTestServer()
    {
        stop();
        if (!m_root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_root, ignored);
        }
    }

    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    bool isRunning() const { return m_pid > 0; }
    // Why the server is not running; empty while it is.
    const std::string& reason() const { return m_reason; }
    int port() const { return m_port; }

    // Only puts the text together; it neither checks that the database exists nor that the server
    // runs.
    std::string url(const std::string& database) const
    {
        return "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(m_port) + "/" + database;
    }

    // A new, empty database (a name of letters, digits and underscores) and its URL; empty when
    // it could not be made.
    std::string createDatabase(const std::string& name)
    {
        // Connects to the "postgres" database, which initdb always creates. When the connection
        // fails PQexec returns null, which PQresultStatus reports as a fatal error and PQclear
        // accepts, so one check covers both failures.
        PGconn* connection = PQconnectdb(url("postgres").c_str());
        // The name goes into the statement unquoted, which is why it is limited to letters, digits
        // and underscores.
        const std::string sql = "CREATE DATABASE " + name;
        PGresult* result = PQexec(connection, sql.c_str());
        const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        PQfinish(connection);
        return made ? url(name) : std::string();
    }

    // The first column of the first row a query answers ("" for none or an error: see error).
    static std::string queryValue(const std::string& url, const std::string& sql, std::string* error = nullptr)
    {
        PGconn* connection = PQconnectdb(url.c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        std::string value;
        const ExecStatusType status = PQresultStatus(result);
        // The value is copied into the string because the result's memory is freed by PQclear
        // below. An SQL NULL reads as "" too, so a caller who must tell it from a failure passes
        // `error`.
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
            value = PQgetvalue(result, 0, 0);
        // A statement that returns no rows, such as an INSERT, counts as success as well. The
        // message belongs to the connection and has to be read before PQfinish.
        if (error)
            *error = (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) ? "" : PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        return value;
    }

    // Starts the server (again, after stop(), on the same port and data); false with reason().
    bool start()
    {
        // Starting a running server is no error and makes no second process.
        if (m_pid > 0)
            return true;
        const std::string log = m_root + "/postgres.log";
        const std::string port = std::to_string(m_port);
        // -k puts the Unix socket into the private directory instead of the system's, where the
        // server's user might not be allowed to write. With fsync off a crash of the machine could
        // ruin the data, which does not matter here.
        const std::vector<std::string> arguments = {m_binaries + "/postgres",
                                                    "-D",
                                                    dataDirectory(),
                                                    "-p",
                                                    port,
                                                    "-k",
                                                    m_root,
                                                    "-c",
                                                    "listen_addresses=127.0.0.1",
                                                    "-c",
                                                    "fsync=off",
                                                    "-c",
                                                    "max_connections=300",
                                                    "-c",
                                                    "shared_buffers=16MB"};
        // The pointers borrow the strings in `arguments`, which therefore have to outlive the
        // exec. The array, the log's name and the processor set are all ready before the fork, so
        // the child need not allocate memory.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const uid_t uid = m_uid;
        const gid_t gid = m_gid;
        const bool asRoot = ::geteuid() == 0;
        const pid_t parent = ::getpid();
        cpu_set_t cores;
        CPU_ZERO(&cores);
        for (int core : m_cores)
            CPU_SET(core, &cores);
        const bool pinned = !m_cores.empty();
        const pid_t pid = ::fork();
        if (pid < 0) {
            m_reason = "cannot fork";
            return false;
        }
        if (pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            // The log was opened while still root and in append mode, so a restart adds to the
            // earlier output instead of erasing it.
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. Any failure ends the child rather than let the server run with root's
            // rights.
            if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(126);
            // Immediate shutdown once the test is gone (set after the change of user, which
            // clears it).
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
            // If the test died before prctl took effect no signal would come; the changed parent
            // id shows it.
            if (::getppid() != parent)
                ::_exit(125);
            if (pinned)
                ::sched_setaffinity(0, sizeof(cores), &cores);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        m_pid = pid;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // PQPING_OK means that sessions are accepted, which is more than an open port: during
            // startup the server answers but still rejects them. Clearing the reason removes the
            // "stopped" of an earlier stop().
            if (PQping(url("postgres").c_str()) == PQPING_OK) {
                m_reason.clear();
                return true;
            }
            int status = 0;
            // An exited child is reaped here, so its id must be dropped before anything could
            // signal it.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_reason = "postgres did not start: " + tail(log);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // stop() writes "stopped" into the reason, so the real cause is set after it.
        stop();
        m_reason = "postgres did not answer within a minute: " + tail(log);
        return false;
    }

    // Fast shutdown: open sessions are ended, their transactions rolled back.
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGINT);
        // Waiting for the exit frees the port and the data directory for a following start() and
        // leaves no zombie behind.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_reason = "stopped";
    }

private:
    std::string dataDirectory() const { return m_root + "/data"; }

    // Takes the directories that hold both programs and returns the last in text order: of 15 and
    // 17, the one of 17. A missing /usr/lib/postgresql sets the error code instead of throwing,
    // and the result is empty.
    static std::string findBinaries()
    {
        std::error_code error;
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            const std::string bin = entry.path().string() + "/bin";
            if (::access((bin + "/initdb").c_str(), X_OK) == 0 && ::access((bin + "/postgres").c_str(), X_OK) == 0)
                found.push_back(bin);
        }
        std::sort(found.begin(), found.end());
        return found.empty() ? std::string() : found.back();
    }

    // The kernel chooses the port, as 0 is bound; getsockname tells which it was. Any failure
    // gives 0, which the constructor treats as no port.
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

    // Runs a program to its end with its output in `log` and returns its exit code. -1 stands for
    // a failed fork or a death by signal, 127 for a program that could not be executed. execvp
    // searches PATH, which the bare name "runuser" needs.
    static int runToEnd(const std::vector<std::string>& arguments, const std::string& log)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0)
            return -1;
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // At most the last 600 bytes, so that a long log does not bury the test's message; an
    // unreadable file gives "".
    static std::string tail(const std::string& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        return all.size() > 600 ? all.substr(all.size() - 600) : all;
    }

    std::string m_binaries;
    std::string m_root;
    std::string m_reason;
    // Set and used only when the test runs as root; otherwise the server keeps the test's own
    // user.
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    int m_port = 0;
    // Positive exactly while there is a child that has not been reaped.
    pid_t m_pid = -1;
    std::vector<int> m_cores;
};

} // namespace testsupport
