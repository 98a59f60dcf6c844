#include "Text.h"

#include "engine/text/LineBreaker.h"
#include "engine/text/TextMeasurer.h"
#include "engine/text/Utf8.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace assetgen::text {

namespace {

constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

void select(cairo_t* cr, const Style& style)
{
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
}

// Width of text as Cairo sets it in one style, for the engine's line breaker: the pictures wrap
// by the same rules as the game's labels. Phrase marks take no room.
class CairoMeasurer final : public engine::TextMeasurer {
public:
    CairoMeasurer(cairo_t* cr, const Style& style) : m_cr(cr), m_style(style) {}

    float measureWidth(std::u32string_view text) const override
    {
        return static_cast<float>(measure(m_cr, engine::utf32ToUtf8(withoutPhraseMarks(text)), m_style));
    }

private:
    cairo_t* m_cr;
    const Style& m_style;
};

bool isHiragana(char32_t c)
{
    return c >= 0x3041 && c <= 0x309F;
}

bool isKanji(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || c == U'々';
}

// Whether a Japanese phrase most likely begins at text[i]: a kanji, katakana, Latin letter,
// digit or opening bracket right after hiragana (a particle or an inflection ends there), or
// anything after punctuation that ends a clause. One kana between two kanji is the inflection
// inside a compound (釣り場, 引き上げる) and starts nothing.
bool startsPhrase(std::u32string_view text, std::size_t i)
{
    const char32_t before = text[i - 1];
    const char32_t c = text[i];
    if (engine::LineBreaker::mayNotStartLine(c))
        return false;
    if (before == U'、' || before == U'。' || before == U'！' || before == U'？' || before == U'」')
        return true;
    if (!isHiragana(before))
        return false;
    if (isKanji(c))
        return !(i >= 2 && isKanji(text[i - 2]));
    return (c >= 0x30A1 && c <= 0x30FA) || engine::LineBreaker::isWordCharacter(c) || c == U'「';
}

bool isKana(char32_t c)
{
    return c >= 0x3041 && c <= 0x30FF;
}

// Chinese has no kana to show where its words end: ICU's dictionary finds them. Returns the
// offsets (in code points) where a word begins inside a run of ideographs.
std::vector<bool> chineseWordStarts(std::u32string_view text)
{
    std::vector<bool> starts(text.size() + 1, false);
    icu::UnicodeString utf16;
    std::vector<std::size_t> offsetOf; // UTF-16 index -> code point index
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int32_t before = utf16.length();
        utf16.append(static_cast<UChar32>(text[i]));
        for (int32_t k = before; k < utf16.length(); ++k)
            offsetOf.push_back(i);
    }
    offsetOf.push_back(text.size());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
    if (U_FAILURE(status) || !words)
        return starts;
    words->setText(utf16);
    for (int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next())
        starts[offsetOf[static_cast<std::size_t>(at)]] = true;
    return starts;
}

} // namespace

std::u32string markPhrases(std::u32string_view text)
{
    const bool chinese = std::none_of(text.begin(), text.end(), isKana) && std::any_of(text.begin(), text.end(), isKanji);
    const std::vector<bool> wordStarts = chinese ? chineseWordStarts(text) : std::vector<bool>();
    std::u32string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            const bool mark = chinese ? wordStarts[i] && isKanji(text[i - 1]) && isKanji(text[i])
                                      : startsPhrase(text, i);
            if (mark || (chinese && startsPhrase(text, i)))
                out.push_back(kPhraseMark);
        }
        out.push_back(text[i]);
    }
    return out;
}

double measure(cairo_t* cr, const std::string& utf8, const Style& style)
{
    cairo_save(cr);
    select(cr, style);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_restore(cr);
    // The outline sticks out on both sides: an outline of 3 adds 6 to the advance.
    return extents.x_advance + style.outline * 2.0;
}

void line(cairo_t* cr, const std::string& utf8, double x, double y, const Style& style)
{
    if (utf8.empty())
        return;
    cairo_save(cr);
    select(cr, style);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    double left = x;
    if (style.align == Align::Center)
        left = x - extents.x_advance / 2.0;
    else if (style.align == Align::Right)
        left = x - extents.x_advance;
    // cairo_save does not cover the path, so one left from earlier drawing would be painted along
    // with the text.
    cairo_new_path(cr);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, utf8.c_str());
    if (style.outline > 0.0) {
        cairo_set_source_rgba(cr, style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a);
        // A stroke lies half inside the glyph's edge, where the fill below covers it, so double
        // the width leaves the wanted outline visible. The stroke has to keep the path for that
        // fill.
        cairo_set_line_width(cr, style.outline * 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, style.color.a);
    cairo_fill(cr);
    cairo_restore(cr);
}

std::u32string withoutPhraseMarks(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text)
        if (c != kPhraseMark)
            out.push_back(c);
    return out;
}

std::vector<std::string> wrap(cairo_t* cr, const std::string& utf8, double width, const Style& style)
{
    const CairoMeasurer measurer(cr, style);
    std::vector<std::string> lines;
    for (const std::u32string& l : engine::LineBreaker::breakLines(markPhrases(engine::utf8ToUtf32(utf8)), static_cast<float>(width), measurer))
        lines.push_back(engine::utf32ToUtf8(withoutPhraseMarks(l)));
    return lines;
}

double paragraph(cairo_t* cr, const std::string& utf8, double x, double top, double width, double lineHeight,
                 const Style& style)
{
    const std::vector<std::string> lines = wrap(cr, utf8, width, style);
    // The baseline sits 0.78 of a line below its top: with top 100 and lineHeight 30 the first is
    // at 123.4.
    double y = top + lineHeight * 0.78;
    double anchor = x;
    if (style.align == Align::Center)
        anchor = x + width / 2.0;
    else if (style.align == Align::Right)
        anchor = x + width;
    for (const std::string& l : lines) {
        line(cr, l, anchor, y, style);
        y += lineHeight;
    }
    return lineHeight * static_cast<double>(lines.size());
}

double fitSize(cairo_t* cr, const std::string& utf8, double width, const Style& style)
{
    Style s = style;
    // Stops at 8 or just below even if the text is still too wide; 24.5 can shrink to 7.5. A size
    // that starts at 8 or less comes back unchanged.
    while (s.size > 8.0 && measure(cr, utf8, s) > width)
        s.size -= 1.0;
    return s.size;
}

} // namespace assetgen::text

// fontconfig loses a few hundred bytes once per process while it reads its configuration, which
// a sanitized test that measures text would report as a leak. The engine's font cache carries
// the same hook for the game; this one is weak so that a program holding both links, and the
// engine's wins.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
