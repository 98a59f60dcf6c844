/*
 * Checks how the settings singleton takes values from JSON text, from a file and from the file
 * named in the environment, and what it keeps when input is bad. Input that is not a JSON object
 * is refused whole, while a bad value inside a good object is logged and the load still succeeds.
 * Because the settings, the log sink and the environment variable are global, the fixture resets
 * them around the tests. Captured log lines serve as evidence alongside the values. The last test
 * compares the shipped file with the built-in defaults.
 */
#include "protocol/Settings.h"

#include <engine/core/Log.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using tama::Settings;

namespace {

// Collects log lines in m_lines, so that tests can count them and search their text.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::getInstance().resetToDefaults();
        // The sink captures this, so it must be taken out before the fixture goes away. The reset
        // comes first, which keeps anything it might log out of m_lines.
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    void TearDown() override
    {
        engine::setLogSink(m_previousSink);
        Settings::getInstance().resetToDefaults();
        ::unsetenv("NYAMORI_SETTINGS");
        // Empty when the test wrote no file. Removing a path that is already gone is no error, so
        // a test may delete the file itself.
        if (!m_file.empty())
            std::filesystem::remove(m_file);
    }

    // The process id keeps test processes running side by side from sharing a file. A second call
    // in the same test overwrites the first file.
    std::string writeFile(const std::string& text)
    {
        m_file = (std::filesystem::temp_directory_path() /
                  ("nyamori-settings-" + std::to_string(::getpid()) + ".json")).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(m_file) << text;
        return m_file;
    }

    engine::LogSink m_previousSink;
    std::vector<std::string> m_lines;
    std::string m_file;
};

TEST_F(SettingsTest, DefaultsSuitTheReferenceServer)
{
    const Settings& settings = Settings::getInstance();
    EXPECT_EQ(settings.getNewsTextKey().size(), 16u);
    EXPECT_EQ(settings.getTokenSecret().size(), 16u);
    EXPECT_EQ(settings.getPresentCode().size(), 8u);
    EXPECT_EQ(settings.getStoreSecret().size(), 16u);
    EXPECT_EQ(settings.getStorePublicKey().size(), 392u);
    // Compares the last seven characters, the length of "/app-dm"; the host in front is left open.
    EXPECT_EQ(settings.getTransferServerUrl().substr(settings.getTransferServerUrl().size() - 7), "/app-dm");
    EXPECT_EQ(settings.getOutsideUrlPrefixes().size(), 3u);
    EXPECT_NE(settings.getAtlasKeyParts()[0], 0u);
}

TEST_F(SettingsTest, FileOverridesOnlyTheKeysItHas)
{
    // Copied before loading, to show that a key absent from the file keeps its default.
    const std::string defaultSecret = Settings::getInstance().getTokenSecret();
    ASSERT_TRUE(Settings::getInstance().loadFromFile(
        writeFile(R"({"news_server_url":"http://127.0.0.1:9000","present_code":"abcd1234",
                      "atlas_key":"000000010000000200000003000000ff","outside_url_prefixes":["https://x/"]})")));
    const Settings& settings = Settings::getInstance();
    EXPECT_EQ(settings.getNewsServerUrl(), "http://127.0.0.1:9000");
    EXPECT_EQ(settings.getPresentCode(), "abcd1234");
    EXPECT_EQ(settings.getTokenSecret(), defaultSecret);
    // The 32 hex digits are read as four groups of eight: 00000001, 00000002, 00000003 and
    // 000000ff, which is 255.
    EXPECT_EQ(settings.getAtlasKeyParts(), (std::array<std::uint32_t, 4>{1, 2, 3, 255}));
    // The list from the file replaces the three default prefixes and is not added to them.
    EXPECT_EQ(settings.getOutsideUrlPrefixes(), (std::vector<std::string>{"https://x/"}));
    EXPECT_EQ(settings.getSourcePath(), m_file);
}

TEST_F(SettingsTest, MalformedFileKeepsTheDefaultsAndNeverLogsSecrets)
{
    const std::string before = Settings::getInstance().getNewsTextKey();
    // The text breaks off after a comma, so even the complete news_text_key before it must not be
    // taken over.
    EXPECT_FALSE(Settings::getInstance().loadFromFile(writeFile(R"({"news_text_key":"secretsecret1234",)")));
    EXPECT_EQ(Settings::getInstance().getNewsTextKey(), before);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find(m_file), std::string::npos) << "the line names the file";

    m_lines.clear();
    EXPECT_TRUE(Settings::getInstance().loadFromText(R"({"token_secret":"short-secret","store_secret":5})", "test"));
    // At 12 characters this differs from the usual 16, yet it is used; the length only causes a
    // log line.
    EXPECT_EQ(Settings::getInstance().getTokenSecret(), "short-secret");
    EXPECT_EQ(m_lines.size(), 2u) << "a wrong length and a wrong type";
    // The log may say what is wrong with a secret but must not repeat its text.
    for (const std::string& line : m_lines)
        EXPECT_EQ(line.find("short-secret"), std::string::npos) << line;
    // A file that cannot be opened gives false, not an exception.
    EXPECT_FALSE(Settings::getInstance().loadFromFile("/nonexistent/settings.json"));
}

