#pragma once

#include "engine/core/Ref.h"
#include "engine/net/CallbackGuard.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request for HttpClient::send: method, URL, header lines, body bytes, a text tag
// for the caller's own use, and the completion callback. The client keeps the request alive
// until its completion has run or been dropped; the network thread works on a copy of its
// fields and never touches the object, so it may be changed (and sent again) after send().
// Main thread only.
class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Put, Delete };

    // Called on the main thread with the client and the response (both valid for the call).
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Autoreleased, GET with no URL.
    static HttpRequest* create();
    HttpRequest() = default;
    bool init() { return true; }

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(std::string url) { m_url = std::move(url); }
    const std::string& getUrl() const { return m_url; }

    // Whole header lines as sent, "Name: value" (a line "Name:" removes a header curl would add).
    // A line holding a carriage return or line feed makes the request fail.
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return m_headers; }

    // Body bytes, sent with POST and PUT (and DELETE when not empty); GET sends none.
    void setRequestData(const char* data, std::size_t size) { m_data.assign(data, data + size); }
    void setRequestData(std::vector<char> data) { m_data = std::move(data); }
    const std::vector<char>& getRequestData() const { return m_data; }

    void setTag(std::string tag) { m_tag = std::move(tag); }
    const std::string& getTag() const { return m_tag; }

    // Without a guard the callback always runs: what it captures must keep itself alive (for
    // example a RefPtr to the listening node). With a guard it runs only while the guard lives
    // and has not been revoked since this call; see CallbackGuard.
    void setResponseCallback(ResponseCallback callback);
    void setResponseCallback(ResponseCallback callback, const CallbackGuard& guard);
    const ResponseCallback& getResponseCallback() const { return m_callback; }
    // False when a guard was bound and has gone since.
    bool isListenerAlive() const { return !m_hasGuard || !m_guard.expired(); }

private:
    Type m_type = Type::Get;
    std::string m_url;
    std::vector<std::string> m_headers;
    std::vector<char> m_data;
    std::string m_tag;
    ResponseCallback m_callback;
    CallbackGuard::Watch m_guard;
    bool m_hasGuard = false;
};

} // namespace engine
