// The nyamori-server executable as scripts/run starts it: on a free port it reports in a file,
// and gone as soon as the process that started it is, however that one ended.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-server-process-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // Orphans of this test come back to it rather than to the system's init, so that it can
        // wait for them.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }

    void TearDown() override
    {
        // Whatever happened above, no process started here outlives the test.
        for (pid_t pid : {m_server, m_starter}) {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        std::filesystem::remove_all(m_root);
    }

    // A starter process that runs the server with the given options and then just waits.
    void startThroughStarter()
    {
        const std::string binary = std::string(NYAMORI_BINARY_DIR) + "/nyamori-server";
        const std::string portFile = m_root + "/port";
        const std::string dataDirectory = m_root + "/data";
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        m_starter = ::fork();
        ASSERT_GE(m_starter, 0);
        if (m_starter == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::close(pipeEnds[0]);
            const pid_t server = ::fork();
            if (server == 0) {
                ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--port-file", portFile.c_str(), "--data-dir",
                        dataDirectory.c_str(), "--stop-with-parent", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            (void)!::write(pipeEnds[1], &server, sizeof(server));
            for (;;)
                ::pause();
        }
        ::close(pipeEnds[1]);
        ASSERT_EQ(::read(pipeEnds[0], &m_server, sizeof(m_server)), static_cast<ssize_t>(sizeof(m_server)));
        ::close(pipeEnds[0]);
        ASSERT_GT(m_server, 0);
    }

    // The port from the port file, once the server has written it; 0 when it never did.
    int waitForPort()
    {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            std::ifstream in(m_root + "/port");
            int port = 0;
            if (in >> port && port > 0)
                return port;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    // The server's wait status once it has ended; -1 when it is still running after the patience.
    int waitForServerExit()
    {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_server, &status, WNOHANG) == m_server) {
                m_server = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    std::string m_root;
    pid_t m_starter = -1;
    pid_t m_server = -1;
};

TEST_F(ServerProcessTest, StopsCleanlyWhenItsStarterIsKilled)
{
    startThroughStarter();
    const int port = waitForPort();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const auto news = client.Get("/api/nyamori/news.data");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->status, 200);

    // Killed outright: no trap or handler of the starter runs.
    ASSERT_EQ(::kill(m_starter, SIGKILL), 0);
    ASSERT_EQ(::waitpid(m_starter, nullptr, 0), m_starter);
    m_starter = -1;

    const int status = waitForServerExit();
    ASSERT_NE(status, -1) << "the server outlived its starter";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
