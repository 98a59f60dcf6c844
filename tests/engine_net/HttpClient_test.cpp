/*
 * Checks the engine's HTTP client end to end: a request goes to a real server on loopback and its
 * result comes back through a completion callback. Completions run inside a director step, so a
 * test sends, then pumps steps until a result shows up or the pending count falls to zero. The
 * client and the director are singletons shared by the tests, which is why the fixture resets them
 * around each one. Parameterised suites cover methods, the body cap and refused input, while the
 * tests built on a guarded listener cover lifetimes, cancellation and shutdown.
 */
#include "LoopbackServer.h"

#include "engine/core/Ref.h"
#include "engine/net/CallbackGuard.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using nettest::pumpUntil;

namespace {

// What a completion saw, copied out of the response.
struct Outcome {
    bool succeed = false;
    // Holds the HTTP status once a completion has run, or -1 when no status line arrived. The 0 is
    // only the value before assignment.
    long code = 0;
    std::string header;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Routes are registered before start(), as the server requires. A failed ASSERT here makes
    // GoogleTest skip the test body but still run TearDown.
    void SetUp() override
    {
        Director::getInstance().reset();
        // Reflects two request headers in the body. A header that was not sent reads as an empty
        // string, so a bare request gets "token= type=".
        server.server().Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Date", "Thu, 05 Jan 2017 23:59:59 GMT");
            response.set_content("token=" + request.get_header_value("Token") +
                                     " type=" + request.get_header_value("Content-Type"),
                                 "text/plain");
        });
        // Echoes the method, the Token header and the body bytes.
        auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.method + "|" + request.get_header_value("Token") + "|" + request.body,
                                 "application/octet-stream");
        };
        server.server().Get("/echo", echo);
        server.server().Post("/echo", echo);
        server.server().Put("/echo", echo);
        server.server().Delete("/echo", echo);
        server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("{\"error_code\":1}", "application/json");
        });
        // Runs on a server thread and parks there until the test opens the gate, which gives tests
        // a request that is reliably in flight.
        server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            server.holdUntilReleased();
            response.set_content("late", "text/plain");
        });
        // The digits in the path set the body size: /bytes/65537 answers with 65537 times 'x'.
        server.server().Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1].str()), 'x'), "text/plain");
        });
        ASSERT_TRUE(server.start());
    }

    // Opening the gate first frees a handler still parked in /slow. The limits are set back
    // because the client outlives the test: the 300 ms timeout or the 64 KiB cap set by one test
    // would otherwise apply to the next.
    void TearDown() override
    {
        server.release();
        HttpClient& client = HttpClient::getInstance();
        client.shutdown();
        client.setConnectTimeout(std::chrono::milliseconds(10000));
        client.setRequestTimeout(std::chrono::milliseconds(30000));
        client.setMaxResponseBytes(HttpClient::kDefaultMaxResponseBytes);
        Director::getInstance().reset();
    }

    // Sends a request and pumps until its completion; nullopt when none came.
    std::optional<Outcome> fetch(HttpRequest::Type type, const std::string& url, std::vector<std::string> headers = {},
                                 const std::string& body = "", const std::string& tag = "")
    {
        // Shared between this function and the callback, so a completion that arrives after the
        // pump has given up still writes to live memory.
        auto outcome = std::make_shared<std::optional<Outcome>>();
        RefPtr<HttpRequest> request = HttpRequest::create();
        request->setRequestType(type);
        request->setUrl(url);
        request->setHeaders(std::move(headers));
        // Passed as pointer and size, so a body with zero bytes is not cut short.
        request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        request->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
            *outcome = Outcome{response->isSucceeded(),
                               response->getResponseCode(),
                               response->getResponseHeader(),
                               response->getResponseDataString(),
                               response->getErrorText(),
                               response->getHttpRequest()->getTag(),
                               std::this_thread::get_id()};
        });
        HttpClient::getInstance().send(request);
        EXPECT_FALSE(outcome->has_value()) << "completions wait for a director step";
        // The result is not checked here: if the pump runs out (4000 steps with 2 ms of sleep
        // each, so at least 8 s), the optional stays empty and the caller's ASSERT_TRUE(outcome)
        // reports it.
        pumpUntil([&] { return outcome->has_value(); });
        return *outcome;
    }

    // Each test gets its own server, port and gate. The gate opens once and stays open, so a /slow
    // request sent after release() is answered at once.
    nettest::LoopbackServer server;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersBodyAndTagOnTheMainThread)
{
    auto outcome = fetch(HttpRequest::Type::Get, server.url("/hello"),
                         {"Content-Type: application/json; charset=utf-8;", "Token: abc123"}, "", "GET DATA");
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed) << outcome->error;
    EXPECT_EQ(outcome->code, 200);
    EXPECT_EQ(outcome->error, "");
    EXPECT_EQ(outcome->tag, "GET DATA");
    // The callback must run on the thread that steps the director, not on one that does the
    // transfer, so that it may touch engine objects without locks.
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
    // The trailing semicolon shows that header values travel exactly as the caller wrote them.
    EXPECT_EQ(outcome->body, "token=abc123 type=application/json; charset=utf-8;");
    // The raw header block keeps the status line and CR LF line ends, so a Date line can be
    // found by splitting at line feeds.
    EXPECT_EQ(outcome->header.rfind("HTTP/1.1 200", 0), 0u) << outcome->header;
    // The leading line feed ties the match to the start of a line, and the closing CR LF proves
    // the value was not cut off.
    EXPECT_NE(outcome->header.find("\nDate: Thu, 05 Jan 2017 23:59:59 GMT\r\n"), std::string::npos)
        << outcome->header;
}

