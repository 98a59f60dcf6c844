#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace tama {

// One value to put into a text pattern: a text for "%s", a number for "%d".
using TextArg = std::variant<std::string_view, long long>;

// Fills a printf-like pattern: each "%s" or "%d" takes the next argument in order ("%s" prints a
// number in decimal, "%d" prints a text as it is), "%%" is a percent sign, anything else is
// copied. Missing arguments print nothing and extra ones are ignored. Patterns are the game's own
// constants; arguments may come from data and are never read as patterns.
std::string fillText(std::string_view pattern, std::initializer_list<TextArg> args);

} // namespace tama
