/*
 * Measures, wraps and draws UTF-8 text on a Cairo context. The functions that touch the font do so
 * between cairo_save and cairo_restore, so the caller's own settings survive. Wrapping cuts the
 * text into units and measures whether the next one still fits; a paragraph draws the resulting
 * lines one below the other, and the size search measures the same text at falling sizes.
 */
#include "Text.h"

#include <algorithm>

namespace assetgen::text {

namespace {

constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

void select(cairo_t* cr, const Style& style)
{
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
}

// Byte length of the UTF-8 character starting with `lead`.
std::size_t charLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xe)
        return 3;
    if ((lead >> 3) == 0x1e)
        return 4;
    // Stray continuation bytes and invalid leads count as one byte, so wrap always moves forward.
    return 1;
}

// Punctuation that must not begin a line (it stays with the character before it).
bool noLineStart(const std::string& ch)
{
    static const char* const kClosers[] = {"、", "。", "，", "！", "？", "」", "）", "ー", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ",
                                           "っ", "ゃ", "ゅ", "ょ", "ッ", "ャ", "ュ", "ョ", "…", "・", "!", "?", ",", "."};
    for (const char* c : kClosers)
        if (ch == c)
            return true;
    return false;
}

} // namespace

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

std::vector<std::string> wrap(cairo_t* cr, const std::string& utf8, double width, const Style& style)
{
    // Units that may not be split: a Latin word (with its trailing spaces) or one CJK character.
    std::vector<std::string> lines;
    std::string current;
    std::string lastUnit;
    std::size_t i = 0;
    // Spaces are trimmed only here, because they must separate words while the line grows. Empty
    // lines are kept: "a\n\nb" gives "a", "" and "b".
    auto flush = [&]() {
        while (!current.empty() && current.back() == ' ')
            current.pop_back();
        lines.push_back(current);
        current.clear();
    };
    while (i < utf8.size()) {
        if (utf8[i] == '\n') {
            flush();
            ++i;
            continue;
        }
        std::string unit;
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80 && utf8[i] != ' ') {
            while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80 && utf8[i] != ' ' && utf8[i] != '\n')
                unit.push_back(utf8[i++]);
            while (i < utf8.size() && utf8[i] == ' ')
                unit.push_back(utf8[i++]);
        } else {
            const std::size_t n = std::min(charLength(lead), utf8.size() - i);
            unit = utf8.substr(i, n);
            i += n;
        }
        const std::string candidate = current + unit;
        // The first unit of a line is taken however wide it is, so an overlong word overflows
        // instead of leaving an empty line before it. Punctuation that may not start a line can
        // also run past the width.
        if (!current.empty() && measure(cr, candidate, style) > width && !noLineStart(unit)) {
            flush();
            current = unit;
        } else {
            current = candidate;
        }
        lastUnit = unit;
    }
    // Text that ends in '\n' gets no extra empty line, and empty text gives no lines at all.
    if (!current.empty())
        flush();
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
