#pragma once

#include "engine/core/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads a property list, XML or binary (told apart by its content). Integers become 64-bit
// integers, reals doubles, booleans, strings and nested arrays/dictionaries keep their shape.
// Dates become UTC text "YYYY-MM-DDTHH:MM:SSZ"; data blocks and other kinds have no Variant form
// and are left out with a log line (a null element keeps the positions of an array).
// std::nullopt when the bytes are not a property list.
std::optional<Variant> parsePlist(const std::vector<std::uint8_t>& bytes);

// XML property list of a value, for tools and fixtures. Integers are written as <integer>, floats
// and doubles as <real>; null values are left out (a property list has no null). "" for a null root.
std::string toXmlPlist(const Variant& value);

} // namespace engine
