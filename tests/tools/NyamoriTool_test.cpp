#include "AppTokenVerifier.h"
#include "GameCrypto.h"

#include "protocol/Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status stays -1 when popen() fails or the process does not exit normally, so it cannot be
// mistaken for one of the tool's own statuses.
struct ToolRun {
    int status = -1;
    std::string output;
};

class NyamoriToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-tool-test-XXXXXX").string();
        // mkdtemp() replaces the XXXXXX in place, so pattern has to be writable and holds the real
        // directory name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_settings = m_root + "/settings.json";
        std::ofstream(m_settings) << R"({"news_text_key":"toolNewsKey16chr","token_secret":"toolTokenSecret1"})";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Runs the built tool with the test's settings; stdout is captured, stderr passes through.
    ToolRun tool(const std::string& arguments)
    {
        // The command goes through the shell. The binary and settings paths are quoted here, but
        // arguments is inserted as written: callers quote their own paths and may add
        // redirections.
        const std::string command = std::string("'") + NYAMORI_BINARY_DIR + "/nyamori-tool' --settings '" + m_settings +
                                    "' " + arguments;
        ToolRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[4096];
        std::size_t got = 0;
        // The output is read to its end before pclose(); closing the pipe while the tool still
        // writes could end it early with SIGPIPE.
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
    // No command, an unknown one, a missing or surplus operand and an unknown option all count as
    // usage errors. The test never creates a.zip, yet the last case expects 2 and not 1.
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
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(path("news.json")) << news;
    ASSERT_EQ(tool("encrypt-news '" + path("news.json") + "' -o '" + path("news.data") + "'").status, 0);

    std::ifstream in(path("news.data"));
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Decrypting here with the key from the settings file shows that the tool used that key; a
    // round trip through the tool alone would pass with any key.
    EXPECT_EQ(server::decryptNews(body, "toolNewsKey16chr"), news);

    const ToolRun decrypted = tool("decrypt-news '" + path("news.data") + "'");
    EXPECT_EQ(decrypted.status, 0);
    EXPECT_EQ(decrypted.output, news + "\n");

    // A byte-order mark, which the game's reader would refuse, is left out.
    std::ofstream(path("marked.json")) << "\xEF\xBB\xBF" << news;
    // Without -o the result goes to stdout followed by a line end, which the substr() below cuts
    // off before decrypting.
    const ToolRun marked = tool("encrypt-news '" + path("marked.json") + "'");
    EXPECT_EQ(marked.status, 0);
    EXPECT_EQ(server::decryptNews(marked.output.substr(0, marked.output.size() - 1), "toolNewsKey16chr"), news);

    // Broken JSON, text that is not base64 and an absent file give 1, since the command line
    // itself was right.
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
    // The verifier gets the token without the line end that the tool prints after it.
    EXPECT_TRUE(verifier.isValid(first.output.substr(0, first.output.size() - 1))) << first.output;
    // Two runs with the same secret must differ, so something in the token has to change from run
    // to run.
    EXPECT_NE(first.output, second.output);
}

