/*
 * Converts between date texts and broken-down times by hand. parse() walks the format and the text
 * side by side, with readName() and readNumber() moving the text pointer past what they accept.
 * timegm() turns the fields into seconds by counting days, and dateString() prints them. parse()
 * checks each field only by itself, so 30 February is accepted, and timegm() then counts on into
 * March: in 2023 it becomes 2 March.
 */
#include "data/TimeText.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace tama {

namespace {

// The order matters: an index in this table is stored as tm_wday, and one in the month table as
// tm_mon.
constexpr std::array<const char*, 7> kWeekdays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                                  "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads an unsigned number of at most maxDigits digits within [low, high], stopping early when
// one more digit would pass high (as strptime does, so "2017" reads as one year).
bool readNumber(const char*& p, int low, int high, int maxDigits, int& value)
{
    while (isSpace(*p))
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    int digits = 0;
    // With high 31, "45" reads as 4 and leaves the 5 for the rest of the format, while "32" takes
    // both digits and then fails the range check.
    do {
        value = value * 10 + (*p++ - '0');
        ++digits;
    } while (digits < maxDigits && value * 10 <= high && *p >= '0' && *p <= '9');
    return value >= low && value <= high;
}

// The full name or its first three letters, any case; the full name is tried first.
template <std::size_t N>
bool readName(const char*& p, const std::array<const char*, N>& names, int& index)
{
    // If the three-letter form came first, "Monday" would match as "Mon" and leave "day" to spoil
    // the next part of the format.
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t length = std::strlen(names[i]);
        if (::strncasecmp(p, names[i], length) == 0) {
            p += length;
            index = static_cast<int>(i);
            return true;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (::strncasecmp(p, names[i], 3) == 0) {
            p += 3;
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool isLeapYear(long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 0001-01-01 to the first day of the year.
long daysBeforeYear(long year)
{
    // Counts the completed years, with a leap day for each fourth, less the hundredths, plus the
    // four-hundredths. For 1970, y is 1969: 718685 + 492 - 19 + 4 = 719162, the epoch constant
    // used in timegm().
    const long y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

} // namespace

bool TimeText::parse(const std::string& text, const char* format, std::tm& out)
{
    const char* p = text.c_str();
    // Fields are collected in a copy, so a mismatch halfway leaves out untouched.
    std::tm result = out;
    for (const char* f = format; *f != '\0'; ++f) {
        if (isSpace(*f)) {
            while (isSpace(*p))
                ++p;
            continue;
        }
        if (*f != '%') {
            // Also catches a text that ends too soon, since its terminating zero differs from any
            // literal.
            if (*p != *f)
                return false;
            ++p;
            continue;
        }
        // A lone '%' at the end of the format lands on the terminator and takes the default case,
        // which returns before the loop could step beyond it.
        ++f;
        int value = 0;
        switch (*f) {
        case 'a':
            if (!readName(p, kWeekdays, value))
                return false;
            result.tm_wday = value;
            break;
        case 'b':
            if (!readName(p, kMonths, value))
                return false;
            result.tm_mon = value;
            break;
        case 'd':
            if (!readNumber(p, 1, 31, 2, value))
                return false;
            result.tm_mday = value;
            break;
        case 'm':
            if (!readNumber(p, 1, 12, 2, value))
                return false;
            result.tm_mon = value - 1;
            break;
        case 'Y':
            if (!readNumber(p, 0, 9999, 4, value))
                return false;
            result.tm_year = value - 1900;
            break;
        case 'H':
            if (!readNumber(p, 0, 23, 2, value))
                return false;
            result.tm_hour = value;
            break;
        case 'M':
            if (!readNumber(p, 0, 59, 2, value))
                return false;
            result.tm_min = value;
            break;
        case 'S':
            // 60 and 61 are stored as read; timegm() simply carries them into the next minute.
            if (!readNumber(p, 0, 61, 2, value))
                return false;
            result.tm_sec = value;
            break;
        default:
            return false;
        }
    }
    out = result;
    return true;
}

long TimeText::timegm(const std::tm& utc)
{
    long year = 1900L + utc.tm_year;
    long month = utc.tm_mon;
    // Month 14 of 2023 becomes month 2 (March) of 2024. For negative months the division rounds up
    // to whole years: -1 goes back one year to month 11, -12 one year to month 0, -13 two years to
    // month 11.
    if (month > 11) {
        year += month / 12;
        month %= 12;
    } else if (month < 0) {
        const long yearsBack = (11 - month) / 12;
        year -= yearsBack;
        month += 12 * yearsBack;
    }
    static constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long days = daysBeforeYear(year) + kDaysBeforeMonth[static_cast<std::size_t>(month)];
    // The table is for a common year, so the leap day is added only from March on.
    if (month > 1 && isLeapYear(year))
        ++days;
    days += utc.tm_mday - 1;
    // Days from 0001-01-01 to 1970-01-01.
    constexpr long kDaysToEpoch = 719162;
    days -= kDaysToEpoch;
    // Nothing is range-checked here: an hour of -1 falls on the day before, and times before 1970
    // come out negative.
    return ((days * 24 + utc.tm_hour) * 60 + utc.tm_min) * 60 + utc.tm_sec;
}

std::string TimeText::dateString(const std::tm& time)
{
    char buffer[32];
    // A tm_year of 117, tm_mon of 4 and tm_mday of 9 give "20170509"; the padding zeros keep the
    // texts the same length.
    std::snprintf(buffer, sizeof buffer, "%.4d%.2d%.2d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    return buffer;
}

} // namespace tama