// One run against /echo. The expected text is method, token and body joined by '|', so a PUT of
// "{}" must come back as "PUT|t0k|{}".
struct MethodCase {
    const char* name;
    HttpRequest::Type type;
    std::string body;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const MethodCase& param, std::ostream* out)
{
    *out << param.name;
}

class HttpClientMethods : public HttpClientTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(HttpClientMethods, SendsMethodHeaderAndBodyBytes)
{
    const MethodCase& param = GetParam();
    // With no Content-Type curl would label a POST form data, which cpp-httplib caps at 8 KiB.
    auto outcome = fetch(param.type, server.url("/echo"), {"Content-Type: application/octet-stream", "Token: t0k"},
                         param.body);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed) << outcome->error;
    EXPECT_EQ(outcome->code, 200);
    EXPECT_EQ(outcome->body, param.expected);
}

// The explicit length of 10 keeps the embedded zero, which would otherwise end the string after
// "zip". The literal is split after \xff because a hex escape takes in every hex digit that
// follows, and the 'd' and 'a' of "data" are such digits.
const std::string kBinaryBody("zip\0\x01\xff" "data", 10);
// 3145745 bytes, an odd size that does not end on a round buffer boundary. The echo adds the 9
// characters of "POST|t0k|", so the default response cap has to admit 3145754 bytes.
const std::string kLargeBody(3 * 1024 * 1024 + 17, 'z');

// The GET case sets a body on purpose and expects none to reach the server. Case names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, HttpClientMethods,
    ::testing::Values(MethodCase{"get_sends_no_body", HttpRequest::Type::Get, "ignored", "GET|t0k|"},
                      MethodCase{"post_binary", HttpRequest::Type::Post, kBinaryBody, "POST|t0k|" + kBinaryBody},
                      MethodCase{"post_empty", HttpRequest::Type::Post, "", "POST|t0k|"},
                      MethodCase{"post_large", HttpRequest::Type::Post, kLargeBody, "POST|t0k|" + kLargeBody},
                      MethodCase{"put", HttpRequest::Type::Put, "{}", "PUT|t0k|{}"},
                      MethodCase{"delete_without_body", HttpRequest::Type::Delete, "", "DELETE|t0k|"}),
    [](const auto& info) { return std::string(info.param.name); });

