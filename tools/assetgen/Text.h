#pragma once

#include "Palette.h"

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

// Text on pictures (banners, buttons, help pages): Cairo's own text drawing with the CJK font the
// game ships with (WenQuanYi Micro Hei covers Japanese and both Chinese scripts), through
// fontconfig. Any thread, one cairo_t per thread.
namespace assetgen::text {

enum class Align { Left, Center, Right };

struct Style {
    double size = 24.0;
    Rgb color = palette::kInk;
    bool bold = false;
    // Pixels of outline drawn under the glyphs; 0 for none.
    double outline = 0.0;
    Rgb outlineColor = palette::kWhite;
    Align align = Align::Center;
};

// Width of one line of text in pixels.
double measure(cairo_t* cr, const std::string& utf8, const Style& style);
// One line with its baseline at y; x is the left edge, the centre or the right edge by alignment.
void line(cairo_t* cr, const std::string& utf8, double x, double y, const Style& style);
// A zero-width space: in Japanese or Chinese text without spaces it marks where one phrase ends
// and the next begins. A line that must wrap wraps there when it can, as at a phrase space; the
// mark itself is never drawn.
inline constexpr char32_t kPhraseMark = 0x200B;
std::u32string withoutPhraseMarks(std::u32string_view text);
// The text with a phrase mark wherever a phrase plainly begins. Japanese: where kanji,
// katakana, a Latin word, a digit or an opening bracket follows hiragana (one kana between two
// kanji belongs to the compound), and after the punctuation that ends a clause; phrases written
// in hiragana alone carry no sign of their ends and get none. Chinese (ideographs and no kana):
// between the words ICU's dictionary finds, and after punctuation.
std::u32string markPhrases(std::u32string_view text);

// Breaks text into lines no wider than `width` by the rules of the game's own labels
// (engine::LineBreaker): Latin words and digit runs stay whole; Japanese and Chinese wrap
// between characters, but no line starts with closing punctuation, small kana or the prolonged
// sound mark, or ends with an opening bracket; a phrase space or phrase mark is the preferred
// place to wrap; the last line is not left holding a single character when that can be
// avoided; every '\n' breaks.
std::vector<std::string> wrap(cairo_t* cr, const std::string& utf8, double width, const Style& style);
// Wrapped lines from the top edge `top`, each `lineHeight` apart; returns the height used.
double paragraph(cairo_t* cr, const std::string& utf8, double x, double top, double width, double lineHeight,
                 const Style& style);
// The largest size (not above style.size) at which the text fits into `width` on one line.
double fitSize(cairo_t* cr, const std::string& utf8, double width, const Style& style);

} // namespace assetgen::text
