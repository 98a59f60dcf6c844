#include "NyamoriServer.h"

#include "ConnectionStream.h"
#include "DataDirectory.h"
#include "HttpDate.h"
#include "NewsFeed.h"
#include "PageFiles.h"
#include "PendingRequest.h"
#include "TransferCode.h"
#include "TransferStore.h"
#include "WorkerPool.h"

#include <engine/core/Log.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <thread>

#include <cerrno>

#include <sys/socket.h>

namespace server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kBackupsPrefix = "/app-dm/backups/";
constexpr const char* kUploadsPrefix = "/app-dm/uploads/";
constexpr std::size_t kMaxLoggedPath = 160;
constexpr auto kStartTimeout = std::chrono::seconds(5);
// How long a kept-alive connection may wait for its client's next request (parked, without a
// worker).
constexpr auto kKeepAliveIdle = std::chrono::seconds(5);
// The requests a client is told it may send on one connection.
constexpr std::size_t kKeepAliveRequests = 100000;
// The room a worker keeps for its next download's answer, bytes.
constexpr std::size_t kKeptAnswerRoom = 256 * 1024;
// What is read and dropped of a refused request before its connection closes, bytes.
constexpr std::size_t kMostDiscarded = 1024 * 1024;
// Connections the system completes before the listener accepts them. httplib listens with 5,
// so a crowd of clients connecting at once had most of its handshakes dropped and retried a
// second or more later.
constexpr int kListenBacklog = 512;

// When the request being answered on this thread arrived; set before routing, read by the logger.
// httplib answers a request on one thread from start to log line.
thread_local std::chrono::steady_clock::time_point t_requestStart {};
// Set when the answer being written on this thread closes its connection ("Connection: close"),
// read by the connection loop after it.
thread_local bool t_closesConnection = false;
// The stream of the request being answered on this thread (null without a socket), so that an
// answer to a body that came too slowly says so.
thread_local const ConnectionStream* t_stream = nullptr;
// Set when the answer being written on this thread is a refusal the log counts under this reason.
thread_local const char* t_refusedFor = nullptr;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* statusText(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
    }
}

// What a refused request is counted under in the log.
std::string refusalReason(int status)
{
    switch (status) {
    case 400: return "bad request";
    case 401: return "no valid token";
    case 404: return "not found";
    case 408: return "too slow";
    case 413: return "too large";
    case 431: return "headers too large";
    default: return "status " + std::to_string(status);
    }
}

void answerJson(httplib::Response& response, int status, const std::string& body)
{
    response.status = status;
    response.set_content(body, kJsonType);
}

void answerCode(httplib::Response& response, int status, int errorCode)
{
    answerJson(response, status, tama::TransferAnswer::codeBody(errorCode));
}

int errorCodeForStatus(int status)
{
    switch (status) {
    case 401: return kTransferUnauthorized;
    case 404: return kTransferNotFound;
    case 413: return kTransferTooLarge;
    default: return status >= 500 ? kTransferServerError : kTransferBadRequest;
    }
}

int statusForUpload(int errorCode)
{
    switch (errorCode) {
    case kTransferOk:
    case kTransferBusy: return 200;
    case kTransferBadRequest: return 400;
    case kTransferTooLarge: return 413;
    default: return 500;
    }
}

void addDate(httplib::Response& response, std::int64_t now)
{
    if (!response.has_header("Date"))
        response.set_header("Date", formatHttpDate(now));
}

