/*
 * Checks the text a transfer sends and opens: request headers, the percent-encoded code, the URLs
 * under the transfer server, and the address of the instructions page. Each test calls static
 * functions and compares what they return, so no connection is opened. The Settings singleton is
 * the shared state: it supplies the token secret and the base URL, and the URL fixture replaces
 * that base and puts the old one back afterwards.
 */
#include "transfer/DataTransferRequest.h"
#include "transfer/DataTransferWebViewLayer.h"

#include "AppTokenVerifier.h"
#include "protocol/Settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

TEST(DataTransferRequest, EveryRequestCarriesTheContentTypeThenAFreshValidToken)
{
    const std::vector<std::string> first = DataTransferRequest::headers();
    const std::vector<std::string> second = DataTransferRequest::headers();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "Content-Type: application/json; charset=utf-8;");
    ASSERT_EQ(first[1].rfind("Token: ", 0), 0u);
    const server::AppTokenVerifier verifier(tama::Settings::getInstance().getTokenSecret());
    // "Token: " is 7 characters long, so substr(7) leaves the bare token. Both tokens go through
    // one verifier: asking for headers again must leave each of them valid.
    EXPECT_TRUE(verifier.isValid(first[1].substr(7)));
    EXPECT_TRUE(verifier.isValid(second[1].substr(7)));
}

TEST(DataTransferRequest, TheTypedCodeIsOnePercentEncodedPathSegment)
{
    // Letters, digits, '-', '_' and '~' pass through. The dot is encoded too, although URLs allow
    // it, because "." and ".." would otherwise act as path steps. Other text is encoded byte by
    // byte in UTF-8: "コ" becomes %E3%82%B3.
    struct Case {
        const char* typed;
        const char* segment;
    } const cases[] = {
        {"abc234xyz", "abc234xyz"},
        {"AbC-_~9", "AbC-_~9"},
        {"ab/cd", "ab%2Fcd"},
        {"../../news", "%2E%2E%2F%2E%2E%2Fnews"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"a?b=c#d", "a%3Fb%3Dc%23d"},
        {"a b+c%", "a%20b%2Bc%25"},
        {"コード", "%E3%82%B3%E3%83%BC%E3%83%89"},
        {"x\r\nHost: evil", "x%0D%0AHost%3A%20evil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(DataTransferRequest::encodePathSegment(c.typed), c.segment);
    }
}

class DataTransferRequestUrls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the override, so TearDown has the old base to restore even when the
        // assertion below fails.
        m_previous = tama::Settings::getInstance().getTransferServerUrl();
        ASSERT_TRUE(tama::Settings::getInstance().loadFromText(
            nlohmann::json {{"transfer_server_url", "http://example.test:9/app-dm"}}.dump(), "test"));
    }
    void TearDown() override
    {
        (void)tama::Settings::getInstance().loadFromText(nlohmann::json {{"transfer_server_url", m_previous}}.dump(),
                                                         "test");
    }
    std::string m_previous;
};

TEST_F(DataTransferRequestUrls, RequestsGoUnderTheSettingsBase)
{
    EXPECT_EQ(DataTransferRequest::uploadUrl(), "http://example.test:9/app-dm/backups/");
    EXPECT_EQ(DataTransferRequest::backupUrl("k3m9"), "http://example.test:9/app-dm/backups/k3m9");
    EXPECT_EQ(DataTransferRequest::backupUrl("a/b"), "http://example.test:9/app-dm/backups/a%2Fb");
    // Here the slashes stay separators and each part between them is encoded by itself, unlike the
    // "a/b" code above, whose slash becomes %2F.
    EXPECT_EQ(DataTransferRequest::archiveUrl("0f/0123456789abcdef0123456789abcd"),
              "http://example.test:9/app-dm/uploads/0f/0123456789abcdef0123456789abcd.zip");
    EXPECT_EQ(DataTransferRequest::archiveUrl("a b/../c?"), "http://example.test:9/app-dm/uploads/a%20b/%2E%2E/c%3F.zip");
}

TEST(DataTransferRequest, AnArchivePathNeedsASlash)
{
    EXPECT_TRUE(DataTransferRequest::isArchivePath("ab/cd"));
    // A lone slash passes: the check asks for a slash, not for text on either side of it.
    EXPECT_TRUE(DataTransferRequest::isArchivePath("/"));
    EXPECT_FALSE(DataTransferRequest::isArchivePath(""));
    EXPECT_FALSE(DataTransferRequest::isArchivePath("abcd"));
}

TEST(DataTransferWebViewLayer, TheInstructionsAddressFollowsTheLanguageAndChangesEveryTenThousandSeconds)
{
    const std::string host = "http://help.test";
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 1, 1798020000), "http://help.test/pomeri/ja/data-transfer.html?1798020000");
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 2, 1798020000), "http://help.test/pomeri/zh-tw/data-transfer.html?1798020000");
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 3, 1798020000), "http://help.test/pomeri/zh-cn/data-transfer.html?1798020000");
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 4, 1798020000), "http://help.test/pomeri/en/data-transfer.html?1798020000");
    // 0 and 5 lie just outside the known codes 1 to 4; such values fall back to the Japanese page.
    for (int other : {0, 5, -1})
        EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, other, 1798020000),
                  "http://help.test/pomeri/ja/data-transfer.html?1798020000");

    // The same address from one multiple of 10000 s up to the second before the next.
    const std::string first = DataTransferWebViewLayer::makeURL(host, 1, 1798020000);
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 1, 1798020001), first);
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 1, 1798029999), first);
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 1, 1798030000), "http://help.test/pomeri/ja/data-transfer.html?1798030000");
    // Rounded down, not to the nearest: 1798019999 / 10000 is 179801, which gives 1798010000.
    EXPECT_EQ(DataTransferWebViewLayer::makeURL(host, 1, 1798019999), "http://help.test/pomeri/ja/data-transfer.html?1798010000");
}

} // namespace
