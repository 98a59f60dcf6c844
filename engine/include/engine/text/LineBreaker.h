#pragma once

#include "engine/text/TextMeasurer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where text may wrap. Latin (and any other space-separated) words and runs of digits or
// letters, half or full width, stay together and wrap at spaces; Chinese, Japanese and Korean
// text may wrap between any two characters, except that a line does not start with closing
// punctuation, small kana or the prolonged sound mark (、。」ッー ...) and does not end with an
// opening bracket (「（ ...). "\n", "\r\n" and "\r" always break.
//
// Two preferences on top of those rules:
// - A space in CJK text marks the end of a phrase ("タッチすると くわしく見られるよ"): a line
//   that must wrap wraps at the last such space when that still fills at least half the width,
//   rather than in the middle of the next phrase.
// - The last line of a paragraph is not left holding one character (with any closing
//   punctuation after it, "た" or "か？"): the line before it gives up its last piece when the
//   last line then still fits.
class LineBreaker {
public:
    struct Result {
        std::vector<std::u32string> lines;
        // Some piece that may not be broken (a word, a digit run, a character) was wider than
        // the width and had to be split or left sticking out.
        bool hasOverlongPiece = false;
    };

    // Characters set without spaces between words, which may wrap between any two of them.
    static bool isCjkCharacter(char32_t c);
    static bool isSpace(char32_t c);
    // Letters and digits of words that stay whole: Latin and other alphabets, and the
    // full-width forms of ASCII letters and digits.
    static bool isWordCharacter(char32_t c);
    static bool mayNotStartLine(char32_t c);
    static bool mayNotEndLine(char32_t c);
    // Whether a line may wrap between `before` and `after` (neither a line feed).
    static bool canBreakBetween(char32_t before, char32_t after);

    // Splits the text into lines no wider than maxWidth points (0 or less: wrap only at line
    // feeds). Spaces where a line wraps are dropped; spaces that start a paragraph are kept.
    // A word wider than maxWidth is split between characters, each line holding at least one
    // character. An empty text gives no lines; a trailing line feed gives a last empty line.
    static Result breakText(std::u32string_view text, float maxWidth, const TextMeasurer& measurer);
    static std::vector<std::u32string> breakLines(std::u32string_view text, float maxWidth,
                                                  const TextMeasurer& measurer);
};

} // namespace engine
