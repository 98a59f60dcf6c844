#pragma once

#include <curl/curl.h>

#include <string>

namespace engine::curl_support {

// curl_global_init, once per process, before the first easy handle. Any thread.
void ensureGlobalInit();

// Empty when url is an absolute http or https address; otherwise the reason it is refused
// (other schemes, relative or malformed addresses). Any thread.
std::string checkHttpUrl(const std::string& url);

// Options every transfer of ours shares: http and https only (redirects too), TLS peer and host
// verification, no signals (we run on a worker thread), our user agent.
void applyCommonOptions(CURL* easy);

// The HTTP status curl saw, or -1 when no response arrived (no connection, or a time-out before
// the status line).
long responseCodeOf(CURL* easy);

} // namespace engine::curl_support
