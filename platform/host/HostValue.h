#pragma once

#include <string>
#include <variant>
#include <vector>

namespace platform {

// One value crossing the bridge between the game and the host: an argument or a result. The
// alternatives are the platform types the host's signatures use: boolean (Z), 32-bit integer (I)
// and text (Ljava/lang/String;). std::monostate is the result of a method returning nothing (V).
using HostValue = std::variant<std::monostate, bool, int, std::string>;
using HostArgs = std::vector<HostValue>;

// The signature letter of the value's type ("V", "Z", "I" or "Ljava/lang/String;"), for log lines
// that must not show the value itself.
const char* hostTypeName(const HostValue& value);

} // namespace platform