TEST_F(NyamoriToolTest, ZipAndUnzipWithAPassword)
{
    std::filesystem::create_directories(path("save/photos"));
    std::ofstream(path("save/data.json")) << R"({"silver":1})";
    std::ofstream(path("save/photos/1.png")) << "png";

    ASSERT_EQ(tool("zip '" + path("save") + "' '" + path("save.zip") + "' --password 0123456789").status, 0);
    EXPECT_EQ(tool("zip '" + path("save") + "' '" + path("save.zip") + "'").status, 1) << "refuses to overwrite";
    // The target lies inside the folder being packed, where the archive could become part of its
    // own input.
    EXPECT_EQ(tool("zip '" + path("save") + "' '" + path("save/inside.zip") + "'").status, 1);

    // The wrong password unpacks into a folder of its own, so that nothing it might leave can
    // satisfy the checks on out.
    EXPECT_EQ(tool("unzip '" + path("save.zip") + "' '" + path("wrong") + "' --password 9999999999").status, 1);
    ASSERT_EQ(tool("unzip '" + path("save.zip") + "' '" + path("out") + "' --password 0123456789").status, 0);
    std::ifstream data(path("out/data.json"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>()), R"({"silver":1})");
    EXPECT_TRUE(std::filesystem::exists(path("out/photos/1.png")));

    EXPECT_EQ(tool("unzip '" + path("missing.zip") + "' '" + path("out") + "'").status, 1);
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives an empty object when the text is not JSON or its root is not an object. Callers check
// count() before at(), which would throw on a missing key.
picojson::object parsedObject(const std::string& text)
{
    picojson::value root;
    if (!tama::parseJson(text, root) || !root.is<picojson::object>())
        return {};
    return root.get<picojson::object>();
}

TEST_F(NyamoriToolTest, SaveCommandsExplainThemselvesAndRefuseWhatTheyCannotUse)
{
    for (const char* command : {"export-save", "import-save", "dump-save"}) {
        SCOPED_TRACE(command);
        const ToolRun help = tool(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0);
        // The match must be at position 0, so the usage line has to open the output.
        EXPECT_EQ(help.output.rfind(std::string("Usage: nyamori-tool ") + command + " --data-dir D", 0), 0u)
            << help.output;
    }
    EXPECT_NE(tool("--help").output.find("dump-save --data-dir D"), std::string::npos);

    std::filesystem::create_directories(path("empty"));
    std::ofstream(path("words.txt")) << "not a save";
    std::ofstream(path("fake.zip")) << "PK\x03\x04 and then nothing of a zip";
    struct Case {
        std::string arguments;
        int status;
        std::string message; // on stderr
    };
    // Status 2 covers a missing option, operand or value; status 1 covers a complete command whose
    // directory, document or archive cannot be used. Where both the directory is missing and the
    // document is unusable, the directory is what gets reported.
    const Case cases[] = {
        {"export-save", 2, "export-save wants --data-dir D and -o OUT.zip"},
        {"export-save --data-dir '" + path("empty") + "'", 2, "wants"},
        {"import-save --data-dir '" + path("empty") + "'", 2, "wants"},
        {"dump-save --data-dir", 2, "--data-dir needs a value"},
        {"dump-save --data-dir '" + path("missing") + "'", 1, "does not exist"},
        {"dump-save --data-dir '" + path("empty") + "'", 1, "holds no save"},
        {"export-save --data-dir '" + path("empty") + "' -o '" + path("out.zip") + "'", 1, "holds no save"},
        {"import-save --data-dir '" + path("missing") + "' '" + path("words.txt") + "'", 1, "does not exist"},
        {"import-save --data-dir '" + path("empty") + "' '" + path("nothing.json") + "'", 1, "cannot read"},
        {"import-save --data-dir '" + path("empty") + "' '" + path("words.txt") + "'", 1, "not a save document"},
        {"import-save --data-dir '" + path("empty") + "' '" + path("fake.zip") + "'", 1, "cannot extract"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The order of the redirections matters: stderr is pointed at the pipe first, then stdout
        // alone is dropped, so output holds just the messages. The other way round both would be
        // lost.
        const ToolRun run = tool(c.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // A refused export must leave no archive, and a refused import no import-save.tmp.
    EXPECT_FALSE(std::filesystem::exists(path("out.zip")));
    EXPECT_FALSE(std::filesystem::exists(path("empty/import-save.tmp")));
}

// Device A gets a save from a document and a photo; its export, imported into an empty
// directory B, gives B every value and balance of A and the photo itself.
TEST_F(NyamoriToolTest, ASaveMovesBetweenDataDirectoriesWithItsPhotos)
{
    std::filesystem::create_directories(path("a"));
    std::filesystem::create_directories(path("b"));
    std::string photo(40000, '\0');
    // The pattern starts with a zero byte, then 7919 >> 3 = 989, cut to 0xDD. A copy that stops at
    // a zero, is cut short or is shifted would differ from it.
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>((i * 7919u) >> 3);
    std::ofstream(path("a/1798000600.png"), std::ios::binary) << photo;
    // A login bonus of two days ago, in this machine's time zone: among the 30 days an export carries.
    const std::time_t twoDaysAgo = std::time(nullptr) - 2 * 86400;
    std::tm local {};
    ::localtime_r(&twoDaysAgo, &local);
    char bonusDate[40];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2027 is written as 20270305.
    std::snprintf(bonusDate, sizeof bonusDate, "%d%.2d%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::ofstream(path("start.json")) << R"({"silver":4321,"gold":12,"tutorial":true,"\u0008fishing_spot":3,)"
                                         R"("items":{"item_4":6},"albums":{"album12":"1798000600.png"},)"
                                         R"("crop_number":{"crop12_number":20},"login_bonus":{")"
                                      << bonusDate << R"(":true}})";
    ASSERT_EQ(tool("import-save --data-dir '" + path("a") + "' '" + path("start.json") + "'").status, 0);

    const ToolRun dumpA = tool("dump-save --data-dir '" + path("a") + "'");
    ASSERT_EQ(dumpA.status, 0);
    const picojson::object a = parsedObject(dumpA.output);
    ASSERT_TRUE(a.count("values") && a.count("balances")) << dumpA.output;
    const picojson::object& valuesA = a.at("values").get<picojson::object>();
    EXPECT_EQ(valuesA.at("\bfishing_spot").get<std::int64_t>(), 3);
    // Stored names differ from the document's: a login_bonus date comes back as "bonus", the date
    // and "_got", and silver as the currency_silver balance.
    EXPECT_TRUE(valuesA.at(std::string("bonus") + bonusDate + "_got").get<bool>());
    EXPECT_EQ(a.at("balances").get<picojson::object>().at("currency_silver").get<std::int64_t>(), 4321);

    ASSERT_EQ(tool("export-save --data-dir '" + path("a") + "' -o '" + path("moved.zip") + "'").status, 0);
    // The export also leaves its archive in the data directory as backup.zip, and both copies must
    // match byte for byte.
    EXPECT_EQ(fileText(path("moved.zip")), fileText(path("a/backup.zip")));
    ASSERT_EQ(tool("import-save --data-dir '" + path("b") + "' '" + path("moved.zip") + "'").status, 0);

    const ToolRun dumpB = tool("dump-save --data-dir '" + path("b") + "'");
    ASSERT_EQ(dumpB.status, 0);
    const picojson::object b = parsedObject(dumpB.output);
    ASSERT_TRUE(b.count("values")) << dumpB.output;
    const picojson::object& valuesB = b.at("values").get<picojson::object>();
    // Walks A's keys, so a lost or altered value fails; keys that only B has are not compared. The
    // serialized forms are compared, which works for values of different types.
    for (const auto& [key, value] : valuesA) {
        ASSERT_TRUE(valuesB.count(key)) << key;
        EXPECT_EQ(valuesB.at(key).serialize(), value.serialize()) << key;
    }
    EXPECT_EQ(b.at("balances").serialize(), a.at("balances").serialize());
    EXPECT_EQ(fileText(path("b/1798000600.png")), photo);
    // A finished import leaves neither data.json nor import-save.tmp in the data directory.
    EXPECT_FALSE(std::filesystem::exists(path("b/data.json")));
    EXPECT_FALSE(std::filesystem::exists(path("b/import-save.tmp")));
}

} // namespace
