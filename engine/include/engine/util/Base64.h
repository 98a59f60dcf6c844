#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' padding. Pure functions, any thread.
std::string base64Encode(const std::vector<std::uint8_t>& data);
std::string base64Encode(std::string_view data);

// Strict: the text must be a whole number of 4-character groups from the alphabet, with one or
// two '=' only at the very end. Whitespace and line breaks are rejected (trim first). Unused bits
// in the last group are ignored, as most encoders leave them zero anyway. nullopt on bad input.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace engine
