#pragma once

#include <cstdint>
#include <string>

namespace server {

// The IMF-fixdate of RFC 7231 for a time in seconds since 1970-01-01T00:00:00Z, always in GMT and
// with English day and month names whatever the locale: "Wed, 23 Dec 2026 04:07:27 GMT".
// Any thread.
std::string formatHttpDate(std::int64_t secondsSinceEpoch);

} // namespace server
