#pragma once

#include "Bitmap.h"

#include <cairo.h>

namespace assetgen {

// A transparent ARGB32 Cairo surface with its drawing context, sized in pixels. Owns both.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    Bitmap toBitmap() const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

} // namespace assetgen
