/*
 * Keeps a request's response callback, with or without a guard to watch; each setter replaces the
 * callback and the guard state together.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create()
{
    return createObject<HttpRequest>();
}

void HttpRequest::setResponseCallback(ResponseCallback callback)
{
    m_callback = std::move(callback);
    m_guard.reset();
    m_hasGuard = false;
}

void HttpRequest::setResponseCallback(ResponseCallback callback, const CallbackGuard& guard)
{
    m_callback = std::move(callback);
    m_guard = guard.watch();
    m_hasGuard = true;
}

} // namespace engine
