#include "AppTokenVerifier.h"
#include "GameCrypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

class NyamoriToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-tool-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_settings = m_root + "/settings.json";
        std::ofstream(m_settings) << R"({"news_text_key":"toolNewsKey16chr","token_secret":"toolTokenSecret1"})";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Runs the built tool with the test's settings; stdout is captured, stderr passes through.
    ToolRun tool(const std::string& arguments)
    {
        const std::string command = std::string("'") + NYAMORI_BINARY_DIR + "/nyamori-tool' --settings '" + m_settings +
                                    "' " + arguments;
        ToolRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            run.output.append(buffer, got);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::string path(const std::string& name) const { return m_root + "/" + name; }

    std::string m_root;
    std::string m_settings;
};

TEST_F(NyamoriToolTest, HelpAndUsageErrorsHaveTheirExitStatus)
{
    const ToolRun help = tool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("encrypt-news"), std::string::npos);
    EXPECT_EQ(tool("").status, 2);
    EXPECT_EQ(tool("frobnicate").status, 2);
    EXPECT_EQ(tool("encrypt-news").status, 2);
    EXPECT_EQ(tool("token extra").status, 2);
    EXPECT_EQ(tool("zip onlyone").status, 2);
    EXPECT_EQ(tool("unzip a.zip dir --colour red").status, 2);
}

TEST_F(NyamoriToolTest, NewsRoundTripsAndMatchesWhatTheGameDecrypts)
{
    const std::string news = R"({"version":3,"news":true})";
    std::ofstream(path("news.json")) << news;
    ASSERT_EQ(tool("encrypt-news '" + path("news.json") + "' -o '" + path("news.data") + "'").status, 0);

    std::ifstream in(path("news.data"));
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(server::decryptNews(body, "toolNewsKey16chr"), news);

    const ToolRun decrypted = tool("decrypt-news '" + path("news.data") + "'");
    EXPECT_EQ(decrypted.status, 0);
    EXPECT_EQ(decrypted.output, news + "\n");

    // A byte-order mark, which the game's reader would refuse, is left out.
    std::ofstream(path("marked.json")) << "\xEF\xBB\xBF" << news;
    const ToolRun marked = tool("encrypt-news '" + path("marked.json") + "'");
    EXPECT_EQ(marked.status, 0);
    EXPECT_EQ(server::decryptNews(marked.output.substr(0, marked.output.size() - 1), "toolNewsKey16chr"), news);

    std::ofstream(path("broken.json")) << R"({"version":)";
    EXPECT_EQ(tool("encrypt-news '" + path("broken.json") + "'").status, 1);
    std::ofstream(path("garbage.data")) << "not base64 at all!";
    EXPECT_EQ(tool("decrypt-news '" + path("garbage.data") + "'").status, 1);
    EXPECT_EQ(tool("decrypt-news '" + path("missing.data") + "'").status, 1);
}

TEST_F(NyamoriToolTest, TokensAreFreshAndAcceptedByTheServersCheck)
{
    const ToolRun first = tool("token");
    const ToolRun second = tool("token");
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    const server::AppTokenVerifier verifier("toolTokenSecret1");
    EXPECT_TRUE(verifier.isValid(first.output.substr(0, first.output.size() - 1))) << first.output;
    EXPECT_NE(first.output, second.output);
}

TEST_F(NyamoriToolTest, ZipAndUnzipWithAPassword)
{
    std::filesystem::create_directories(path("save/photos"));
    std::ofstream(path("save/data.json")) << R"({"silver":1})";
    std::ofstream(path("save/photos/1.png")) << "png";

    ASSERT_EQ(tool("zip '" + path("save") + "' '" + path("save.zip") + "' --password 0123456789").status, 0);
    EXPECT_EQ(tool("zip '" + path("save") + "' '" + path("save.zip") + "'").status, 1) << "refuses to overwrite";
    EXPECT_EQ(tool("zip '" + path("save") + "' '" + path("save/inside.zip") + "'").status, 1);

    EXPECT_EQ(tool("unzip '" + path("save.zip") + "' '" + path("wrong") + "' --password 9999999999").status, 1);
    ASSERT_EQ(tool("unzip '" + path("save.zip") + "' '" + path("out") + "' --password 0123456789").status, 0);
    std::ifstream data(path("out/data.json"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>()), R"({"silver":1})");
    EXPECT_TRUE(std::filesystem::exists(path("out/photos/1.png")));

    EXPECT_EQ(tool("unzip '" + path("missing.zip") + "' '" + path("out") + "'").status, 1);
}

} // namespace
