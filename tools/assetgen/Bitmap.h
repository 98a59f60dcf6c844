#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A pixel rectangle: x, y from the top-left corner, width and height in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Pixels as Cairo keeps them: one 32-bit word per pixel holding premultiplied alpha, red, green and
// blue (alpha in the top byte), rows from the top. A plain value, any thread.
class Bitmap {
public:
    Bitmap() = default;
    // Transparent pixels; an empty bitmap when a side is not positive.
    Bitmap(int width, int height);

    // A copy of an image surface's pixels (flushed first).
    static Bitmap fromSurface(cairo_surface_t* surface);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
    std::uint32_t pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    std::uint32_t& pixel(int x, int y) { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    const std::vector<std::uint32_t>& getPixels() const { return m_pixels; }

    // The smallest rectangle holding every pixel that is not fully transparent; empty when all are.
    PixelRect opaqueBounds() const;
    Bitmap crop(const PixelRect& rect) const;
    // Turned 90 degrees clockwise: the result is height x width.
    Bitmap rotatedClockwise() const;
    // Copies this bitmap into `target` with its top-left corner at (x, y); clipped to the target.
    void blitInto(Bitmap& target, int x, int y) const;

    // Straight (not premultiplied) RGBA bytes, rows from the top.
    std::vector<std::uint8_t> toStraightRgba() const;

    // A new image surface holding a copy of the pixels; the caller destroys it.
    cairo_surface_t* makeSurface() const;
    // PNG with straight alpha. False (with a message on stderr) when the file cannot be written.
    bool writePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace assetgen
