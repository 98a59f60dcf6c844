/*
 * Sends HTTP requests on the network thread and answers them on the main thread. HttpClient::send
 * files the request under a fresh id in m_pending and gives an HttpTransfer, with its own copy of
 * the address and body, to the NetWorker. When curl is done, finish() packs status, header and
 * body into a Result and posts it; complete() then looks the id up, builds the HttpResponse and
 * calls the request's callback. Only the id and the Result cross back, so the request object stays
 * with the main thread.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "net/CurlSupport.h"
#include "net/NetWorker.h"

#include <string>
#include <vector>

namespace engine {

namespace {

// A header block larger than this is not an answer we can use.
constexpr std::size_t kMaxHeaderBytes = 1024u * 1024u;

const char* methodName(HttpRequest::Type type)
{
    switch (type) {
    case HttpRequest::Type::Get:
        return "GET";
    case HttpRequest::Type::Post:
        return "POST";
    case HttpRequest::Type::Put:
        return "PUT";
    case HttpRequest::Type::Delete:
        return "DELETE";
    }
    // Reached only by a value outside the enum, which configure() turns into an error.
    return nullptr;
}

} // namespace

// What the network thread hands back for one request. The defaults describe a request that never
// got a response, so a failed start fills in only the error.
struct HttpClient::Result {
    bool succeed = false;
    long responseCode = -1;
    std::string header;
    std::vector<char> data;
    std::string error;
};

// The network thread's half of one request: a copy of what to send and the buffers it fills.
class HttpTransfer final : public NetTransfer {
public:
    HttpTransfer(std::uint64_t id, const HttpRequest& request, std::size_t maxBodyBytes)
        : m_id(id), m_url(request.getUrl()), m_body(request.getRequestData()), m_maxBodyBytes(maxBodyBytes)
    {
    }
    ~HttpTransfer() override
    {
        if (m_easy)
            curl_easy_cleanup(m_easy);
        // Freed after the handle, because curl does not copy the list given to CURLOPT_HTTPHEADER.
        if (m_headerList)
            curl_slist_free_all(m_headerList);
    }

    // Empty on success, else why the request cannot be sent.
    std::string configure(const HttpRequest& request, const HttpClient& client)
    {
        if (std::string reason = curl_support::checkHttpUrl(m_url); !reason.empty())
            return reason;
        const char* method = methodName(request.getRequestType());
        if (!method)
            return "unknown request method";
        for (const std::string& line : request.getHeaders()) {
            // A line break inside a line would end that header and turn the rest into another one.
            if (line.find_first_of("\r\n") != std::string::npos)
                return "header line with a line break";
        }

        curl_support::ensureGlobalInit();
        m_easy = curl_easy_init();
        if (!m_easy)
            return "out of memory";
        curl_support::applyCommonOptions(m_easy);
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_curlError);
        // Redirects are not followed: a 302 comes back as a failure with "HTTP status 302", its
        // Location line still in the header text.
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(client.getConnectTimeout().count()));
        // Covers the whole request, connecting included, so a slow but steady response is cut off
        // too.
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(client.getRequestTimeout().count()));
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);

        for (const std::string& line : request.getHeaders())
            appendHeader(line.c_str());
        // curl would otherwise hold a large body back for a second waiting for "100 Continue".
        appendHeader("Expect:");
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);

        switch (request.getRequestType()) {
        case HttpRequest::Type::Get:
            // A body set on a GET request is not sent.
            curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::Post:
            setBody();
            break;
        case HttpRequest::Type::Put:
        case HttpRequest::Type::Delete:
            // Changes only the method word; setBody() supplies the content. PUT sends a body even
            // when it is empty, so the server sees a length of 0, while DELETE does so only when
            // there is data.
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, method);
            if (!m_body.empty() || request.getRequestType() == HttpRequest::Type::Put)
                setBody();
            break;
        }
        return {};
    }

    CURL* getHandle() override { return m_easy; }

    void finish(CURLcode result, bool abandoned) override
    {
        // Nothing is posted, so the request stays in m_pending until shutdown() releases it.
        if (abandoned)
            return;
        auto outcome = std::make_shared<HttpClient::Result>();
        outcome->responseCode = m_easy ? curl_support::responseCodeOf(m_easy) : -1;
        // Header and body are passed on for failures as well, so a caller can read the text that
        // came with a 404.
        outcome->header = std::move(m_header);
        outcome->data = std::move(m_data);
        // The size flags come before the curl result, since the callbacks that set them make curl
        // fail with a general write error.
        if (m_bodyTooLarge) {
            outcome->error = "response body larger than " + std::to_string(m_maxBodyBytes) + " bytes";
        } else if (m_headerTooLarge) {
            outcome->error = "response header larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
        } else if (result != CURLE_OK) {
            outcome->error = m_curlError[0] ? m_curlError : curl_easy_strerror(result);
        } else if (outcome->responseCode < 200 || outcome->responseCode > 299) {
            outcome->error = "HTTP status " + std::to_string(outcome->responseCode);
        } else {
            outcome->succeed = true;
        }
        post(m_id, std::move(outcome));
    }

    // Static so that send() can report a request that never became a running transfer in the same
    // way.
    static void post(std::uint64_t id, std::shared_ptr<HttpClient::Result> outcome)
    {
        Director::getInstance().runOnMainThread(
            [id, outcome = std::move(outcome)] { HttpClient::getInstance().complete(id, *outcome); });
    }

private:
    void appendHeader(const char* line)
    {
        // On failure curl returns null and leaves the old list intact; keeping the old pointer
        // lets the destructor still free it.
        curl_slist* grown = curl_slist_append(m_headerList, line);
        if (grown)
            m_headerList = grown;
    }

    void setBody()
    {
        // The explicit length lets the body contain zero bytes. curl does not copy the data set
        // below, so m_body must stay unchanged until the transfer ends.
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
        // An empty vector's data() may be null, which curl would read as "use READFUNCTION".
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.empty() ? "" : m_body.data());
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* self = static_cast<HttpTransfer*>(user);
        std::size_t bytes = size * count;
        // The stored size never passes the limit, so the subtraction cannot wrap. With a limit of
        // 1000 and 990 bytes held, a block of 11 is refused whole and the 990 stay in m_data.
        if (bytes > self->m_maxBodyBytes - self->m_data.size()) {
            self->m_bodyTooLarge = true;
            return 0; // anything but `bytes` aborts the transfer
        }
        self->m_data.insert(self->m_data.end(), data, data + bytes);
        return bytes;
    }

    // curl calls this once per header line, status line and closing blank line included, so
    // m_header collects the raw text.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* self = static_cast<HttpTransfer*>(user);
        std::size_t bytes = size * count;
        if (bytes > kMaxHeaderBytes - self->m_header.size()) {
            self->m_headerTooLarge = true;
            return 0;
        }
        self->m_header.append(data, bytes);
        return bytes;
    }

    std::uint64_t m_id;
    std::string m_url;
    std::vector<char> m_body;
    std::size_t m_maxBodyBytes;
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    char m_curlError[CURL_ERROR_SIZE] = {};
    std::string m_header;
    std::vector<char> m_data;
    bool m_bodyTooLarge = false;
    bool m_headerTooLarge = false;
};

HttpClient& HttpClient::getInstance()
{
    // Never destroyed, like the director: queued completions may still name it at exit.
    static HttpClient* instance = new HttpClient();
    return *instance;
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout)
{
    // Zero is refused as well, because curl takes it as its own default connect time-out and not
    // as an immediate one.
    if (timeout.count() <= 0) {
        log("HttpClient: connect time-out of %lld ms ignored; it stays %lld ms",
            static_cast<long long>(timeout.count()), static_cast<long long>(m_connectTimeout.count()));
        return;
    }
    m_connectTimeout = timeout;
}

void HttpClient::setRequestTimeout(std::chrono::milliseconds timeout)
{
    // For the request time-out curl reads 0 as no limit at all, so it must not get through.
    if (timeout.count() <= 0) {
        log("HttpClient: request time-out of %lld ms ignored; it stays %lld ms",
            static_cast<long long>(timeout.count()), static_cast<long long>(m_requestTimeout.count()));
        return;
    }
    m_requestTimeout = timeout;
}

void HttpClient::send(HttpRequest* request)
{
    if (!request) {
        log("HttpClient: send without a request; ignored");
        return;
    }
    std::uint64_t id = m_nextId++;
    // The reference keeps the request alive until complete() or shutdown(). The key is an id and
    // not the pointer, so one request can be sent twice and have both answers told apart.
    m_pending.emplace(id, RefPtr<HttpRequest>(request));

    auto transfer = std::make_unique<HttpTransfer>(id, *request, m_maxResponseBytes);
    if (std::string reason = transfer->configure(*request, *this); !reason.empty()) {
        // Reported through the completion like any failure, so callers have one path.
        log("HttpClient: %s request to \"%s\" not sent: %s", methodName(request->getRequestType()) ? methodName(request->getRequestType()) : "?",
            request->getUrl().c_str(), reason.c_str());
        auto outcome = std::make_shared<Result>();
        outcome->error = std::move(reason);
        HttpTransfer::post(id, std::move(outcome));
        return;
    }
    NetWorker::getInstance().submit(std::move(transfer));
}

void HttpClient::complete(std::uint64_t id, const Result& result)
{
    auto found = m_pending.find(id);
    if (found == m_pending.end())
        return; // dropped by shutdown()
    // Taken out of the map before the callback, which may call send() and change the map; the
    // local reference keeps the request alive until the end.
    RefPtr<HttpRequest> request = std::move(found->second);
    m_pending.erase(found);

    // The request is still finished when its listener is gone; there is just nobody to tell.
    if (!request->isListenerAlive() || !request->getResponseCallback())
        return;
    RefPtr<HttpResponse> response = HttpResponse::create(request);
    response->setSucceeded(result.succeed);
    response->setResponseCode(result.responseCode);
    response->setResponseHeader(result.header);
    response->setResponseData(result.data);
    response->setErrorText(result.error);
    // A copy: the callback may reset the request's callback or send the request again.
    HttpRequest::ResponseCallback callback = request->getResponseCallback();
    callback(this, response.get());
}

bool HttpClient::waitForTransfers(std::chrono::milliseconds timeout)
{
    // The worker is shared with Downloader, so its downloads count as well. This concerns the
    // network side; callbacks come from the tasks that finish() posts to the main thread.
    return NetWorker::getInstance().waitUntilIdle(timeout);
}

void HttpClient::setBeforeTransferHook(std::function<void()> hook)
{
    NetWorker::getInstance().setSubmitHook(std::move(hook));
}

void HttpClient::shutdown()
{
    // Ends the shared worker, which Downloader submits to as well. It goes first, and results
    // already posted then find no entry in complete() and are dropped.
    NetWorker::getInstance().shutdown();
    // Moved to a local so that m_pending is already empty when the requests are released at the
    // end of the function.
    auto pending = std::move(m_pending);
    m_pending.clear();
}

} // namespace engine
