/*
 * Sets up a transparent Cairo surface of at least 1 x 1 pixel, with best antialiasing and round
 * joins and caps, and hands its pixels out as a Bitmap copy.
 */
#include "Canvas.h"

#include <algorithm>

namespace assetgen {

Canvas::Canvas(int width, int height)
    : m_width(std::max(1, width))
    , m_height(std::max(1, height))
    , m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height))
    , m_cr(cairo_create(m_surface))
{
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

Bitmap Canvas::toBitmap() const
{
    return Bitmap::fromSurface(m_surface);
}

} // namespace assetgen
