/*
 * Follows one HTTP request through its states while its bytes come in pieces. feed() passes them
 * on by state: feedHead() gathers and scans lines up to the blank one, checkFraming() settles how
 * the body's length is given, startBody() opens the first rate window, and feedBody() stores and
 * counts bytes until the body ends. Nothing here reads a clock, so a slow client is refused only
 * when check() is called with the time. Head and remainder are kept apart in m_head and m_rest,
 * and refuse() drops both.
 */
#include "PendingRequest.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace server {

namespace {

// `word` must be in lower case, since only the received text is lowered: "Content-Length" matches
// "content-length".
bool equalsIgnoringCase(const char* begin, const char* end, const char* word)
{
    const std::size_t length = std::strlen(word);
    if (static_cast<std::size_t>(end - begin) != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(begin[i])) != word[i])
            return false;
    }
    return true;
}

// A character a header name may hold ("token" characters).
bool isNameCharacter(unsigned char c)
{
    return std::isalnum(c) != 0 || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string trimmed(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    return std::string(begin, end);
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

PendingRequest::PendingRequest(const RequestLimits& limits, Clock::time_point now, std::string carried)
    : m_limits(limits)
{
    if (!carried.empty())
        feed(carried.data(), carried.size(), now);
}

void PendingRequest::feed(const char* data, std::size_t size, Clock::time_point now)
{
    if (size == 0)
        return;
    switch (m_state) {
    case State::Idle:
        m_state = State::Head;
        // Set once, at the first byte: later bytes do not move the deadline, so a head sent in a
        // trickle still has to be whole by then.
        m_headDeadline = now + m_limits.headTimeout;
        feedHead(data, size, now);
        break;
    case State::Head: feedHead(data, size, now); break;
    case State::Body: feedBody(data, size); break;
    case State::Ready: m_rest.append(data, size); break;
    case State::Refused: break;
    }
}

void PendingRequest::feedHead(const char* data, std::size_t size, Clock::time_point now)
{
    m_head.append(data, size);
    if (!scanHead() || m_state == State::Refused)
        return;
    // m_scanned is the end of the head: what follows is body, or the next request.
    std::string surplus = m_head.substr(m_scanned);
    m_head.resize(m_scanned);
    checkFraming();
    if (m_state == State::Refused)
        return;
    startBody(now);
    // Done even when startBody() left the request Ready: with no body to gather, these bytes just
    // go to m_rest, where the start of the next request is kept.
    if (!surplus.empty())
        feedBody(surplus.data(), surplus.size());
}

// Resumes at m_scanned, so a line split over several feeds is searched again from its start. True
// alone does not mean a valid head: the caller must look at m_state.
bool PendingRequest::scanHead()
{
    for (;;) {
        const std::size_t lineEnd = m_head.find('\n', m_scanned);
        if (lineEnd == std::string::npos || lineEnd >= m_limits.maxHeaderBytes) {
            // With no '\n' found, lineEnd is npos and the minimum is the number of bytes held. For
            // a limit of 100, a line may end at index 99; one that ends at index 100, or 100 bytes
            // held without a further line end, is refused.
            if (std::min(m_head.size(), lineEnd) >= m_limits.maxHeaderBytes) {
                refuse(431, "the headers are too large");
                return true;
            }
            return false;
        }
        // Both pointers lead into m_head, which refuse() empties, so each refusal below returns at
        // once.
        const char* line = m_head.data() + m_scanned;
        const char* end = m_head.data() + lineEnd; // at the '\n'
        const bool isRequestLine = m_scanned == 0;
        m_scanned = lineEnd + 1;
        if (isRequestLine)
            continue; // httplib reads and checks it
        // Only CR LF ends the head; a bare '\n' goes on to the CR check and is refused there.
        if (end - line == 1 && *line == '\r')
            return true;
        if (++m_headerLines > m_limits.maxHeaderCount) {
            refuse(431, "too many header lines");
            return true;
        }
        // Lines that one reader takes for a header and another skips or joins to the line before
        // are refused: the server and a proxy in front must agree on every header.
        if (end == line || end[-1] != '\r') {
            refuse(400, "a header line ends without CR");
            return true;
        }
        --end; // at the '\r'
        if (*line == ' ' || *line == '\t') {
            refuse(400, "a folded header line");
            return true;
        }
        const char* colon = std::find(line, end, ':');
        if (colon == end || colon == line ||
            !std::all_of(line, colon, [](char c) { return isNameCharacter(static_cast<unsigned char>(c)); })) {
            refuse(400, "a malformed header line");
            return true;
        }
        const std::string value = trimmed(colon + 1, end);
        if (equalsIgnoringCase(line, colon, "content-length")) {
            // Compared as text: "5" twice passes, "5" and "05" do not.
            if (m_hasContentLength && value != m_contentLength) {
                refuse(400, "two different Content-Length headers");
                return true;
            }
            m_hasContentLength = true;
            m_contentLength = value;
        } else if (equalsIgnoringCase(line, colon, "expect")) {
            m_expectsContinue = lowered(value) == "100-continue";
        } else if (equalsIgnoringCase(line, colon, "transfer-encoding")) {
            m_transferEncoding += (m_hasTransferEncoding ? ", " : "") + value;
            m_hasTransferEncoding = true;
        }
    }
}

void PendingRequest::checkFraming()
{
    if (m_hasContentLength) {
        // Eighteen digits stay below 2^64, so std::stoull() in startBody() can neither overflow
        // nor meet a non-digit.
        const bool digits = !m_contentLength.empty() && m_contentLength.size() <= 18 &&
                            std::all_of(m_contentLength.begin(), m_contentLength.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            return refuse(400, "a malformed Content-Length");
    }
    if (!m_hasTransferEncoding)
        return;
    // Which of the two gives the body's length is where a proxy and the server can differ, so
    // that a request hidden in one's body is the other's next request.
    if (m_hasContentLength)
        return refuse(400, "Content-Length with Transfer-Encoding");
    const std::string codings = lowered(m_transferEncoding);
    if (codings == "chunked") {
        m_chunked = true;
        return;
    }
    // The last coding decides the status: "gzip, chunked" reaches the 501, "chunked, gzip" gets
    // the 400.
    const std::size_t comma = codings.rfind(',');
    const std::string last = comma == std::string::npos ? codings : trimmed(codings.data() + comma + 1,
                                                                            codings.data() + codings.size());
    if (last != "chunked")
        return refuse(400, "a Transfer-Encoding that does not end in chunked");
    refuse(501, "a transfer coding the server does not know");
}

void PendingRequest::startBody(Clock::time_point now)
{
    m_windowEnd = now + m_limits.bodyRateWindow;
    m_windowBytes = 0;
    if (m_chunked) {
        m_state = State::Body;
        return;
    }
    const std::uint64_t length = m_hasContentLength ? std::stoull(m_contentLength) : 0;
    if (length == 0 || length > m_limits.maxBodyBytes) {
        m_state = State::Ready;
        return;
    }
    m_bodyLeft = length;
    m_state = State::Body;
}

void PendingRequest::feedBody(const char* data, std::size_t size)
{
    m_rest.append(data, size);
    m_windowBytes += size;
    countBody(data, size);
}

void PendingRequest::countBody(const char* data, std::size_t size)
{
    if (m_chunked) {
        if (scanChunks(data, size))
            m_state = State::Ready;
        return;
    }
    const std::uint64_t taken = std::min<std::uint64_t>(size, m_bodyLeft);
    m_bodyLeft -= taken;
    m_bodySeen += taken;
    if (m_bodyLeft == 0)
        m_state = State::Ready;
}

// Keeps its place in m_chunk, so that a chunk may be split anywhere between feeds. True means that
// scanning is over, whether the body ended or its framing was odd; countBody() makes the request
// Ready either way.
bool PendingRequest::scanChunks(const char* data, std::size_t size)
{
    // Only finds where the body ends; httplib reads it. Anything unexpected hands the request over
    // as it is, for httplib to refuse.
    constexpr std::size_t kLongestLine = 4096;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        switch (m_chunk) {
        case Chunk::Size:
            if (hexValue(c) >= 0) {
                // One more digit multiplies by 16, so a value with any of its top four bits set
                // would overflow. Otherwise "1a" gives 1, then 1 * 16 + 10 = 26.
                if (m_chunkLeft > (std::numeric_limits<std::uint64_t>::max() >> 4))
                    return true;
                m_chunkLeft = m_chunkLeft * 16 + static_cast<std::uint64_t>(hexValue(c));
                m_chunkHasDigits = true;
                break;
            }
            if (!m_chunkHasDigits)
                return true;
            m_chunk = Chunk::Line;
            m_lineLength = 0;
            [[fallthrough]];
        case Chunk::Line:
            if (c != '\n') {
                if (++m_lineLength > kLongestLine)
                    return true;
                break;
            }
            // A chunk counts with its declared size, before its data comes: under a limit of 100,
            // a chunk of 60 and then one of 50 make 110, and the request is handed over at that
            // size line.
            m_bodySeen += m_chunkLeft;
            if (m_bodySeen > m_limits.maxBodyBytes)
                return true;
            m_lastChunk = m_chunkLeft == 0;
            m_chunk = m_lastChunk ? Chunk::Trailer : Chunk::Data;
            m_lineLength = 0;
            break;
        case Chunk::Data: {
            const std::uint64_t skipped = std::min<std::uint64_t>(m_chunkLeft, size - i);
            m_chunkLeft -= skipped;
            // The loop's own ++i makes up for the 1. With 26 left and 10 bytes at hand, 16 stay
            // for the next feed. At least one byte is skipped here, as a chunk of size 0 goes to
            // Trailer instead.
            i += static_cast<std::size_t>(skipped) - 1;
            if (m_chunkLeft == 0)
                m_chunk = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd:
            if (c == '\r')
                break;
            if (c != '\n')
                return true;
            m_chunk = Chunk::Size;
            m_chunkHasDigits = false;
            break;
        case Chunk::Trailer:
            if (c == '\n') {
                // CR is not counted, so "\r\n" is an empty line and ends the body; without
                // trailers it comes right after the "0\r\n".
                if (m_lineLength == 0) {
                    m_chunk = Chunk::Done;
                    return true;
                }
                m_lineLength = 0;
            } else if (c != '\r' && ++m_lineLength > kLongestLine) {
                return true;
            }
            break;
        case Chunk::Done: return true;
        }
    }
    return m_chunk == Chunk::Done;
}

void PendingRequest::check(Clock::time_point now)
{
    if (m_state == State::Head && now >= m_headDeadline) {
        refuse(408, "the headers came too slowly");
    } else if (m_state == State::Body && now >= m_windowEnd) {
        const double windowSeconds = std::chrono::duration<double>(m_limits.bodyRateWindow).count();
        // At 1000 bytes a second and a window of 10 seconds, 10000 bytes are required; a body of
        // known length with 300 left when the window began needs just those 300.
        std::uint64_t required = static_cast<std::uint64_t>(static_cast<double>(m_limits.minBodyBytesPerSecond) * windowSeconds);
        // What was left of a body of known length at the window's start is enough.
        if (!m_chunked)
            required = std::min(required, m_bodyLeft + m_windowBytes);
        if (m_windowBytes < required) {
            refuse(408, "the body came too slowly");
            return;
        }
        // Counted from `now` and not from the old end, so a late check() does not shorten the next
        // window.
        m_windowEnd = now + m_limits.bodyRateWindow;
        m_windowBytes = 0;
    }
}

PendingRequest::Clock::time_point PendingRequest::deadline() const
{
    switch (m_state) {
    case State::Head: return m_headDeadline;
    case State::Body: return m_windowEnd;
    default: return Clock::time_point::max();
    }
}

bool PendingRequest::takeContinue()
{
    const bool sendIt = m_expectsContinue && m_state == State::Body && m_rest.empty();
    if (sendIt)
        m_expectsContinue = false;
    return sendIt;
}

void PendingRequest::handOver()
{
    // Other states stay as they are. From here on feed() only appends to m_rest, and the body's
    // end is no longer looked for.
    if (m_state == State::Body)
        m_state = State::Ready;
}

ByteQueue PendingRequest::takeBytes()
{
    ByteQueue bytes;
    bytes.append(std::move(m_head));
    m_head.clear();
    bytes.append(std::move(m_rest));
    m_scanned = 0;
    return bytes;
}

// `reason` is kept as a pointer, so it must outlive the request, as the string literals passed
// above do.
void PendingRequest::refuse(int status, const char* reason)
{
    m_state = State::Refused;
    m_refusalStatus = status;
    m_refusalReason = reason;
    m_head.clear();
    m_head.shrink_to_fit();
    m_rest = ByteQueue();
}

} // namespace server