// A transfer that completes with an error status still counts as a failure, yet the code and the
// body stay readable so a caller can parse the server's explanation.
TEST_F(HttpClientTest, ErrorStatusFailsWithCodeAndBody)
{
    auto outcome = fetch(HttpRequest::Type::Get, server.url("/missing"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, 404);
    EXPECT_EQ(outcome->body, "{\"error_code\":1}");
    EXPECT_EQ(outcome->error, "HTTP status 404");
}

TEST_F(HttpClientTest, SlowServerHitsTheRequestTimeOut)
{
    // Far below the 20 s bound on the held handler, so it is the client's limit that ends the
    // request.
    HttpClient::getInstance().setRequestTimeout(std::chrono::milliseconds(300));
    auto outcome = fetch(HttpRequest::Type::Get, server.url("/slow"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, -1) << "no status line arrived";
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(outcome->error.find("imed out"), std::string::npos) << outcome->error;
}

TEST_F(HttpClientTest, RefusedConnectionHasNoStatus)
{
    nettest::RefusingPort refusing;
    // The port stays 0 when the socket could not be bound; the test would then prove nothing about
    // refusal.
    ASSERT_GT(refusing.port(), 0);
    auto outcome = fetch(HttpRequest::Type::Get, refusing.url("/news.data"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, -1);
    EXPECT_FALSE(outcome->error.empty());
}

struct CapCase {
    const char* name;
    std::size_t bodyBytes;
    bool succeed;
};

void PrintTo(const CapCase& param, std::ostream* out)
{
    *out << param.name;
}

class HttpClientBodyCap : public HttpClientTest, public ::testing::WithParamInterface<CapCase> {};

// With the cap at 65536 bytes, a body of exactly that size succeeds and one of 65537 fails, so the
// limit is inclusive. A failed response may still carry part of the body, but never more than the
// cap.
TEST_P(HttpClientBodyCap, BodyOverTheCapFails)
{
    HttpClient::getInstance().setMaxResponseBytes(64 * 1024);
    auto outcome = fetch(HttpRequest::Type::Get, server.url("/bytes/" + std::to_string(GetParam().bodyBytes)));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->succeed, GetParam().succeed) << outcome->error;
    if (GetParam().succeed) {
        EXPECT_EQ(outcome->body.size(), GetParam().bodyBytes);
    } else {
        EXPECT_EQ(outcome->error, "response body larger than 65536 bytes");
        EXPECT_LE(outcome->body.size(), 64u * 1024u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cap, HttpClientBodyCap,
                         ::testing::Values(CapCase{"exactly_the_cap", 64 * 1024, true},
                                           CapCase{"one_byte_over", 64 * 1024 + 1, false},
                                           CapCase{"far_over", 1024 * 1024, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The url may be the marker "LOOPBACK", because the cases are built before any server has a port;
// the test swaps in the real address.
struct RefusedCase {
    const char* name;
    std::string url;
    std::vector<std::string> headers;
};

void PrintTo(const RefusedCase& param, std::ostream* out)
{
    *out << param.name;
}

class HttpClientRefusesToSend : public HttpClientTest, public ::testing::WithParamInterface<RefusedCase> {};

// Input the client will not send is reported like a network failure: fetch() also checks that the
// completion has not run by the time send() returns, so callers need no second error path.
TEST_P(HttpClientRefusesToSend, FailsThroughTheCompletionWithoutConnecting)
{
    std::string url = GetParam().url;
    if (url == "LOOPBACK")
        url = server.url("/echo");
    auto outcome = fetch(HttpRequest::Type::Get, url, GetParam().headers);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, -1);
    EXPECT_FALSE(outcome->error.empty());
}

// The header case uses a good URL so that only the header can cause the failure. Its CR LF would
// otherwise put a second header line on the wire.
INSTANTIATE_TEST_SUITE_P(
    BadInput, HttpClientRefusesToSend,
    ::testing::Values(RefusedCase{"file_scheme", "file:///etc/passwd", {}},
                      RefusedCase{"ftp_scheme", "ftp://127.0.0.1/x", {}},
                      RefusedCase{"no_scheme", "127.0.0.1/x", {}},
                      RefusedCase{"empty", "", {}},
                      RefusedCase{"header_injection", "LOOPBACK", {"Token: a\r\nX-Evil: 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, UpperCaseSchemeIsAccepted)
{
    std::string url = server.url("/hello");
    // Swaps the first four characters, "http", for capitals; schemes are compared without regard
    // to case.
    url.replace(0, 4, "HTTP");
    auto outcome = fetch(HttpRequest::Type::Get, url);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed) << outcome->error;
}

// A listener on the heap: a completion reaching it after delete is a use after free, which
// AddressSanitizer reports.
struct Listener {
    int calls = 0;
    CallbackGuard guard;
};

// The callback captures a bare pointer, so it relies on the guard passed beside it to keep it from
// running once the listener is gone.
RefPtr<HttpRequest> requestFor(Listener* listener, const std::string& url)
{
    RefPtr<HttpRequest> request = HttpRequest::create();
    request->setUrl(url);
    request->setResponseCallback([listener](HttpClient*, HttpResponse*) { ++listener->calls; }, listener->guard);
    return request;
}

TEST_F(HttpClientTest, ListenerDestroyedBeforeTheResponseIsNotCalled)
{
    auto listener = std::make_unique<Listener>();
    HttpClient::getInstance().send(requestFor(listener.get(), server.url("/slow")));
    // Waits until the handler holds the request, so the listener is deleted while the transfer is
    // truly under way.
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 1; }));
    listener.reset();
    server.release();
    // A count of zero means the answer has been dealt with, so a wrongly made call would have
    // happened by now.
    ASSERT_TRUE(pumpUntil([] { return HttpClient::getInstance().getPendingCount() == 0; }));
}

TEST_F(HttpClientTest, RevokedGuardDropsEarlierRequestsOnly)
{
    Listener listener;
    HttpClient::getInstance().send(requestFor(&listener, server.url("/hello")));
    // Revoking cuts off callbacks already tied to the guard but leaves the guard usable: the first
    // request is dropped, the second is delivered, and the count ends at 1.
    listener.guard.revoke(); // the owner left the stage
    HttpClient::getInstance().send(requestFor(&listener, server.url("/hello")));
    ASSERT_TRUE(pumpUntil([] { return HttpClient::getInstance().getPendingCount() == 0; }));
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(HttpClientTest, CopiedGuardIsAnotherListener)
{
    Listener original;
    // Copying a listener gives the copy a guard with an identity of its own. Destroying the copy
    // must therefore silence only the copy's request and leave the original's alone.
    auto copy = std::make_unique<Listener>(original);
    HttpClient::getInstance().send(requestFor(copy.get(), server.url("/hello")));
    HttpClient::getInstance().send(requestFor(&original, server.url("/hello")));
    copy.reset();
    ASSERT_TRUE(pumpUntil([] { return HttpClient::getInstance().getPendingCount() == 0; }));
    EXPECT_EQ(original.calls, 1);
}

TEST_F(HttpClientTest, CompletionMaySendTheNextRequest)
{
    std::vector<std::string> bodies;
    // Created first because the other callback sends it. Both callbacks capture locals by
    // reference, which holds only while this function is still pumping.
    RefPtr<HttpRequest> second = HttpRequest::create();
    second->setUrl(server.url("/echo"));
    second->setResponseCallback(
        [&](HttpClient*, HttpResponse* response) { bodies.push_back(response->getResponseDataString()); });
    RefPtr<HttpRequest> first = HttpRequest::create();
    first->setUrl(server.url("/hello"));
    first->setResponseCallback([&](HttpClient* client, HttpResponse* response) {
        bodies.push_back(response->getResponseDataString());
        client->send(second);
    });
    HttpClient::getInstance().send(first);
    first = nullptr; // the client keeps it until its completion
    ASSERT_TRUE(pumpUntil([&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies[0], "token= type=");
    // Shows the defaults of a fresh request: method GET, no headers and no body.
    EXPECT_EQ(bodies[1], "GET||");
}

TEST_F(HttpClientTest, ShutdownWithARequestInFlightReturnsAndDropsIt)
{
    Listener listener;
    HttpClient::getInstance().send(requestFor(&listener, server.url("/slow")));
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 1; }));
    Director::getInstance().reset(); // must not wait for the network
    HttpClient::getInstance().shutdown();
    EXPECT_EQ(HttpClient::getInstance().getPendingCount(), 0u);
    server.release();
    // Gives a late answer ten chances to surface after the server has been let go; the dropped
    // request must not reach its listener.
    for (int i = 0; i < 10; ++i)
        Director::getInstance().step(1.0f / 60.0f);
    EXPECT_EQ(listener.calls, 0);

    // The client starts again on the next request.
    auto outcome = fetch(HttpRequest::Type::Get, server.url("/hello"));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed) << outcome->error;
}

TEST_F(HttpClientTest, SlowRequestDoesNotHoldUpOthers)
{
    // Long enough that the held request is still waiting, not timed out, while the second one
    // completes.
    HttpClient::getInstance().setRequestTimeout(std::chrono::milliseconds(20000));
    Listener slow;
    HttpClient::getInstance().send(requestFor(&slow, server.url("/slow")));
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 1; }));
    auto outcome = fetch(HttpRequest::Type::Get, server.url("/hello"));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed) << outcome->error;
    EXPECT_EQ(slow.calls, 0);
}

TEST_F(HttpClientTest, WaitForTransfersMakesTheAnswerArriveAtTheNextStep)
{
    // The hook runs before the transfer leaves, once per request; the answer (a success, a
    // refusal, a slow server released meanwhile) is queued by the time the wait returns, so the
    // one step after it delivers every completion whatever the machine's speed.
    nettest::RefusingPort refusing;
    int hooked = 0;
    HttpClient& client = HttpClient::getInstance();
    client.setBeforeTransferHook([&] { ++hooked; });
    Listener listener;
    client.send(requestFor(&listener, server.url("/hello")));
    client.send(requestFor(&listener, refusing.url("/news.data")));
    client.send(requestFor(&listener, server.url("/slow")));
    // All three calls have happened by the time the sends return, with no step taken, so the hook
    // runs within send().
    EXPECT_EQ(hooked, 3);
    EXPECT_FALSE(client.waitForTransfers(std::chrono::milliseconds(50))) << "the slow one is held";
    server.release();
    EXPECT_TRUE(client.waitForTransfers(std::chrono::milliseconds(10000)));
    EXPECT_EQ(listener.calls, 0) << "callbacks wait for a step";
    Director::getInstance().step(1.0f / 60.0f);
    EXPECT_EQ(listener.calls, 3);
    EXPECT_EQ(client.getPendingCount(), 0u);
    // The hook captures a local by reference and the client outlives this test, so it has to be
    // removed before returning.
    client.setBeforeTransferHook({});
    EXPECT_TRUE(client.waitForTransfers(std::chrono::milliseconds(0))) << "nothing in flight";
}

} // namespace
