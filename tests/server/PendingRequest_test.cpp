// A request gathered as it arrives: when it is whole, what is refused before any routing, and
// the deadlines, on a clock the test moves.
#include "PendingRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using server::PendingRequest;
using State = PendingRequest::State;
using namespace std::chrono_literals;

const PendingRequest::Clock::time_point kStart {std::chrono::seconds(1000)};

server::RequestLimits testLimits()
{
    server::RequestLimits limits;
    limits.maxHeaderCount = 10;
    limits.maxHeaderBytes = 1024;
    limits.headTimeout = 10s;
    limits.minBodyBytesPerSecond = 100;
    limits.bodyRateWindow = 10s;
    limits.maxBodyBytes = 5000;
    return limits;
}

// Feeds the bytes one at a time, the way a dripping client sends them.
void drip(PendingRequest& request, const std::string& bytes, PendingRequest::Clock::time_point at = kStart)
{
    for (char c : bytes)
        request.feed(&c, 1, at);
}

TEST(PendingRequest, IsReadyExactlyWhenTheWholeRequestIsIn)
{
    struct Case {
        const char* name;
        std::string request;
    };
    const std::vector<Case> cases = {
        {"no body", "GET /api/nyamori/news.data HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a body of known length", "POST /app-dm/backups/ HTTP/1.1\r\ncontent-length: 5\r\n\r\nhello"},
        {"a chunked body", "POST /a HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n"},
        {"a chunked body with a trailer", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-T: 1\r\n\r\n"},
        {"the same length twice", "POST /a HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nhi"},
    };
    for (const Case& c : cases) {
        PendingRequest request(testLimits(), kStart);
        drip(request, c.request.substr(0, c.request.size() - 1));
        EXPECT_TRUE(request.isGathering()) << c.name;
        drip(request, c.request.substr(c.request.size() - 1));
        EXPECT_EQ(request.state(), State::Ready) << c.name;

        // In one piece, with the next request behind it: every byte is handed on, in order.
        PendingRequest whole(testLimits(), kStart, c.request + "GET /next HTTP/1.1\r\n");
        EXPECT_EQ(whole.state(), State::Ready) << c.name;
        EXPECT_EQ(whole.takeBytes().takeAll(), c.request + "GET /next HTTP/1.1\r\n") << c.name;
    }
}

TEST(PendingRequest, ABodyLargerThanTheLimitIsLeftToTheServerAtOnce)
{
    PendingRequest declared(testLimits(), kStart, "POST /a HTTP/1.1\r\nContent-Length: 5001\r\n\r\n");
    EXPECT_EQ(declared.state(), State::Ready);
    PendingRequest chunked(testLimits(), kStart, "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1389\r\n");
    EXPECT_EQ(chunked.state(), State::Ready) << "a chunk of 5001 bytes";
}

TEST(PendingRequest, HeadsThatCannotBeReadTheSameWayByEveryReaderAreRefused)
{
    const std::string many = [] {
        std::string lines;
        for (int i = 0; i < 11; ++i)
            lines += "X-" + std::to_string(i) + ": 1\r\n";
        return lines;
    }();
    struct Case {
        const char* name;
        std::string headers;
        int status;
    };
    const std::vector<Case> cases = {
        {"a length and chunks", "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n", 400},
        {"chunks and a length", "Transfer-Encoding: chunked\r\nContent-Length: 10\r\n", 400},
        {"two different lengths", "Content-Length: 0\r\nContent-Length: 40\r\n", 400},
        {"a length that is no number", "Content-Length: 1e3\r\n", 400},
        {"a negative length", "Content-Length: -1\r\n", 400},
        {"a coding that does not end in chunked", "Transfer-Encoding: gzip\r\n", 400},
        {"chunked, then another coding", "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n", 400},
        {"an unknown coding before chunked", "Transfer-Encoding: gzip, chunked\r\n", 501},
        {"a space before the colon", "Transfer-Encoding : chunked\r\n", 400},
        {"a folded line", "X-A: 1\r\n chunked\r\n", 400},
        {"a line ending without CR", "Transfer-Encoding: chunked\n", 400},
        {"a line without a colon", "Transfer-Encoding chunked\r\n", 400},
        {"too many lines", many, 431},
        {"too many bytes", "X-Big: " + std::string(1024, 'b') + "\r\n", 431},
    };
    for (const Case& c : cases) {
        PendingRequest request(testLimits(), kStart, "POST /app-dm/backups/ HTTP/1.1\r\n" + c.headers + "\r\n");
        EXPECT_EQ(request.state(), State::Refused) << c.name;
        EXPECT_EQ(request.refusalStatus(), c.status) << c.name;
        EXPECT_EQ(request.heldBytes(), 0u) << c.name;
    }
}

TEST(PendingRequest, AnEndlessHeadIsRefusedAtTheLimitWithoutHoldingMore)
{
    PendingRequest request(testLimits(), kStart);
    const std::string line = "X-A: 1\r\n";
    drip(request, "GET / HTTP/1.1\r\n");
    for (int i = 0; i < 200000 && request.isGathering(); ++i)
        request.feed(line.data(), line.size(), kStart);
    EXPECT_EQ(request.refusalStatus(), 431);

    PendingRequest oneLine(testLimits(), kStart);
    const std::string bytes(256, 'a');
    for (int i = 0; i < 100000 && oneLine.isGathering(); ++i)
        oneLine.feed(bytes.data(), bytes.size(), kStart);
    EXPECT_EQ(oneLine.refusalStatus(), 431) << "no line end at all";
}

TEST(PendingRequest, TheHeadMustBeInBeforeItsDeadline)
{
    PendingRequest request(testLimits(), kStart);
    EXPECT_EQ(request.deadline(), PendingRequest::Clock::time_point::max()) << "idle: no deadline of its own";
    drip(request, "GET / HTTP/1.1\r\n", kStart + 1s);
    EXPECT_EQ(request.deadline(), kStart + 11s) << "from the first byte";
    // A byte now and then does not move it.
    for (int s = 2; s < 11; ++s) {
        drip(request, "X", kStart + std::chrono::seconds(s));
        request.check(kStart + std::chrono::seconds(s));
    }
    EXPECT_EQ(request.state(), State::Head);
    request.check(kStart + 11s);
    EXPECT_EQ(request.state(), State::Refused);
    EXPECT_EQ(request.refusalStatus(), 408);
}

TEST(PendingRequest, TheBodyMustKeepToTheMinimumRateInEveryWindow)
{
    auto at = [](int seconds) { return kStart + std::chrono::seconds(seconds); };
    const std::string head = "POST /a HTTP/1.1\r\nContent-Length: 4000\r\n\r\n";

    // 1000 bytes a window of 10 s (100 a second) is enough, window after window.
    PendingRequest steady(testLimits(), kStart, head);
    for (int window = 0; window < 3; ++window) {
        drip(steady, std::string(1000, 'b'), at(window * 10 + 5));
        steady.check(at(window * 10 + 10));
        EXPECT_EQ(steady.state(), State::Body) << "window " << window;
    }
    // The last 1000 bytes are all that is left: a slow sender of them is cut off.
    drip(steady, std::string(999, 'b'), at(35));
    steady.check(at(40));
    EXPECT_EQ(steady.refusalStatus(), 408);

    // A fast start earns nothing for later windows.
    PendingRequest quickThenSlow(testLimits(), kStart, head + std::string(3000, 'b'));
    quickThenSlow.check(at(10));
    EXPECT_EQ(quickThenSlow.state(), State::Body);
    drip(quickThenSlow, "b", at(15));
    quickThenSlow.check(at(20));
    EXPECT_EQ(quickThenSlow.refusalStatus(), 408);

    // A body shorter than a window's share must be in whole within the window: all of it by 10 s
    // passes, all but a byte does not.
    for (const std::size_t sent : {std::size_t {50}, std::size_t {49}}) {
        PendingRequest shortBody(testLimits(), kStart, "POST /a HTTP/1.1\r\nContent-Length: 50\r\n\r\n");
        drip(shortBody, std::string(sent, 'b'), at(9));
        shortBody.check(at(10));
        EXPECT_EQ(shortBody.state(), sent == 50 ? State::Ready : State::Refused) << sent;
    }
}

TEST(PendingRequest, AHandedOverBodyKeepsWhatCameSoFar)
{
    PendingRequest request(testLimits(), kStart, "POST /a HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    ASSERT_EQ(request.state(), State::Body);
    request.handOver();
    EXPECT_EQ(request.state(), State::Ready);
    EXPECT_EQ(request.takeBytes().takeAll(), "POST /a HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
}

} // namespace
