// Which client a request counts against when a proxy (nginx) stands in front.
#include "NyamoriServer.h"

#include "ServerTestSupport.h"
#include "TransferCode.h"

#include <nlohmann/json.hpp>

namespace servertest {
namespace {

// Calls the address rule directly, without a server. Reading the header from the right, the first
// address that is not one of the proxies is the client.
TEST(ClientAddressTest, XForwardedForIsReadOnlyFromTrustedProxies)
{
    // Two addresses, so that a chain can pass through a second proxy that appears in the header
    // and not as the peer.
    const std::vector<std::string> proxies = {"10.0.0.2", "10.0.0.3"};
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"198.51.100.4", "", "198.51.100.4"},
        // Anyone else may write the header: it is ignored.
        {"198.51.100.4", "203.0.113.9", "198.51.100.4"},
        {"10.0.0.2", "203.0.113.9", "203.0.113.9"},
        // What the client wrote itself stands left of what the proxy appended.
        {"10.0.0.2", "192.0.2.1, 203.0.113.9", "203.0.113.9"},
        // Two proxies of ours in a row.
        {"10.0.0.2", "203.0.113.9, 10.0.0.3", "203.0.113.9"},
        {"10.0.0.2", " 203.0.113.9 ,10.0.0.3 ", "203.0.113.9"},
        // A header naming only proxies, or nothing usable.
        {"10.0.0.2", "10.0.0.3", "10.0.0.3"},
        {"10.0.0.2", ",", "10.0.0.2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::NyamoriServer::clientAddress(c.peer, c.forwardedFor, proxies), c.client)
            << c.peer << " / " << c.forwardedFor;
    }
    // With an empty list even this peer is an ordinary client, and its header is ignored.
    EXPECT_EQ(server::NyamoriServer::clientAddress("10.0.0.2", "203.0.113.9", {}), "10.0.0.2");
}

class ProxiedServerTest : public ServerTest {
protected:
    // A look-up by default; a download of an archive that is not there with `path`.
    int lookUpCode(const std::string& forwardedFor, const std::string& path = "/app-dm/backups/abcdefghjkmn")
    {
        httplib::Headers headers = tokenHeaders();
        headers.emplace("X-Forwarded-For", forwardedFor);
        const auto result = m_client->Get(path, headers);
        // The value -1 means that no answer came, which keeps a closed connection apart from the
        // error codes the tests expect.
        if (!result)
            return -1;
        return nlohmann::json::parse(result->body, nullptr, false).value("error_code", -1);
    }
};

TEST_F(ProxiedServerTest, BehindATrustedProxyEachClientHasItsOwnShare)
{
    server::ServerConfig proxied = config();
    proxied.trustedProxies = {"127.0.0.1"};
    proxied.clientBurst = 2;
    // At this rate a single request takes 1000 seconds to come back, so the burst of two is all a
    // client gets during the test.
    proxied.clientRequestsPerSecond = 0.001;
    startServer(proxied);
    EXPECT_EQ(lookUpCode("203.0.113.9"), server::kTransferNotFound);
    EXPECT_EQ(lookUpCode("203.0.113.9"), server::kTransferNotFound);
    // A new connection brings no new share: the third request is still counted against
    // 203.0.113.9.
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    EXPECT_EQ(lookUpCode("203.0.113.9"), server::kTransferBusy);
    // The busy answer closed the last connection, so the other client gets a fresh one.
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    EXPECT_EQ(lookUpCode("203.0.113.10"), server::kTransferNotFound) << "another client behind the same proxy";
}

TEST_F(ProxiedServerTest, DownloadsCountAgainstTheClientBehindTheProxyToo)
{
    server::ServerConfig proxied = config();
    proxied.trustedProxies = {"127.0.0.1"};
    proxied.clientBurst = 2;
    proxied.clientRequestsPerSecond = 0.001;
    startServer(proxied);
    // An archive that does not exist is enough, since the request is counted whether or not it
    // finds anything.
    const std::string missing = "/app-dm/uploads/00/0123456789abcdef0123456789ab.zip";
    EXPECT_EQ(lookUpCode("203.0.113.9", missing), server::kTransferNotFound);
    EXPECT_EQ(lookUpCode("192.0.2.1, 203.0.113.9", missing), server::kTransferNotFound)
        << "what the client wrote itself is not its address";
    EXPECT_EQ(lookUpCode("203.0.113.9", missing), server::kTransferBusy);
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    EXPECT_EQ(lookUpCode("203.0.113.10", missing), server::kTransferNotFound) << "another client behind the same proxy";

    // The busy answer closes the connection: a request after it on the same one gets nothing.
    RawConnection raw(m_server->port());
    // Both requests go out together. The second names a client whose share is untouched, so if it
    // stays unanswered the reason is the closed connection and not the limit.
    ASSERT_TRUE(raw.send("GET " + missing + " HTTP/1.1\r\nX-Forwarded-For: 203.0.113.9\r\n\r\nGET " + missing +
                         " HTTP/1.1\r\nX-Forwarded-For: 203.0.113.11\r\n\r\n"));
    const std::string answers = raw.readToEnd();
    // Being busy is reported with status 200 and an error code in the body, so one 200 is the
    // whole list.
    EXPECT_EQ(answerStatuses(answers), std::vector<int> {200}) << answers;
    EXPECT_NE(answers.find("Connection: close\r\n"), std::string::npos) << answers;
    EXPECT_NE(answers.find("\"error_code\":9"), std::string::npos) << answers;
}

TEST_F(ProxiedServerTest, WithoutTrustedProxiesTheHeaderChangesNothing)
{
    // No trusted proxies are set, so the three requests below count against the loopback peer,
    // whatever addresses they name.
    server::ServerConfig direct = config();
    direct.clientBurst = 2;
    direct.clientRequestsPerSecond = 0.001;
    startServer(direct);
    EXPECT_EQ(lookUpCode("203.0.113.1"), server::kTransferNotFound);
    EXPECT_EQ(lookUpCode("203.0.113.2"), server::kTransferNotFound);
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    EXPECT_EQ(lookUpCode("203.0.113.3"), server::kTransferBusy) << "a client cannot buy a new share with the header";
}

} // namespace
} // namespace servertest
