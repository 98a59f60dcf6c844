#pragma once

#include <cstddef>
#include <string>

namespace engine::ui::detail {

// Code points in UTF-8 text (continuation bytes are not counted).
inline std::size_t countUtf8Characters(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// The byte length of the first `characters` code points.
inline std::size_t utf8PrefixBytes(const std::string& text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == characters)
                return i;
            ++seen;
        }
    }
    return text.size();
}

} // namespace engine::ui::detail
