#pragma once

#include "engine/math/Color.h"
#include "engine/text/FontSet.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <vector>

namespace engine {

struct TextStyle {
    Color4B textColor{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 255};
    // Pixels; 0 draws no outline. Must match the outline the layout was made for.
    int outlineWidth = 0;
};

// RGBA pixels, 8 bits per channel, straight alpha, rows from the top.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Where the bitmap's top-left corner lies in the layout's content space (whole points).
    float left = 0.0f;
    float top = 0.0f;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Transparent black outside the bitmap.
    Color4B getPixel(int x, int y) const;
};

// Draws laid-out text into pixels with SDL_ttf, at one pixel per point: the bitmap covers the
// layout's bounds grown to whole points, so that its pixels line up with the content space.
// Every run is drawn with its own face and the runs of a line share one baseline; outlines go
// under all the text so that one line's outline never covers another line's glyphs.
// Main thread only.
class TextRasterizer {
public:
    // An empty bitmap when there is nothing to draw (no lines, or only spaces) or the bounds are
    // larger than kMaxSide.
    static TextBitmap rasterize(const TextLayout& layout, const FontSet& fonts, const TextStyle& style);

    static constexpr int kMaxSide = 8192;
};

} // namespace engine
