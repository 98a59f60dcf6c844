#pragma once

#include "Palette.h"

#include <cairo.h>

#include <string>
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
// Breaks text into lines no wider than `width`: at spaces for Latin words, between any two
// characters for Japanese and Chinese, and at every '\n'.
std::vector<std::string> wrap(cairo_t* cr, const std::string& utf8, double width, const Style& style);
// Wrapped lines from the top edge `top`, each `lineHeight` apart; returns the height used.
double paragraph(cairo_t* cr, const std::string& utf8, double x, double top, double width, double lineHeight,
                 const Style& style);
// The largest size (not above style.size) at which the text fits into `width` on one line.
double fitSize(cairo_t* cr, const std::string& utf8, double width, const Style& style);

} // namespace assetgen::text
