#pragma once

#include "Palette.h"

#include <cairo.h>

#include <functional>
#include <vector>

// Drawing helpers shared by every painter. They keep the house style in one place: parts are
// filled, shaded softly from the top left and outlined with the one line weight of the palette.
// All coordinates are Cairo user space (pixels, y down). Any thread, one cairo_t per thread.
namespace assetgen::draw {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Adds a shape to the current path (no new_path, no fill).
using PathFn = std::function<void(cairo_t*)>;
// Draws extra paint inside a part while the part's clip is active (stripes, patches, spots).
using DecorateFn = std::function<void(cairo_t*)>;

void setColor(cairo_t* cr, const Rgb& color);

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);
// A closed polygon whose corners are rounded by up to `radius` pixels.
void roundedPolygon(cairo_t* cr, const std::vector<Point>& points, double radius);
// A star with `points` tips, the first pointing up (rotation in radians, clockwise).
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation, double rounding);
// A four-pointed twinkle with concave sides.
void sparkle(cairo_t* cr, double cx, double cy, double radius);
void heart(cairo_t* cr, double cx, double cy, double size);

// Fills the shape, lets `decorate` paint inside it, adds the soft shading (0 = flat, 1 = the house
// default) and strokes the outline (width 0 = none).
void part(cairo_t* cr, const PathFn& path, const Rgb& fill, const DecorateFn& decorate = {}, double shade = 1.0,
          double lineWidth = palette::kLineWidth);
// Outline only.
void outline(cairo_t* cr, const PathFn& path, double lineWidth = palette::kLineWidth, const Rgb& color = palette::kLine);
// A stroked path with an outline around it: the path is stroked `width` wide in `fill` over a
// stroke `width + 2 x lineWidth` wide in the line colour. For tails, strings, stems.
void outlinedStroke(cairo_t* cr, const PathFn& path, double width, const Rgb& fill,
                    double lineWidth = palette::kLineWidth);
// The soft contact shadow under a standing figure.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry);
// A radial glow: `color` at the centre fading to transparent at `radius`.
void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& color);
// Shading only, over the current clip: highlight at the top left, darker towards the bottom.
void shadeClip(cairo_t* cr, double strength);

// Deterministic pseudo-random numbers for drawings (same seed, same picture on every build).
class Rng {
public:
    explicit Rng(unsigned seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {}
    unsigned next();
    // Uniform in [0, 1).
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }

private:
    unsigned m_state;
};

} // namespace assetgen::draw
