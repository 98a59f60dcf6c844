#include "SampleDates.h"

#include <cctype>
#include <ctime>

namespace server {

namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";
// Far enough for any sample; keeps the day arithmetic well inside the calendar.
constexpr long kMaxOffsetDays = 3660;

// "+N FORMAT" or "-N FORMAT" written for the day `days` after the one of `now`; false when the
// mark does not read so.
bool writeMark(std::string_view mark, std::int64_t now, std::string& out)
{
    if (mark.size() < 3 || (mark[0] != '+' && mark[0] != '-'))
        return false;
    std::size_t at = 1;
    long days = 0;
    while (at < mark.size() && std::isdigit(static_cast<unsigned char>(mark[at]))) {
        days = days * 10 + (mark[at] - '0');
        if (days > kMaxOffsetDays)
            return false;
        ++at;
    }
    if (at == 1 || at >= mark.size() || mark[at] != ' ')
        return false;
    const std::string format(mark.substr(at + 1));
    if (format.empty())
        return false;
    if (mark[0] == '-')
        days = -days;

    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm day{};
    if (!localtime_r(&seconds, &day))
        return false;
    // Noon keeps a day that a clock change shortens or lengthens on its own date.
    day.tm_mday += static_cast<int>(days);
    day.tm_hour = 12;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    if (std::mktime(&day) == static_cast<std::time_t>(-1))
        return false;
    char written[128];
    const std::size_t length = std::strftime(written, sizeof written, format.c_str(), &day);
    if (length == 0)
        return false;
    out.append(written, length);
    return true;
}

} // namespace

std::string SampleDates::fill(std::string_view text, std::int64_t now)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find(kOpen, from);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find(kClose, open + kOpen.size());
        if (close == std::string_view::npos)
            break;
        out.append(text.substr(from, open - from));
        const std::string_view mark = text.substr(open + kOpen.size(), close - open - kOpen.size());
        if (!writeMark(mark, now, out))
            out.append(text.substr(open, close + kClose.size() - open));
        from = close + kClose.size();
    }
    out.append(text.substr(from));
    return out;
}

} // namespace server
