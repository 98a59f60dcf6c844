#pragma once

#include "engine/text/TextMeasurer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where text may wrap. Latin (and any other space-separated) words stay together and wrap at
// spaces; Chinese, Japanese and Korean text may wrap between any two characters, except that a
// line does not start with closing punctuation or small kana (、。」ッ ...) and does not end
// with an opening bracket (「（ ...). "\n", "\r\n" and "\r" always break.
class LineBreaker {
public:
    // Characters set without spaces between words, which may wrap between any two of them.
    static bool isCjkCharacter(char32_t c);
    static bool isSpace(char32_t c);
    static bool mayNotStartLine(char32_t c);
    static bool mayNotEndLine(char32_t c);
    // Whether a line may wrap between `before` and `after` (neither a line feed).
    static bool canBreakBetween(char32_t before, char32_t after);

    // Splits the text into lines no wider than maxWidth points (0 or less: wrap only at line
    // feeds). Spaces where a line wraps are dropped; spaces that start a paragraph are kept.
    // A word wider than maxWidth is split between characters, each line holding at least one
    // character. An empty text gives no lines; a trailing line feed gives a last empty line.
    static std::vector<std::u32string> breakLines(std::u32string_view text, float maxWidth,
                                                  const TextMeasurer& measurer);
};

} // namespace engine
