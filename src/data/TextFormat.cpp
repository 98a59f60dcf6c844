/*
 * Expands a pattern in one pass from left to right, appending arguments straight to the result so
 * that a '%' inside one is not scanned again.
 */
#include "data/TextFormat.h"

#include <vector>

namespace tama {

std::string fillText(std::string_view pattern, std::initializer_list<TextArg> args)
{
    const std::vector<TextArg> values(args);
    std::size_t next = 0;
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A '%' in last place is copied as it is; testing for it here keeps pattern[i + 1] within
        // the text.
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char kind = pattern[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd') {
            if (next < values.size()) {
                const TextArg& value = values[next];
                if (const auto* text = std::get_if<std::string_view>(&value))
                    out += *text;
                else
                    out += std::to_string(std::get<long long>(value));
            }
            ++next;
            ++i;
        } else {
            // Only the '%' is copied; the character after it goes through the next round, so "%x"
            // stays "%x".
            out += c;
        }
    }
    return out;
}

} // namespace tama
