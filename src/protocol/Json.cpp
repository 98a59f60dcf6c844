#include "protocol/Json.h"

#include <climits>
#include <cmath>
#include <exception>

namespace tama {

bool isJsonNumber(const picojson::value& value)
{
    return value.is<double>();
}

int jsonToInt(const picojson::value& value)
{
    if (value.is<std::int64_t>()) {
        const std::int64_t n = value.get<std::int64_t>();
        if (n > INT_MAX)
            return INT_MAX;
        if (n < INT_MIN)
            return INT_MIN;
        return static_cast<int>(n);
    }
    if (value.is<double>()) {
        const double d = value.get<double>();
        if (std::isnan(d))
            return 0;
        if (d >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (d <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(d); // truncation toward zero drops the fraction
    }
    return 0;
}

bool parseJson(const std::string& text, picojson::value& out, std::size_t* end, std::string* error)
{
    std::string problem;
    out = picojson::value();
    auto stop = text.begin();
    try {
        stop = picojson::parse(out, text.begin(), text.end(), &problem);
    } catch (const std::exception&) {
        // picojson throws (with an empty message) instead of reporting a number beyond a double
        // ("1e400"), which is as much a damaged text as a syntax error.
        problem = "a number beyond the range of a double";
    }
    if (!problem.empty()) {
        out = picojson::value();
        if (error)
            *error = std::move(problem);
        return false;
    }
    if (end)
        *end = static_cast<std::size_t>(stop - text.begin());
    return true;
}

} // namespace tama
