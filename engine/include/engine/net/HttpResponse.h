#pragma once

#include "engine/core/Ref.h"
#include "engine/net/HttpRequest.h"

#include <string>
#include <vector>

namespace engine {

// The outcome of one HttpRequest, made by HttpClient on the main thread and handed to the
// request's callback. Main thread only.
class HttpResponse : public Ref {
public:
    // Autoreleased; keeps the request alive.
    static HttpResponse* create(HttpRequest* request);
    HttpResponse() = default;
    bool init(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return m_request.get(); }

    // True when a complete response arrived with a 2xx status within the limits.
    bool isSucceeded() const { return m_succeed; }
    // The HTTP status of the response, or -1 when none arrived (refused, unresolved, timed out
    // before the status line, refused before sending: bad URL or header).
    long getResponseCode() const { return m_responseCode; }
    // The response's header block as received, status line and CR LF line ends included.
    const std::string& getResponseHeader() const { return m_responseHeader; }
    // Body bytes as received (also for non-2xx statuses; cut off on a transfer failure).
    const std::vector<char>& getResponseData() const { return m_responseData; }
    std::string getResponseDataString() const { return {m_responseData.begin(), m_responseData.end()}; }
    // Why the request failed; empty on success.
    const std::string& getErrorText() const { return m_errorText; }

    void setSucceeded(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseHeader(std::string header) { m_responseHeader = std::move(header); }
    void setResponseData(std::vector<char> data) { m_responseData = std::move(data); }
    void setErrorText(std::string error) { m_errorText = std::move(error); }

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_responseCode = -1;
    std::string m_responseHeader;
    std::vector<char> m_responseData;
    std::string m_errorText;
};

} // namespace engine
