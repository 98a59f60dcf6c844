/*
 * Turns seconds since 1970 into the date form used in HTTP headers, always in GMT: 0 gives "Thu,
 * 01 Jan 1970 00:00:00 GMT".
 */
#include "HttpDate.h"

#include <cstdio>
#include <ctime>

namespace server {

std::string formatHttpDate(std::int64_t secondsSinceEpoch)
{
    // Names are spelled out here because strftime's %a and %b follow the process's locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc {};
    // Fails when the year does not fit the structure; the caller then gets an empty string. Unlike
    // gmtime, this shares no static buffer between threads.
    if (::gmtime_r(&time, &utc) == nullptr)
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday % 7],
                  utc.tm_mday, kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return buffer;
}

} // namespace server
