#pragma once

#include <ctime>
#include <string>

namespace tama {

// Reading and writing the few date-time texts the game meets (the HTTP `Date` header, the news
// event window) without the C library's locale or time zone: names are the English ones
// whatever the machine's settings, and UTC conversion is our own arithmetic. Pure functions,
// any thread.
class TimeText {
public:
    // Reads text against a strptime-style format holding only %a (weekday name, full or
    // abbreviated, any case), %b (month name, likewise), %d, %m, %Y, %H, %M, %S (numbers of at
    // most 2 digits, 4 for the year, in their ranges, seconds up to 61), whitespace (any run of
    // whitespace in the text, also none) and literal characters (matched exactly). Numbers may
    // be preceded by whitespace. Text left over after the format is allowed, as with strptime.
    // Fills the fields the format names (tm_year from 1900, tm_mon from 0); others are left as
    // they were. False when the text does not match or the format holds another directive.
    [[nodiscard]] static bool parse(const std::string& text, const char* format, std::tm& out);

    // Seconds since 1970-01-01T00:00:00Z of a UTC broken-down time under the proleptic
    // Gregorian calendar. A month outside 0-11 rolls into the year first; day, hour, minute and
    // second are used as they are (a day 0 is the last day of the month before). tm_wday,
    // tm_yday and tm_isdst play no part.
    static long timegm(const std::tm& utc);

    // "YYYYMMDD" ("%.4d%.2d%.2d" of year, month 1-12 and day): eight digits for every year the
    // parser reads (0 to 9999).
    static std::string dateString(const std::tm& time);
};

} // namespace tama
