#pragma once

#include "Text.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

// Where a help page's explanation goes and how it is set: lines wrapped to the box under the
// picture, at the largest size (28 down to 24 pixels) at which they end above the page dots.
struct HelpBodyLayout {
    text::Style style;
    std::vector<std::string> lines;
    double left = 0;
    double top = 0;
    double width = 0;
    // Where the lines must end, above the page dots.
    double bottom = 0;
    double lineHeight = 0;
    // Whether the lines end above `bottom` (false: too long even at the smallest size).
    bool fits = false;
};

HelpBodyLayout layOutHelpBody(cairo_t* cr, const std::string& body);

// Every explanation of both help books in every language they are drawn in.
std::vector<std::string> helpPageBodies();

} // namespace assetgen
