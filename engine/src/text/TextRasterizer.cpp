/*
 * Draws a finished layout into an RGBA bitmap with straight alpha, whose rows run downward while
 * the layout's y runs upward. The layout's bounds, rounded outward to whole pixels, fix the
 * bitmap's size and origin. Each line is split into runs by font face; SDL_ttf renders a run in
 * white, and the alpha of that surface is laid into the bitmap in the wanted colour. With an
 * outline the lines are gone through twice, so that no outline covers a neighbouring glyph.
 */
#include "engine/text/TextRasterizer.h"

#include "engine/core/Log.h"
#include "engine/text/FontCache.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Control characters count as blank, and so does an empty text, for which all_of is true.
bool isBlank(std::u32string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x20 || LineBreaker::isSpace(c); });
}

// Straight-alpha "over": what the glyphs' coverage adds on top of what is there already.
void blendPixel(std::uint8_t* pixel, Color4B color, unsigned alpha)
{
    // Integer arithmetic throughout: colour 200 at alpha 128 over an opaque 100 gives below 127,
    // total 255 and (25600 + 12700 + 127) / 255 = 150.
    const unsigned below = pixel[3] * (255 - alpha) / 255;
    const unsigned total = alpha + below;
    // Both layers are transparent here, and the division below would be by zero.
    if (total == 0)
        return;
    const std::uint8_t source[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c)
        pixel[c] = std::uint8_t((source[c] * alpha + pixel[c] * below + total / 2) / total);
    pixel[3] = std::uint8_t(total);
}

// Lays the coverage of a rendered run (its alpha channel) into the bitmap in `color`.
void compose(TextBitmap& bitmap, SDL_Surface* rendered, int left, int top, Color4B color)
{
    // A converted copy belongs to this function and is freed at its end; the surface passed in
    // stays the caller's.
    SDL_Surface* surface = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888)
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!surface)
        return;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const int row = top + y;
        if (row < 0 || row >= bitmap.height)
            continue;
        // The pitch is in bytes and can exceed the width of the pixels, so it is applied before
        // the cast to 32-bit values.
        const auto* source = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= bitmap.width)
                continue;
            const unsigned alpha = (source[x] >> 24) * color.a / 255;
            if (alpha == 0)
                continue;
            blendPixel(&bitmap.rgba[(std::size_t(row) * std::size_t(bitmap.width) + std::size_t(column)) * 4], color,
                       alpha);
        }
    }
    SDL_UnlockSurface(surface);
    if (surface != rendered)
        SDL_FreeSurface(surface);
}

void drawRun(TextBitmap& bitmap, FontFace& face, std::u32string_view text, int left, int top, Color4B color)
{
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face.getNative(), utf32ToUtf8(text).c_str(), white);
    if (!rendered) {
        log("text: cannot draw a run of %zu characters (%s)", text.size(), TTF_GetError());
        return;
    }
    compose(bitmap, rendered, left, top, color);
    SDL_FreeSurface(rendered);
}

} // namespace

Color4B TextBitmap::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return Color4B(0, 0, 0, 0);
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

TextBitmap TextRasterizer::rasterize(const TextLayout& layout, const FontSet& fonts, const TextStyle& style)
{
    TextBitmap bitmap;
    const bool anythingToDraw = std::any_of(layout.lines.begin(), layout.lines.end(),
                                            [](const TextLayout::Line& line) { return !isBlank(line.text); });
    if (!anythingToDraw)
        return bitmap;
    const Rect& bounds = layout.bounds;
    // Rounding outward keeps partly covered edge pixels: x from -1.5 to 10.2 becomes -2 to 11, a
    // width of 13.
    const float left = std::floor(bounds.getMinX());
    const float top = std::ceil(bounds.getMaxY());
    const int width = int(std::ceil(bounds.getMaxX()) - left);
    const int height = int(top - std::floor(bounds.getMinY()));
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log("text: a label of %d × %d pixels is too large to draw", width, height);
        return bitmap;
    }
    bitmap.width = width;
    bitmap.height = height;
    bitmap.left = left;
    bitmap.top = top;
    bitmap.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);

    const FontFace& primary = fonts.getPrimary();
    const int outline = std::max(style.outlineWidth, 0);
    // Two passes: every outline first, then every glyph on top.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const bool outlinePass = pass == 0;
        for (const TextLayout::Line& line : layout.lines) {
            const float lineTop = top - line.box.getMaxY();
            // The primary font's height is centred in the line box, and the runs of the line share
            // the resulting baseline. A box of 30 with height 24 and ascent 18 puts it 3 + 18 = 21
            // below the line's top.
            const float baseline = lineTop + (line.box.size.height - float(primary.getHeight())) * 0.5f +
                                   float(primary.getAscent());
            float x = line.box.getMinX() - left;
            for (const FontSet::Run& run : fonts.splitRuns(line.text)) {
                // Measured with the plain face in both passes, so outlines and glyphs advance
                // alike. Blank runs are not drawn but still move x.
                const float runWidth = run.face->measureWidth(run.text);
                if (!isBlank(run.text)) {
                    const int runLeft = int(std::lround(x));
                    const int runTop = int(std::lround(baseline - float(run.face->getAscent())));
                    if (outlinePass) {
                        FontFace* outlined =
                            FontCache::getInstance().getFace(run.face->getLocation(), run.face->getSize(), outline);
                        // Outlined glyphs reach further out by the outline width on each side;
                        // shifting left and up by it centres them under the plain glyphs.
                        if (outlined)
                            drawRun(bitmap, *outlined, run.text, runLeft - outline, runTop - outline, style.outlineColor);
                    } else {
                        drawRun(bitmap, *run.face, run.text, runLeft, runTop, style.textColor);
                    }
                }
                x += runWidth;
            }
        }
    }
    return bitmap;
}

} // namespace engine
