#include "data/Json.h"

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

bool parseJson(const std::string& text, picojson::value& out)
{
    std::string error;
    out = picojson::value();
    try {
        picojson::parse(out, text.begin(), text.end(), &error);
    } catch (const std::exception&) {
        // picojson throws (with an empty message) instead of reporting a number beyond a double
        // ("1e400"), which is as much a damaged text as a syntax error.
        error = "a number beyond the range of a double";
    }
    if (!error.empty()) {
        out = picojson::value();
        return false;
    }
    return true;
}

} // namespace tama
