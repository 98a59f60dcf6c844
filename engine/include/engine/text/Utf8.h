#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 ⇄ code points for text layout. Malformed input (stray continuation bytes, truncated or
// overlong sequences, surrogates, values past U+10FFFF) decodes to U+FFFD per bad sequence, so a
// damaged string still shows up as text rather than vanishing.
std::u32string utf8ToUtf32(std::string_view text);
// Code points that cannot be encoded (surrogates, past U+10FFFF) become U+FFFD.
std::string utf32ToUtf8(std::u32string_view text);

} // namespace engine
