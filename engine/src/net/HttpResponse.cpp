/*
 * Creates a response tied to the request given to create(), which init() stores unchecked.
 */
#include "engine/net/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request)
{
    return createObject<HttpResponse>(request);
}

bool HttpResponse::init(HttpRequest* request)
{
    m_request = request;
    return true;
}

} // namespace engine
