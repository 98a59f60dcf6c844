/*
 * Builds the vector shapes and the paint steps that pictures are composed of. The shape functions
 * only append to the current path, so a caller can join several before filling or stroking, while
 * part, outline, outlinedStroke, groundShadow and glow paint at once inside their own save and
 * restore. In part, the fill, decoration and shading happen first, and outline then strokes the
 * same path on top. Cairo does not keep the path in its saved state, which lets a shape be built
 * under a temporary transform and painted after that transform is gone.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen::draw {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void setColor(cairo_t* cr, const Rgb& color)
{
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // A zero scale would put the Cairo context into a lasting error state, so flat ellipses add
    // nothing.
    if (rx <= 0.0 || ry <= 0.0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
    cairo_close_path(cr);
    // Restoring before anyone strokes keeps the pen round; under the scale above, the line would
    // be thicker along the longer radius.
    cairo_restore(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // The radius is held to half the shorter side, where the ends become half circles: a 252 x 58
    // box with radius 29 is a pill.
    radius = std::max(0.0, std::min(radius, std::min(width, height) / 2.0));
    cairo_new_sub_path(cr);
    // Only the corners are drawn explicitly, clockwise from the top right; cairo_arc adds the
    // straight edge from the previous arc's end by itself.
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2.0, 0.0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0.0, kPi / 2.0);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2.0, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void roundedPolygon(cairo_t* cr, const std::vector<Point>& points, double radius)
{
    const std::size_t n = points.size();
    if (n < 3)
        return;
    auto lerp = [](const Point& a, const Point& b, double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
    auto cut = [&](const Point& corner, const Point& toward) {
        const double len = std::hypot(toward.x - corner.x, toward.y - corner.y);
        // Cutting at most half of an edge keeps the cuts of its two corners from crossing. With
        // radius 8 on an edge of length 10, each cut stops at 5. An edge of zero length is not
        // cut, which avoids the division.
        const double t = len > 0.0 ? std::min(0.5, radius / len) : 0.0;
        return lerp(corner, toward, t);
    };
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at the
        // first corner.
        const Point& prev = points[(i + n - 1) % n];
        const Point& corner = points[i];
        const Point& next = points[(i + 1) % n];
        const Point a = cut(corner, prev);
        const Point b = cut(corner, next);
        if (i == 0)
            cairo_move_to(cr, a.x, a.y);
        else
            cairo_line_to(cr, a.x, a.y);
        // A quadratic bend through the corner, written as a cubic.
        const Point c1 = lerp(a, corner, 2.0 / 3.0);
        const Point c2 = lerp(b, corner, 2.0 / 3.0);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, b.x, b.y);
    }
    cairo_close_path(cr);
}

// Alternates outer and inner vertices at equal angles: five tips make ten vertices 36 degrees
// apart. With fewer than two tips there are not enough vertices, and roundedPolygon adds nothing.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation, double rounding)
{
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double angle = rotation - kPi / 2.0 + i * kPi / points;
        pts.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    roundedPolygon(cr, pts, rounding);
}

void sparkle(cairo_t* cr, double cx, double cy, double radius)
{
    // Both control points of each curve sit on the same spot close to the centre, which pulls the
    // sides inwards; a larger factor makes a fatter shape.
    const double k = radius * 0.18;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - radius);
    cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + radius, cy);
    cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + radius);
    cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - radius, cy);
    cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - radius);
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double size)
{
    const double s = size / 2.0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void shadeClip(cairo_t* cr, double strength)
{
    if (strength <= 0.0)
        return;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    // The gradients are placed by the bounding box of the clip, so the light follows the size of
    // the part. For a 100 x 100 clip the highlight is centred at (34, 26) and has faded out 44
    // pixels from there.
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double w = x2 - x1;
    const double h = y2 - y1;
    if (w <= 0.0 || h <= 0.0)
        return;
    cairo_pattern_t* light =
        cairo_pattern_create_radial(x1 + w * 0.34, y1 + h * 0.26, 0.0, x1 + w * 0.34, y1 + h * 0.26, std::max(w, h) * 0.8);
    cairo_pattern_add_color_stop_rgba(light, 0.0, 1.0, 1.0, 1.0, 0.30 * strength);
    cairo_pattern_add_color_stop_rgba(light, 0.55, 1.0, 1.0, 1.0, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);

    cairo_pattern_t* dark = cairo_pattern_create_linear(0.0, y1, 0.0, y2);
    cairo_pattern_add_color_stop_rgba(dark, 0.0, palette::kLine.r, palette::kLine.g, palette::kLine.b, 0.0);
    cairo_pattern_add_color_stop_rgba(dark, 0.6, palette::kLine.r, palette::kLine.g, palette::kLine.b, 0.0);
    cairo_pattern_add_color_stop_rgba(dark, 1.0, palette::kLine.r, palette::kLine.g, palette::kLine.b, 0.16 * strength);
    cairo_set_source(cr, dark);
    cairo_paint(cr);
    cairo_pattern_destroy(dark);
}

// The path callback runs once here and again in outline, so it must add the same shape each time
// it is called.
void part(cairo_t* cr, const PathFn& path, const Rgb& fill, const DecorateFn& decorate, double shade, double lineWidth)
{
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    // The clip uses up the path kept by the fill and confines the decoration and shading to the
    // shape.
    cairo_clip(cr);
    if (decorate) {
        cairo_save(cr);
        decorate(cr);
        cairo_restore(cr);
    }
    shadeClip(cr, shade);
    // The clip has to go before the outline is stroked, or the outer half of the line would be cut
    // away.
    cairo_restore(cr);
    if (lineWidth > 0.0)
        outline(cr, path, lineWidth);
}

void outline(cairo_t* cr, const PathFn& path, double lineWidth, const Rgb& color)
{
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void outlinedStroke(cairo_t* cr, const PathFn& path, double width, const Rgb& fill, double lineWidth)
{
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, palette::kLine);
    // Width 10 with lineWidth 3 gives a 16 pixel stroke below a 10 pixel one, leaving 3 pixels of
    // line colour on each side.
    cairo_set_line_width(cr, width + 2.0 * lineWidth);
    cairo_stroke(cr);
    // Stroking cleared the path, so it is built a second time.
    path(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The gradient and circle are both made in unit size and stretched by this scale, so neither
    // radius may be zero.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, palette::kShadow.r, palette::kShadow.g, palette::kShadow.b, 0.28);
    cairo_pattern_add_color_stop_rgba(p, 0.7, palette::kShadow.r, palette::kShadow.g, palette::kShadow.b, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 1.0, palette::kShadow.r, palette::kShadow.g, palette::kShadow.b, 0.0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& color)
{
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0.0, color.r, color.g, color.b, color.a);
    // Dropping to 45 percent halfway out, a little under a straight fade, concentrates the light
    // near the centre.
    cairo_pattern_add_color_stop_rgba(p, 0.5, color.r, color.g, color.b, color.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1.0, color.r, color.g, color.b, 0.0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

unsigned Rng::next()
{
    // xorshift32: small, fast and the same everywhere.
    unsigned x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Zero would map to itself for ever, so a state that starts at zero is replaced by a fixed
    // non-zero one.
    m_state = x == 0 ? 0x6d2b79f5u : x;
    return m_state;
}

} // namespace assetgen::draw