// The upload's bytes: the whole body, or the one part of a multipart form. kTransferTooLarge
// beyond maxBytes, kTransferBadRequest for a broken body or a form with more than one part.
// httplib refuses a Content-Length above the cap by itself; a chunked body, or one that runs to
// the end of the connection, is stopped here once it passes the cap.
int readUploadBody(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader,
                   std::uint64_t maxBytes, std::string& body)
{
    bool tooLarge = false;
    auto append = [&body, &tooLarge, maxBytes](const char* data, std::size_t size) {
        if (body.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    bool read = false;
    if (request.is_multipart_form_data()) {
        int parts = 0;
        read = reader([&parts](const httplib::MultipartFormData&) { return ++parts == 1; }, append);
        if (read && parts != 1)
            read = false;
    } else {
        read = reader(append);
    }
    if (read)
        return kTransferOk;
    body.clear();
    return tooLarge || response.status == 413 ? kTransferTooLarge : kTransferBadRequest;
}

// Held around a store call that may wait: the worker leaves its turn on the cores meanwhile.
class StoreWait {
public:
    explicit StoreWait(bool waits)
    {
        if (waits)
            m_waiting.emplace();
    }

private:
    std::optional<WorkerPool::Waiting> m_waiting;
};

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool equalsIgnoringCase(std::string_view text, std::string_view word)
{
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A GET read straight from its gathered head, for the route answered without httplib. Only the
// plainest requests are taken (a path of letters, digits and "/-._~", no percent escape anywhere,
// no body, no range, no "Expect", header values with no blanks at their end); httplib reads the
// rest, so the two never take one request differently.
struct PlainGet {
    std::string_view path;
    bool http10 = false;
    std::string_view connection; // the first Connection header's value, "" without one
    std::string_view forwardedFor; // the first X-Forwarded-For's
};

std::optional<PlainGet> readPlainGet(const std::string& head)
{
    constexpr std::size_t kMostLine = 2048;
    constexpr std::string_view kVersion11 = " HTTP/1.1";
    constexpr std::string_view kVersion10 = " HTTP/1.0";
    if (head.compare(0, 4, "GET ") != 0)
        return std::nullopt;
    const std::size_t lineEnd = head.find("\r\n");
    if (lineEnd == std::string::npos || lineEnd > kMostLine)
        return std::nullopt;
    const std::string_view line(head.data(), lineEnd);
    PlainGet get;
    if (endsWith(line, kVersion10))
        get.http10 = true;
    else if (!endsWith(line, kVersion11))
        return std::nullopt;
    if (line.size() < 4 + kVersion11.size())
        return std::nullopt;
    const std::string_view target = line.substr(4, line.size() - 4 - kVersion11.size());
    const std::size_t query = target.find('?');
    get.path = target.substr(0, query);
    const auto plainPath = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("/-._~", c) != nullptr;
    };
    const auto plainText = [](char c) { return c > 0x20 && c < 0x7f && c != '%'; };
    const auto plainValue = [&plainText](char c) { return c == ' ' || c == '\t' || plainText(c); };
    if (get.path.empty() || !std::all_of(get.path.begin(), get.path.end(), plainPath))
        return std::nullopt;
    if (query != std::string_view::npos) {
        const std::string_view rest = target.substr(query + 1);
        if (!std::all_of(rest.begin(), rest.end(), plainText))
            return std::nullopt;
    }
    bool seenConnection = false;
    bool seenForwardedFor = false;
    // PendingRequest has checked the header lines: each ends in CRLF, has a name of token
    // characters and a colon, and the head ends with an empty line.
    for (std::size_t at = lineEnd + 2; at < head.size();) {
        const std::size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            return std::nullopt;
        if (end == at)
            break;
        const std::string_view header(head.data() + at, end - at);
        at = end + 2;
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = header.substr(0, colon);
        std::string_view value = header.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        if (value.empty() || value.back() == ' ' || value.back() == '\t' ||
            !std::all_of(value.begin(), value.end(), plainValue))
            return std::nullopt;
        if (equalsIgnoringCase(name, "content-length") || equalsIgnoringCase(name, "transfer-encoding") ||
            equalsIgnoringCase(name, "range") || equalsIgnoringCase(name, "expect"))
            return std::nullopt;
        if (!seenConnection && equalsIgnoringCase(name, "connection")) {
            seenConnection = true;
            get.connection = value;
        } else if (!seenForwardedFor && equalsIgnoringCase(name, "x-forwarded-for")) {
            seenForwardedFor = true;
            get.forwardedFor = value;
        }
    }
    return get;
}

// The Date header's text for `now`, kept per thread for the second it names.
const std::string& httpDateOf(std::int64_t now)
{
    thread_local std::int64_t second = std::numeric_limits<std::int64_t>::min();
    thread_local std::string text;
    if (now != second) {
        text = formatHttpDate(now);
        second = now;
    }
    return text;
}

// An answer's head as httplib writes it: the headers in its (case-blind alphabetical) order.
void appendHead(std::string& out, int status, const char* reason, bool noStore, bool closes, std::size_t length,
                const char* type, const std::string& date, const std::string& keepAlive)
{
    char line[64];
    std::snprintf(line, sizeof(line), "HTTP/1.1 %d %s\r\n", status, reason);
    out += line;
    if (noStore)
        out += "Cache-Control: no-store\r\n";
    if (closes)
        out += "Connection: close\r\n";
    std::snprintf(line, sizeof(line), "Content-Length: %zu\r\n", length);
    out += line;
    out += "Content-Type: ";
    out += type;
    out += "\r\nDate: ";
    out += date;
    out += "\r\n";
    if (!closes) {
        out += "Keep-Alive: ";
        out += keepAlive;
        out += "\r\n";
    }
    out += "\r\n";
}

// A request's bytes in, the answer's bytes out, for answering without a socket.
class MemoryStream : public httplib::Stream {
public:
    explicit MemoryStream(const std::string& in)
        : m_in(in)
    {
    }

    bool is_readable() const override { return m_read < m_in.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, std::size_t size) override
    {
        const std::size_t n = std::min(size, m_in.size() - m_read);
        std::memcpy(ptr, m_in.data() + m_read, n);
        m_read += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override
    {
        m_out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string unread() const { return m_in.substr(m_read); }
    const std::string& written() const { return m_out; }

private:
    const std::string& m_in;
    std::size_t m_read = 0;
    std::string m_out;
};

} // namespace

// httplib's server with its request processing opened up for answerRequest(), and with a
// connection loop of its own: httplib's keeps a worker on a connection for as long as its client
// takes to send the next request, and reads a request's head and body as slowly as the client
// sends them, so a few idle or slow clients held every worker while the rest waited in the queue.
// This one gathers each request whole first (PendingRequest) while the connection waits in the
// WorkerPool without a worker, and gives it to httplib only once nothing in it is left to wait
// for; a worker answers and hands the connection back to wait for its next request.
class NyamoriServer::Listener : public httplib::Server {
public:
    explicit Listener(NyamoriServer& owner)
        : m_owner(owner)
    {
    }

    // For new_task_queue: httplib owns the pool (and shuts it down) while it listens.
    httplib::TaskQueue* makeWorkerPool(std::size_t threads)
    {
        WorkerPool::Limits limits;
        limits.idleTimeout = kKeepAliveIdle;
        limits.maxParked = std::max<std::size_t>(1, m_owner.m_config.maxWaitingConnections);
        limits.maxGatheredBytes = m_owner.m_config.maxGatheredBytes;
        m_pool = new WorkerPool(
            threads, limits,
            [this](int socket, std::unique_ptr<PendingRequest> request) { serve(socket, std::move(request)); },
            [this] { m_owner.m_refusals.flush(steadySeconds()); });
        return m_pool;
    }

    std::string answer(const std::string& requestBytes)
    {
        std::string out;
        std::string rest = requestBytes;
        bool closed = false;
        // Like a connection: requests are read until the bytes run out or an answer closes the
        // connection. Each round takes at least the request line, so this ends.
        while (!rest.empty() && !closed) {
            PendingRequest request(limits(), PendingRequest::Clock::now(), rest);
            if (request.state() == PendingRequest::State::Refused) {
                out += refusal(request);
                break;
            }
            std::string direct;
            if (answerDirectly(request, "127.0.0.1", direct, closed)) {
                out += direct;
                rest = request.takeRest().takeAll();
                continue;
            }
            // A request cut short is read as far as it goes, as at a connection's end.
            rest = request.takeBytes().takeAll();
            MemoryStream stream(rest);
            if (!process_request(stream, false, closed, [](httplib::Request&) {}))
                break;
            out += stream.written();
            rest = stream.unread();
        }
        return out;
    }

private:
    bool process_and_close_socket(socket_t socket) override
    {
        serve(socket, nullptr);
        return true;
    }

    const RequestLimits& limits() const { return m_owner.m_config.requestLimits; }

    // A download (a GET of an archive, the most frequent request) read from its gathered head
    // and answered here: the client's share, the store, the answer's head and body in `out`, the
    // log line, as the routes below do through httplib. False, with nothing done, for any other
    // request. `closes`: the connection ends after the answer.
    bool answerDirectly(const PendingRequest& request, const std::string& peer, std::string& out, bool& closes)
    {
        if (request.state() != PendingRequest::State::Ready || request.announcesBody())
            return false;
        const std::optional<PlainGet> get = readPlainGet(request.head());
        const std::size_t prefix = std::strlen(kUploadsPrefix);
        if (!get || get->path.size() <= prefix + 4 || get->path.compare(0, prefix, kUploadsPrefix) != 0 ||
            !endsWith(get->path, ".zip"))
            return false;
        NyamoriServer& owner = m_owner;
        const auto start = std::chrono::steady_clock::now();
        const bool saysClose = get->connection == "close";
        closes = saysClose || (get->http10 && get->connection != "Keep-Alive");
        const std::string& date = httpDateOf(owner.m_config.now());
        const std::string& keepAlive = m_keepAlive;

        bool admitted = false;
        {
            const double now = std::chrono::duration<double>(start.time_since_epoch()).count();
            const std::string client =
                owner.m_config.trustedProxies.empty()
                    ? peer
                    : clientAddress(peer, std::string(get->forwardedFor), owner.m_config.trustedProxies);
            const StoreWait waiting(owner.m_store->waitsOnNetwork());
            admitted = owner.m_store->admitClient(client, now);
        }
        int status = 200;
        const char* refusedFor = nullptr;
        if (!admitted) {
            // One client beyond its share is told to come back later; the connection closes.
            const std::string body = tama::TransferAnswer::codeBody(kTransferBusy);
            appendHead(out, 200, "OK", false, true, body.size(), kJsonType, date, keepAlive);
            out += body;
            closes = true;
            refusedFor = "rate limit";
        } else {
            std::optional<std::vector<unsigned char>> archive;
            bool failed = false;
            try {
                const StoreWait waiting(owner.m_store->waitsOnNetwork());
                const std::string_view id = get->path.substr(prefix, get->path.size() - prefix - 4);
                archive = owner.m_store->download(std::string(id));
            } catch (const std::exception&) {
                failed = true;
            }
            if (archive) {
                appendHead(out, 200, "OK", true, saysClose, archive->size(), "application/zip", date, keepAlive);
                out.append(reinterpret_cast<const char*>(archive->data()), archive->size());
            } else {
                status = failed ? 500 : 404;
                const std::string body =
                    tama::TransferAnswer::codeBody(failed ? kTransferServerError : kTransferNotFound);
                appendHead(out, status, failed ? "Internal Server Error" : "Not Found", false, saysClose, body.size(),
                           kJsonType, date, keepAlive);
                out += body;
                refusedFor = failed ? nullptr : "not found";
            }
        }
        // Tenths of a millisecond, rounded as "%.1f" rounds, without formatting a double.
        const long long tenths = static_cast<long long>(
            (std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() +
             50) /
            100);
        char line[96];
        std::snprintf(line, sizeof(line), "server: GET %s{path} %d %lld.%lld ms", kUploadsPrefix, status, tenths / 10,
                      tenths % 10);
        if (refusedFor != nullptr)
            owner.logRefusal(refusedFor, line);
        else if (status >= 400)
            owner.logRefusal(refusalReason(status), line);
        else
            owner.m_requests.add(line);
        return true;
    }

    // The answer to a request refused before it was routed, its connection closed after it.
    std::string refusal(const PendingRequest& request)
    {
        const std::string body = tama::TransferAnswer::codeBody(errorCodeForStatus(request.refusalStatus()));
        char head[256];
        std::snprintf(head, sizeof(head),
                      "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\nConnection: close\r\n"
                      "Date: %s\r\n\r\n",
                      request.refusalStatus(), statusText(request.refusalStatus()), kJsonType, body.size(),
                      formatHttpDate(m_owner.m_config.now()).c_str());
        char line[160];
        std::snprintf(line, sizeof(line), "server: refused a request before routing: %d, %s", request.refusalStatus(),
                      request.refusalReason());
        m_owner.logRefusal(refusalReason(request.refusalStatus()), line);
        return head + body;
    }

    // Takes what the socket has for the request without waiting; false when the client is gone.
    static bool gatherAvailable(int socket, PendingRequest& request)
    {
        char buffer[16 * 1024];
        while (request.isGathering()) {
            const ssize_t got = ::recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got > 0) {
                request.feed(buffer, static_cast<std::size_t>(got), PendingRequest::Clock::now());
                if (request.takeContinue())
                    (void)::send(socket, PendingRequest::kContinue, std::strlen(PendingRequest::kContinue),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return true;
    }

    // Answers the connection's requests on this worker while they are in whole; one still to come
    // (or coming slowly) is parked, one that is in while other work waits goes to the back of the
    // queue. Closes the connection when the client or an answer ends it, a request is refused,
    // or the server stops.
    void serve(int socket, std::unique_ptr<PendingRequest> request)
    {
        auto milliseconds = [](time_t seconds, time_t microseconds) {
            return static_cast<int>(seconds * 1000 + microseconds / 1000);
        };
        if (!request)
            request = std::make_unique<PendingRequest>(limits(), PendingRequest::Clock::now());
        // The next request on the connection, from the bytes already read of it.
        const auto next = [this](PendingRequest& done, std::string carried) {
            auto request = std::make_unique<PendingRequest>(limits(), PendingRequest::Clock::now(), std::move(carried));
            request->peer() = std::move(done.peer());
            return request;
        };
        // The answer written without httplib; its room is kept from request to request.
        thread_local std::string direct;
        direct.clear();
        while (svr_sock_ != INVALID_SOCKET) {
            if (request->isGathering()) {
                if (!gatherAvailable(socket, *request))
                    break;
                request->check(PendingRequest::Clock::now());
            }
            if (request->state() == PendingRequest::State::Refused) {
                const std::string answer = refusal(*request);
                ConnectionStream stream(socket, 0, milliseconds(write_timeout_sec_, write_timeout_usec_));
                (void)(stream.write(answer.data(), answer.size()) >= 0 && stream.flush());
                // Unread bytes at the close would reset the connection, and the client might lose
                // the answer with them: the end is sent first and what has come is discarded.
                ::shutdown(socket, SHUT_WR);
                char discarded[16 * 1024];
                for (std::size_t total = 0; total < kMostDiscarded;) {
                    const ssize_t got = ::recv(socket, discarded, sizeof(discarded), MSG_DONTWAIT);
                    if (got <= 0)
                        break;
                    total += static_cast<std::size_t>(got);
                }
                break;
            }
            if (request->isGathering()) {
                if (m_pool->park(socket, std::move(request)))
                    return;
                break;
            }
            if (direct.empty() && request->state() == PendingRequest::State::Ready) {
                // The download route reads the gathered head itself and answers in one write.
                ConnectionStream stream(socket, 0, milliseconds(write_timeout_sec_, write_timeout_usec_));
                std::string& peer = request->peer();
                if (peer.empty()) {
                    int port = 0;
                    stream.get_remote_ip_and_port(peer, port);
                }
                bool closes = false;
                if (answerDirectly(*request, peer, direct, closes)) {
                    const bool sent = stream.send(direct.data(), direct.size());
                    direct.clear();
                    // The room of a small answer is kept; a large archive's is given back.
                    if (direct.capacity() > kKeptAnswerRoom)
                        std::string().swap(direct);
                    if (!sent || closes)
                        break;
                    request = next(*request, request->takeRest().takeAll());
                    if (!request->isGathering() && request->state() != PendingRequest::State::Refused &&
                        m_pool->hasWaitingWork()) {
                        m_pool->requeue(socket, std::move(request));
                        return;
                    }
                    continue;
                }
            }
            ConnectionStream stream(socket, milliseconds(read_timeout_sec_, read_timeout_usec_),
                                    milliseconds(write_timeout_sec_, write_timeout_usec_), request->takeBytes(), limits());
            t_stream = &stream;
            t_closesConnection = false;
            bool closed = false;
            const bool answered = process_request(stream, false, closed, nullptr) && stream.flush();
            t_stream = nullptr;
            if (!answered || closed || t_closesConnection || stream.isTooSlow())
                break;
            // Bytes of the next request read already stay with it.
            request = next(*request, stream.takeUnread());
            if (!request->isGathering() && request->state() != PendingRequest::State::Refused &&
                m_pool->hasWaitingWork()) {
                m_pool->requeue(socket, std::move(request));
                return;
            }
        }
        WorkerPool::closeConnection(socket);
    }

public:
    // After the keep-alive settings, before the first request.
    void settle()
    {
        m_keepAlive =
            "timeout=" + std::to_string(keep_alive_timeout_sec_) + ", max=" + std::to_string(keep_alive_max_count_);
    }

private:
    NyamoriServer& m_owner;
    WorkerPool* m_pool = nullptr; // owned by httplib's listen loop; set before it accepts
    std::string m_keepAlive; // the Keep-Alive header's value (settle())
};

NyamoriServer::NyamoriServer(ServerConfig config)
    : m_config(std::move(config))
    , m_tokens(m_config.tokenSecret)
{
    m_config.requestLimits.maxBodyBytes = m_config.maxUploadBytes;
}

void NyamoriServer::logRefusal(const std::string& reason, const std::string& line)
{
    m_refusals.refused(reason, line, steadySeconds());
}

NyamoriServer::~NyamoriServer()
{
    stop();
}

std::string NyamoriServer::pathForLog(const std::string& path)
{
    std::string shown = path;
    if (startsWith(path, kBackupsPrefix) && path.size() > std::strlen(kBackupsPrefix))
        shown = std::string(kBackupsPrefix) + "{id}";
    else if (startsWith(path, kUploadsPrefix) && path.size() > std::strlen(kUploadsPrefix))
        shown = std::string(kUploadsPrefix) + "{path}";

    std::string out;
    for (unsigned char c : shown) {
        if (out.size() >= kMaxLoggedPath) {
            out += "...";
            break;
        }
        if (c < 0x20 || c >= 0x7f || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string NyamoriServer::clientAddress(const std::string& peer, const std::string& forwardedFor,
                                         const std::vector<std::string>& trustedProxies)
{
    const auto trusted = [&](const std::string& address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    if (forwardedFor.empty() || !trusted(peer))
        return peer;
    // Each proxy appends the address it was reached from: the client is the last address that
    // is not one of ours, read from the right (what the client wrote itself is on the left).
    std::string client = peer;
    std::size_t end = forwardedFor.size();
    while (end > 0) {
        const std::size_t comma = forwardedFor.rfind(',', end - 1);
        const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
        std::string address = forwardedFor.substr(begin, end - begin);
        const std::size_t first = address.find_first_not_of(" \t");
        const std::size_t last = address.find_last_not_of(" \t");
        address = first == std::string::npos ? std::string() : address.substr(first, last - first + 1);
        if (address.empty())
            break;
        client = address;
        if (!trusted(address))
            break;
        if (comma == std::string::npos)
            break;
        end = comma;
    }
    return client;
}

std::string NyamoriServer::clientAddress(const httplib::Request& request) const
{
    if (m_config.trustedProxies.empty())
        return request.remote_addr;
    return clientAddress(request.remote_addr, request.get_header_value("X-Forwarded-For"), m_config.trustedProxies);
}

bool NyamoriServer::isRunning() const
{
    return m_http && m_http->is_running();
}

bool NyamoriServer::prepare()
{
    if (m_http)
        return true;
    if (m_config.tokenSecret.empty())
        engine::log("server: no token secret is set; every transfer request will be refused");
    if (!DataDirectory::prepare(m_config.dataDirectory, m_config.now()))
        return false;
    m_store = TransferStore::create(m_config);
    if (!m_store->open())
        return false;
    m_news = std::make_unique<NewsFeed>(DataDirectory::newsFile(m_config.dataDirectory), m_config.newsTextKey);
    m_pages = std::make_unique<PageFiles>(DataDirectory::pagesDirectory(m_config.dataDirectory));

    m_http = std::make_unique<Listener>(*this);
    m_http->set_payload_max_length(static_cast<std::size_t>(m_config.maxUploadBytes));
    const std::size_t threads = std::max<std::size_t>(1, m_config.workerThreads);
    m_http->new_task_queue = [this, threads] { return m_http->makeWorkerPool(threads); };
    // A large answer goes out in several sends; with Nagle's algorithm the last piece waited for
    // the client to acknowledge the one before, which clients delay by up to 40 ms.
    m_http->set_tcp_nodelay(true);
    // Clients keep their connection for as many requests as they like (httplib's default told
    // them to reconnect every five).
    m_http->set_keep_alive_max_count(kKeepAliveRequests);
    m_http->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        m_listenSocket = socket;
    });
    installRoutes();
    m_http->settle();
    return true;
}

std::string NyamoriServer::answerRequest(const std::string& requestBytes)
{
    return m_http ? m_http->answer(requestBytes) : std::string();
}

bool NyamoriServer::start()
{
    if (m_http && (m_port != 0 || isRunning()))
        return isRunning();
    if (!prepare())
        return false;

    if (m_config.port == 0) {
        m_port = m_http->bind_to_any_port(m_config.bindAddress);
    } else {
        m_port = m_http->bind_to_port(m_config.bindAddress, m_config.port) ? m_config.port : -1;
    }
    if (m_port <= 0) {
        engine::log("server: cannot listen on %s port %d", m_config.bindAddress.c_str(), m_config.port);
        m_port = 0;
        return false;
    }
    // Listening again on a listening socket only changes its backlog.
    if (m_listenSocket < 0 || ::listen(m_listenSocket, kListenBacklog) != 0)
        engine::log("server: keeping httplib's short backlog of connections waiting to be accepted");
    m_thread = std::thread([this] {
        if (!m_http->listen_after_bind())
            m_listenFailed = true;
    });
    // httplib has no readiness signal of its own: it reports running once it accepts.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!m_http->is_running() && !m_listenFailed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!m_http->is_running()) {
        engine::log("server: the listener on %s port %d did not start", m_config.bindAddress.c_str(), m_port);
        stop();
        return false;
    }
    engine::log("server: answering on http://%s:%d with data in %s", m_config.bindAddress.c_str(), m_port,
                m_config.dataDirectory.c_str());
    return true;
}

void NyamoriServer::stop()
{
    if (m_http)
        m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_requests.stop();
    // What the last second refused is summed up before the server goes.
    m_refusals.flush(std::numeric_limits<double>::infinity());
}

bool NyamoriServer::hasValidToken(const httplib::Request& request, httplib::Response& response) const
{
    if (m_tokens.isValid(request.get_header_value("Token")))
        return true;
    answerCode(response, 401, kTransferUnauthorized);
    return false;
}

void NyamoriServer::installRoutes()
{
    httplib::Server& http = *m_http;

    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        t_requestStart = std::chrono::steady_clock::now();
        t_refusedFor = nullptr;
        // One client beyond its share of transfer requests is told to come back later, before
        // anything (an upload's body included) is read; the connection closes with the answer.
        if (request.path.rfind("/app-dm/", 0) == 0) {
            const double now = std::chrono::duration<double>(t_requestStart.time_since_epoch()).count();
            const StoreWait waiting(m_store->waitsOnNetwork());
            if (!m_store->admitClient(clientAddress(request), now)) {
                t_refusedFor = "rate limit";
                answerCode(response, 200, kTransferBusy);
                response.set_header("Connection", "close");
                t_closesConnection = true;
                addDate(response, m_config.now());
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_post_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        addDate(response, m_config.now());
        if (response.get_header_value("Connection") == "close")
            t_closesConnection = true;
    });
    // Answers httplib makes itself (unknown address, body too large, bad request) get the same
    // JSON shape as ours.
    http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request&,
                                                                       httplib::Response& response) {
        addDate(response, m_config.now());
        if (t_stream != nullptr && t_stream->isTooSlow()) {
            // The body stopped coming at the minimum rate: whatever reading it made of that.
            answerCode(response, 408, kTransferBadRequest);
            response.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        answerCode(response, response.status, errorCodeForStatus(response.status));
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answerCode(response, 500, kTransferServerError);
    });
    http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        char duration[32] = "-";
        if (t_requestStart != std::chrono::steady_clock::time_point {}) {
            const auto elapsed = std::chrono::steady_clock::now() - t_requestStart;
            std::snprintf(duration, sizeof(duration), "%.1f ms",
                          std::chrono::duration<double, std::milli>(elapsed).count());
        }
        t_requestStart = {};
        const std::string line = "server: " + pathForLog(request.method) + " " + pathForLog(request.path) + " " +
                                 std::to_string(response.status) + " " + duration;
        const char* refusedFor = t_refusedFor;
        t_refusedFor = nullptr;
        if (refusedFor != nullptr)
            logRefusal(refusedFor, line);
        else if (response.status >= 400)
            logRefusal(refusalReason(response.status), line);
        else
            m_requests.add(line);
    });

    // Routes are tried in order, and downloads are the most frequent request.
    // The game's downloader sends no token: the unguessable path is what grants the download,
    // and the archive is useless without the key.
    http.Get(R"(/app-dm/uploads/(.+)\.zip)", [this](const httplib::Request& request, httplib::Response& response) {
        std::optional<std::vector<unsigned char>> archive;
        {
            const StoreWait waiting(m_store->waitsOnNetwork());
            archive = m_store->download(request.matches[1].str());
        }
        if (!archive) {
            answerCode(response, 404, kTransferNotFound);
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(std::string(archive->begin(), archive->end()), "application/zip");
    });

    http.Get("/api/nyamori/news.data", [this](const httplib::Request&, httplib::Response& response) {
        // The query only defeats caches on the way; nothing here reads it.
        response.set_header("Cache-Control", "no-store");
        response.set_content(m_news->body(), "text/plain; charset=utf-8");
    });

    http.Get(R"(/(nyamori|pomeri)/([^/]+)/([^/]+))", [this](const httplib::Request& request,
                                                             httplib::Response& response) {
        const auto page = m_pages->find(request.matches[2].str(), request.matches[3].str());
        if (!page) {
            answerCode(response, 404, kTransferNotFound);
            return;
        }
        response.set_content(page->content, page->contentType.c_str());
    });

    // The body is read here rather than by httplib, which would take a body sent without a
    // Content-Type of its own (an HTTP client then labels it form data) for form fields and refuse
    // it beyond a few kilobytes. Whatever the label, the body is the archive.
    http.Post("/app-dm/backups/?", [this](const httplib::Request& request, httplib::Response& response,
                                           const httplib::ContentReader& reader) {
        if (!hasValidToken(request, response)) {
            // The unread body would be taken for the next request on this connection.
            response.set_header("Connection", "close");
            return;
        }
        std::string body;
        const int read = readUploadBody(request, response, reader, m_config.maxUploadBytes, body);
        if (read != kTransferOk) {
            response.set_header("Connection", "close");
            answerCode(response, read == kTransferTooLarge ? 413 : 400, read);
            return;
        }
        TransferStore::UploadAnswer answer;
        {
            // Sealing is long, and may wait its turn and for the disk.
            const StoreWait waiting(true);
            answer = m_store->upload(body);
        }
        if (answer.errorCode != kTransferOk) {
            answerCode(response, statusForUpload(answer.errorCode), answer.errorCode);
            return;
        }
        answerJson(response, 200, tama::TransferAnswer::uploadBody(answer.id, answer.key));
    });

    http.Get(R"(/app-dm/backups/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        if (!hasValidToken(request, response))
            return;
        TransferStore::LookUpAnswer answer;
        {
            const StoreWait waiting(m_store->waitsOnNetwork());
            answer = m_store->lookUp(request.matches[1].str());
        }
        if (answer.errorCode != kTransferOk) {
            answerCode(response, 200, answer.errorCode);
            return;
        }
        answerJson(response, 200, tama::TransferAnswer::lookUpBody(answer.path));
    });

    http.Delete(R"(/app-dm/backups/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        if (!hasValidToken(request, response))
            return;
        int answer = kTransferServerError;
        {
            // A change waits for the writer's lock (or the database).
            const StoreWait waiting(true);
            answer = m_store->remove(request.matches[1].str());
        }
        answerCode(response, 200, answer);
    });
}

} // namespace server
