#pragma once

#include "ByteQueue.h"
#include "ServerConfig.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace server {

// One request as it arrives on a connection, gathered while the connection waits without a
// worker: the request line and headers, then the body, until the whole request is in and a worker
// can answer it without waiting on the client. Checks what can be refused before anything is
// routed: a head over the count or size limits (431), a head or body too slow (408), and framing
// that two readers of the same bytes could take differently, such as a Content-Length together
// with a Transfer-Encoding (400, or 501 for a transfer coding the server does not know). Every
// refusal closes the connection. Time is passed in, so the deadlines need no waiting in tests.
// One thread at a time.
class PendingRequest {
public:
    using Clock = std::chrono::steady_clock;

    enum class State {
        Idle,     // no byte of the request yet
        Head,     // the request line and headers are arriving
        Body,     // the head is in and valid; the body is arriving
        Ready,    // a worker may take it: whole, or a body too large to gather (left to the worker)
        Refused,  // answer refusalStatus() and close
    };

    // `carried`: bytes that followed the previous request on the connection, received at `now`.
    PendingRequest(const RequestLimits& limits, Clock::time_point now, std::string carried = {});

    // Bytes received at `now`.
    void feed(const char* data, std::size_t size, Clock::time_point now);
    // Moves the time on to `now`: past the head's deadline, or at the end of a body's window with
    // too little of it in, the request is refused (408).
    void check(Clock::time_point now);
    // When check() next has something to decide; Clock::time_point::max() while Idle (how long a
    // connection may wait for its next request is its keeper's business).
    Clock::time_point deadline() const;

    State state() const { return m_state; }
    bool isGathering() const { return m_state == State::Idle || m_state == State::Head || m_state == State::Body; }
    int refusalStatus() const { return m_refusalStatus; }
    // A few words on why, for the log ("too many header lines").
    const char* refusalReason() const { return m_refusalReason; }

    static constexpr const char* kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

    // True once, when the head asked for "100 Continue" before its client sends the body and the
    // body is to be gathered: the keeper of the connection sends kContinue then (httplib sends one
    // more when it reads the head, which clients take as the interim answer it is).
    bool takeContinue();

    // Lets a worker take a request whose body is still arriving (it reads the rest itself).
    void handOver();

    // The request line and headers, up to the blank line; once the request is Ready.
    const std::string& head() const { return m_head; }
    // Whether the head announced a body (a Content-Length or a Transfer-Encoding).
    bool announcesBody() const { return m_hasContentLength || m_hasTransferEncoding; }
    // The bytes after the head (the next request's, when there is no body), taken out.
    ByteQueue takeRest()
    {
        ByteQueue rest;
        rest.append(std::move(m_rest));
        return rest;
    }

    // The connection's peer address, once someone looked it up; handed on from request to
    // request on one connection, so that it is looked up once.
    std::string& peer() { return m_peer; }

    // Bytes received and not yet taken.
    std::size_t heldBytes() const { return m_head.size() + m_rest.size(); }
    // Everything received, from the request line on (bytes of later requests too, if they came).
    ByteQueue takeBytes();

private:
    void feedHead(const char* data, std::size_t size, Clock::time_point now);
    void feedBody(const char* data, std::size_t size);
    // Scans the head line by line from m_scanned; true when it is whole or refused.
    bool scanHead();
    void checkFraming();
    void refuse(int status, const char* reason);
    void startBody(Clock::time_point now);
    // The body's framing: bytes that are body (all for a known length), scanning chunks.
    void countBody(const char* data, std::size_t size);
    bool scanChunks(const char* data, std::size_t size);

    RequestLimits m_limits;
    State m_state = State::Idle;
    int m_refusalStatus = 0;
    const char* m_refusalReason = "";

    std::string m_peer;
    std::string m_head; // the head as received (and, until it is whole, whatever followed it)
    std::size_t m_scanned = 0; // m_head up to here is whole lines already checked
    std::size_t m_headerLines = 0;
    ByteQueue m_rest; // bytes after the head
    Clock::time_point m_headDeadline {};

    // The head's framing fields, as found.
    std::string m_contentLength;
    bool m_hasContentLength = false;
    std::string m_transferEncoding;
    bool m_hasTransferEncoding = false;
    bool m_expectsContinue = false;

    // The body.
    bool m_chunked = false;
    std::uint64_t m_bodyLeft = 0; // for a known length
    std::uint64_t m_bodySeen = 0;
    Clock::time_point m_windowEnd {};
    std::uint64_t m_windowBytes = 0;

    // Chunk scanning.
    enum class Chunk { Size, Line, Data, DataEnd, Trailer, Done };
    Chunk m_chunk = Chunk::Size;
    std::uint64_t m_chunkLeft = 0;
    bool m_chunkHasDigits = false;
    bool m_lastChunk = false;
    std::size_t m_lineLength = 0;
};

} // namespace server
