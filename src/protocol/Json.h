#pragma once

// The one way game code includes picojson. The game library is compiled with PICOJSON_USE_INT64
// (a public compile definition of the `game` target): integers then keep all 64 bits and are
// written without a fraction. The switch changes the layout of picojson::value, so every file of
// the program must agree; including picojson through this header checks that.
#ifndef PICOJSON_USE_INT64
#error "compile game code with PICOJSON_USE_INT64 (set by the game target)"
#endif
#include <picojson.h>

#include <cstddef>
#include <string>

namespace tama {

// A JSON number as an int: the fraction dropped, values beyond the int range clamped, anything
// that is not a number 0. Never throws.
int jsonToInt(const picojson::value& value);

// True when the value is a JSON number (integer or real).
bool isJsonNumber(const picojson::value& value);

// Parses text into out. False (with out null) on a syntax error; never throws (picojson itself
// throws on a number beyond a double): parse JSON through here, not picojson::parse. What follows
// the value is not read; `end`, when given, receives its position (for callers that refuse
// trailing text), `error`, on failure, why.
bool parseJson(const std::string& text, picojson::value& out, std::size_t* end = nullptr, std::string* error = nullptr);

} // namespace tama