TEST_F(SettingsTest, NetworkTimeOutsTakeWholeMillisecondsInRange)
{
    Settings& settings = Settings::getInstance();
    // Three different numbers, so a value stored under the wrong key would show.
    ASSERT_TRUE(settings.loadFromText(
        R"({"http_connect_timeout_ms":150,"http_request_timeout_ms":400,"transfer_download_timeout_ms":1500})", "test"));
    EXPECT_EQ(settings.getHttpConnectTimeoutMs(), 150);
    EXPECT_EQ(settings.getHttpRequestTimeoutMs(), 400);
    EXPECT_EQ(settings.getTransferDownloadTimeoutMs(), 1500);
    // Zero, a negative number, a fraction, a string and a number that is too large. The value 400
    // set above has to survive them all, with one log line for each.
    for (const char* bad : {R"({"http_request_timeout_ms":0})", R"({"http_request_timeout_ms":-5})",
                            R"({"http_request_timeout_ms":2.5})", R"({"http_request_timeout_ms":"400"})",
                            R"({"http_request_timeout_ms":600001})"}) {
        // Cleared on each pass so that the count below belongs to this input alone.
        m_lines.clear();
        EXPECT_TRUE(settings.loadFromText(bad, "test")) << bad;
        EXPECT_EQ(settings.getHttpRequestTimeoutMs(), 400) << bad;
        EXPECT_EQ(m_lines.size(), 1u) << bad;
    }
}

TEST_F(SettingsTest, EnvironmentNamesTheFile)
{
    ::setenv("NYAMORI_SETTINGS", writeFile(R"({"review_page_url":"https://example.org/review"})").c_str(), 1);
    EXPECT_TRUE(Settings::getInstance().loadDefault());
    EXPECT_EQ(Settings::getInstance().getReviewPageUrl(), "https://example.org/review");
}

// The file NYAMORI_SETTINGS names is used whole or refused (the program then does not start,
// as with --settings); a byte-order mark before the JSON is no reason to refuse it.
TEST_F(SettingsTest, TheNamedFileIsUsedOrRefusedWhole)
{
    const std::string review = R"({"review_page_url":"https://example.org/review"})";
    // The case data separates an empty file from a missing one, since both have "" as text.
    struct Case {
        const char* what;
        std::string text; // "" with written false: no file
        bool written;
        bool used;
    };
    const Case cases[] = {
        {"plain JSON", review, true, true},
        {"JSON after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + review, true, true},
        {"not JSON", "review_page_url = https://example.org/review\n", true, false},
        {"JSON cut short", review.substr(0, review.size() / 2), true, false},
        {"a JSON list", "[" + review + "]", true, false},
        {"an empty file", "", true, false},
        {"a byte-order mark alone", "\xEF\xBB\xBF", true, false},
        {"a file that is not there", "", false, false},
    };
    Settings& settings = Settings::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The singleton would otherwise carry the last case's address into this one.
        settings.resetToDefaults();
        const std::string defaultReview = settings.getReviewPageUrl();
        std::string path = writeFile(c.text);
        // The file is removed and the path changed as well, so the name passed on has never
        // existed.
        if (!c.written) {
            std::filesystem::remove(path);
            path += ".missing";
        }
        ::setenv("NYAMORI_SETTINGS", path.c_str(), 1);
        EXPECT_EQ(settings.loadDefault(), c.used);
        // A refused file is remembered by its path; after a successful load this is empty.
        EXPECT_EQ(settings.getRefusedDefaultFile(), c.used ? "" : path);
        // A list in brackets is valid JSON with the right entry inside, but it is not an object,
        // so the default stays.
        EXPECT_EQ(settings.getReviewPageUrl(), c.used ? "https://example.org/review" : defaultReview);
        // The same file named on the command line reads the same.
        settings.resetToDefaults();
        EXPECT_EQ(settings.loadFromFile(path), c.used);
    }
}

} // namespace

namespace {

TEST_F(SettingsTest, ShippedFileHoldsTheDefaults)
{
    Settings& settings = Settings::getInstance();
    // Copies taken before the load, because loading overwrites the singleton. The list after the
    // load must name the getters in the same order, as the arrays are compared position by
    // position.
    const std::array<std::string, 12> before = {
        settings.getNewsServerUrl(), settings.getNewsPageUrl(), settings.getTransferServerUrl(),
        settings.getHelpWebHost(), settings.getNewsTextKey(), settings.getTokenSecret(),
        settings.getPresentCode(), settings.getStoreSecret(), settings.getStorePublicKey(),
        settings.getAtlasKey(), settings.getStoreLinkIphone(), settings.getOtherAppUrl()};
    const std::vector<std::string> prefixes = settings.getOutsideUrlPrefixes();
    // NYAMORI_SOURCE_DIR is fixed when the test is built, so the file is found whatever the
    // working directory.
    ASSERT_TRUE(settings.loadFromFile(std::string(NYAMORI_SOURCE_DIR) + "/assets/settings.json"));
    const std::array<std::string, 12> after = {
        settings.getNewsServerUrl(), settings.getNewsPageUrl(), settings.getTransferServerUrl(),
        settings.getHelpWebHost(), settings.getNewsTextKey(), settings.getTokenSecret(),
        settings.getPresentCode(), settings.getStoreSecret(), settings.getStorePublicKey(),
        settings.getAtlasKey(), settings.getStoreLinkIphone(), settings.getOtherAppUrl()};
    EXPECT_EQ(after, before);
    EXPECT_EQ(settings.getOutsideUrlPrefixes(), prefixes);
    // The time-outs are numbers and not part of the string arrays, so they are checked against
    // literal values: 10 seconds, 30 seconds and 5 minutes.
    EXPECT_EQ(settings.getHttpConnectTimeoutMs(), 10000);
    EXPECT_EQ(settings.getHttpRequestTimeoutMs(), 30000);
    EXPECT_EQ(settings.getTransferDownloadTimeoutMs(), 300000);
    // A wrong type or length in the shipped file would leave a log line even though the load
    // succeeds.
    EXPECT_TRUE(m_lines.empty());
}

} // namespace
