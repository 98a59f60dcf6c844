/*
 * Holds premultiplied ARGB pixels in one tightly packed array and moves them between Cairo
 * surfaces, other bitmaps, straight RGBA bytes and PNG files. Cairo may pad its rows to a longer
 * stride, so the copies to and from a surface go row by row. Cropping and turning return new
 * bitmaps and leave the source alone, while blitInto writes into the bitmap it is given.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace assetgen {

Bitmap::Bitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * height, 0u);
}

Bitmap Bitmap::fromSurface(cairo_surface_t* surface)
{
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Bitmap bitmap(width, height);
    if (bitmap.isEmpty() || data == nullptr)
        return bitmap;
    for (int y = 0; y < height; ++y)
        std::memcpy(&bitmap.m_pixels[static_cast<std::size_t>(y) * width], data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    return bitmap;
}

PixelRect Bitmap::opaqueBounds() const
{
    // The box starts inverted, so the first visible pixel sets all four edges, and maxX still at
    // -1 means there was none. A lone pixel at (3, 5) gives {3, 5, 1, 1}.
    int minX = m_width;
    int minY = m_height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* row = &m_pixels[static_cast<std::size_t>(y) * m_width];
        for (int x = 0; x < m_width; ++x) {
            if ((row[x] >> 24) == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    if (maxX < 0)
        return {};
    return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Bitmap Bitmap::crop(const PixelRect& rect) const
{
    // The result keeps the requested size; whatever lies outside the source stays transparent.
    Bitmap out(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        const int sy = rect.y + y;
        if (sy < 0 || sy >= m_height)
            continue;
        for (int x = 0; x < rect.width; ++x) {
            const int sx = rect.x + x;
            if (sx >= 0 && sx < m_width)
                out.pixel(x, y) = pixel(sx, sy);
        }
    }
    return out;
}

Bitmap Bitmap::rotatedClockwise() const
{
    // In a bitmap 3 wide and 2 high, the top-left pixel (0, 0) lands at (1, 0), the top-right
    // corner of the 2 x 3 result.
    Bitmap out(m_height, m_width);
    // Source (x, y) lands at (height - 1 - y, x).
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.pixel(m_height - 1 - y, x) = pixel(x, y);
    return out;
}

void Bitmap::blitInto(Bitmap& target, int x, int y) const
{
    for (int row = 0; row < m_height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.m_height)
            continue;
        // Clips the columns: with x = -2 and a width of 5, x0 is 0 and x1 at most 3, and reading
        // starts 2 pixels into the row. Pixels are replaced, not blended, so transparent ones
        // erase the target.
        const int x0 = std::max(0, x);
        const int x1 = std::min(target.m_width, x + m_width);
        if (x1 <= x0)
            continue;
        std::memcpy(&target.pixel(x0, ty), &m_pixels[static_cast<std::size_t>(row) * m_width + (x0 - x)],
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

std::vector<std::uint8_t> Bitmap::toStraightRgba() const
{
    std::vector<std::uint8_t> out(m_pixels.size() * 4);
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        const std::uint32_t p = m_pixels[i];
        const unsigned a = p >> 24;
        unsigned r = (p >> 16) & 0xff;
        unsigned g = (p >> 8) & 0xff;
        unsigned b = p & 0xff;
        // Alpha 0 would divide by zero and 255 needs no change. At alpha 128 a stored 64 becomes
        // (64 * 255 + 64) / 128 = 128.
        if (a != 0 && a != 255) {
            // Round to nearest when undoing the premultiplication.
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        }
        out[i * 4 + 0] = static_cast<std::uint8_t>(r);
        out[i * 4 + 1] = static_cast<std::uint8_t>(g);
        out[i * 4 + 2] = static_cast<std::uint8_t>(b);
        out[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

cairo_surface_t* Bitmap::makeSurface() const
{
    // Both sides are at least 1, so an empty bitmap yields a transparent 1 x 1 surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, m_width), std::max(1, m_height));
    if (isEmpty())
        return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * stride, &m_pixels[static_cast<std::size_t>(y) * m_width],
                    static_cast<std::size_t>(m_width) * 4);
    // Tells Cairo that the pixels changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool Bitmap::writePng(const std::string& path) const
{
    cairo_surface_t* surface = makeSurface();
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace assetgen
