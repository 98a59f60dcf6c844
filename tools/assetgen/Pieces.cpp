/*
 * Draws the shared motifs with Cairo, back to front, so that a later fill hides the joins and
 * loose ends of an earlier one. The fish, the float and the catch sign are laid out in fixed units
 * under a saved transform, which is restored at the end together with the caller's colour and line
 * settings. The other shapes work out pixel coordinates themselves, and several of them, such as
 * the paw, the panel and the rays, leave their own source set on the context. Callers should
 * therefore set a colour again before drawing on. The golden rod is the one piece built from
 * another, hanging a paw at its tip.
 */
#include "Pieces.h"

#include "Draw.h"

#include <cmath>

namespace assetgen::pieces {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Strokes the current path and consumes it, as cairo_stroke does, so a second pass needs the path
// built again. Colour, width and the round caps and joins stay set on the context afterwards.
void stroke(cairo_t* cr, double width, const Rgb& color = palette::kLine)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}
} // namespace

// Laid out 100 units long around the origin, nose at x = -44 and tail tips at x = 50, then scaled
// by length / 100. The head is on the left, so a positive (clockwise) angle lifts it.
void moneyFish(cairo_t* cr, double cx, double cy, double length, bool gold, double angle, double flap)
{
    const Rgb body = gold ? palette::kGold : palette::kSilver;
    const Rgb deep = gold ? palette::kGoldDeep : palette::kSilverDeep;
    const double s = length / 100.0;
    // Outline width in final pixels, never under 2: length 100 gives 3.6, while length 50 would
    // give 1.8 and is raised to 2. It is passed on as line / s because the scale in force
    // multiplies it again.
    const double line = std::max(2.0, palette::kLineWidth * s * 0.9);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle * kPi / 180.0);
    cairo_scale(cr, s, s);
    draw::part(cr, [flap](cairo_t* c) {
        // Only the two tail tips move with `flap`; the root and the notch stay on the axis. At
        // flap 1 the tips lie at y = -14 and 26. The root at x = 22 ends up under the body, which
        // reaches x = 32.
        draw::roundedPolygon(c, {{22, 0}, {50, -20 + flap * 6}, {44, 0}, {50, 20 + flap * 6}}, 6);
    }, deep, {}, 1.0, line / s);
    draw::part(cr, [](cairo_t* c) { draw::ellipse(c, -6, 0, 38, 22); }, body, [&](cairo_t* c) {
        draw::setColor(c, palette::kWhite.withAlpha(0.55));
        draw::ellipse(c, -12, -9, 20, 6);
        cairo_fill(c);
        cairo_new_path(c);
        cairo_move_to(c, 8, -16);
        cairo_curve_to(c, 2, -4, 2, 4, 8, 16);
        draw::setColor(c, deep);
        cairo_set_line_width(c, 3);
        cairo_stroke(c);
    }, 1.0, line / s);
    draw::setColor(cr, palette::kInk);
    draw::ellipse(cr, -28, -4, 4.5, 5);
    cairo_fill(cr);
    draw::setColor(cr, palette::kWhite);
    draw::ellipse(cr, -29.5, -5.5, 1.6, 1.6);
    cairo_fill(cr);
    if (gold) {
        draw::setColor(cr, palette::kWhite);
        draw::sparkle(cr, 10, -24, 8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// `rare` is not clamped: 5 and above get the rainbow, 4 gold, and everything below, zero and
// negatives included, orange.
void rarityStar(cairo_t* cr, double cx, double cy, double radius, int rare)
{
    Rgb fill = rare >= 5 ? palette::kRare5 : (rare == 4 ? palette::kRare4 : palette::kOrange);
    draw::part(cr, [&](cairo_t* c) { draw::star(c, cx, cy, radius, radius * 0.5, 5, 0.0, radius * 0.16); }, fill,
               [&](cairo_t* c) {
                   if (rare >= 5) {
                       for (int i = 0; i < 7; ++i) {
                           draw::setColor(c, palette::kRainbow[i].withAlpha(0.8));
                           // Seven vertical bands share the star's width. Each is one pixel wider
                           // than its share, so no gap shows between neighbours: radius 35 gives
                           // steps of 10 and bands 11 wide.
                           cairo_rectangle(c, cx - radius + i * radius * 2 / 7.0, cy - radius, radius * 2 / 7.0 + 1, radius * 2);
                           cairo_fill(c);
                       }
                   }
                   draw::setColor(c, palette::kWhite.withAlpha(0.6));
                   draw::ellipse(c, cx - radius * 0.25, cy - radius * 0.3, radius * 0.22, radius * 0.14);
                   cairo_fill(c);
               },
               1.0, std::max(2.0, radius * 0.14));
}

// The origin is moved to the top before rotating, so `tilt` swings the float about the point it
// hangs from. The layout is about 60 units high, hence size / 60.
void bobber(cairo_t* cr, double cx, double top, double size, bool gold, double tilt)
{
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_rotate(cr, tilt * kPi / 180.0);
    const double s = size / 60.0;
    cairo_scale(cr, s, s);
    // Stem and the little ring the line ties to.
    draw::outlinedStroke(cr, [](cairo_t* c) { cairo_move_to(c, 0, 4); cairo_line_to(c, 0, 18); }, 4, palette::kWhite, 2.5);
    draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 0, 40, 17, 22); }, gold ? palette::kGold : palette::kWhite,
               [&](cairo_t* c) {
                   // The body spans y = 18 to 62 and this band ends at y = 38, so it colours the
                   // upper part and leaves the base fill below.
                   draw::setColor(c, gold ? palette::kGoldDeep : palette::kRed);
                   cairo_rectangle(c, -20, 14, 40, 24);
                   cairo_fill(c);
                   if (gold) {
                       draw::setColor(c, palette::kWhite);
                       draw::sparkle(c, 6, 48, 6);
                       cairo_fill(c);
                   }
               }, 1.0, 3.0);
    draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 0, 4, 5, 5); }, gold ? palette::kYellow : palette::kRed, {}, 0.5, 2.5);
    cairo_restore(cr);
}

// Bubble and tail form one path and so share one outline. At scale 1 they span y = -46 to 50,
// which keeps the sign roughly centred on (cx, cy).
void catchSign(cairo_t* cr, double cx, double cy, double scale, const Rgb& color)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    draw::part(cr, [](cairo_t* c) {
        draw::ellipse(c, 0, -6, 40, 40);
        draw::roundedPolygon(c, {{-8, 26}, {0, 50}, {10, 26}}, 3);
    }, color);
    draw::setColor(cr, palette::kRed);
    draw::roundedRect(cr, -6, -32, 12, 34, 6);
    cairo_fill(cr);
    draw::ellipse(cr, 0, 14, 7, 7);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Only the lengths along the rod follow `length`; the stroke widths, the reel and the charm are
// fixed in pixels, so a short rod looks stouter.
void rod(cairo_t* cr, double x, double y, double length, double angle, double bend, bool gold, double line)
{
    const double a = angle * kPi / 180.0;
    const double dx = std::sin(a), dy = -std::cos(a);
    // Perpendicular, pointing to the rod's right-hand side (down when the rod leans left).
    const double px = -dy, py = dx;
    // A positive bend pushes the tip away from the perpendicular, towards the rod's left, and
    // lowers it a little. An upright rod of length 200 with bend 1 has its tip 50 to the left and
    // 20 lower than the straight one.
    const double tipX = x + dx * length - px * bend * length * 0.25;
    const double tipY = y + dy * length - py * bend * length * 0.25 + bend * length * 0.1;
    const double midX = x + dx * length * 0.6, midY = y + dy * length * 0.6;
    const Rgb shaft = gold ? palette::kGold : palette::kWood;
    // Line first, under the rod.
    if (line > 0.0) {
        cairo_new_path(cr);
        cairo_move_to(cr, tipX, tipY);
        // The line ends exactly `line` pixels below the tip whatever the rod's angle; the control
        // points only give it a slight sway.
        cairo_curve_to(cr, tipX - 4, tipY + line * 0.5, tipX + 2, tipY + line * 0.8, tipX, tipY + line);
        stroke(cr, 2.0, palette::kWhite.darker(0.1));
    }
    draw::outlinedStroke(cr, [&](cairo_t* c) {
        // Both control points lie on the unbent axis, at 0.6 and 0.8 of the length, so the shaft
        // leaves the grip straight and curves mostly near the tip.
        cairo_move_to(c, x, y);
        cairo_curve_to(c, midX, midY, midX + dx * length * 0.2, midY + dy * length * 0.2, tipX, tipY);
    }, 7, shaft, 3.0);
    // Grip and reel.
    draw::outlinedStroke(cr, [&](cairo_t* c) {
        cairo_move_to(c, x - dx * 10, y - dy * 10);
        cairo_line_to(c, x + dx * length * 0.22, y + dy * length * 0.22);
    }, 14, gold ? palette::kRed : palette::kNavy, 3.0);
    const double rx = x + dx * length * 0.16 + px * 16, ry = y + dy * length * 0.16 + py * 16;
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, rx, ry, 14, 14); }, gold ? palette::kYellow : palette::kSilver, {}, 1.0, 3.0);
    draw::setColor(cr, palette::kLine);
    draw::ellipse(cr, rx, ry, 4, 4);
    cairo_fill(cr);
    if (gold) {
        // The gacha rod carries a cat-paw charm at the tip.
        paw(cr, tipX, tipY + 16, 22, palette::kPink);
    }
}

// The rim shape reaches y + h but the face stops 8 pixels higher, which leaves the darker lip at
// the bottom. Needs w above 16 and h above 8, or the face or its gloss shrinks to nothing.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& fill, const Rgb& rim)
{
    draw::setColor(cr, rim);
    draw::roundedRect(cr, x, y + 5, w, h - 5, radius);
    cairo_fill(cr);
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, x, y, w, h - 8, radius); }, fill, [&](cairo_t* c) {
        draw::setColor(c, palette::kWhite.withAlpha(0.35));
        draw::roundedRect(c, x + 8, y + 6, w - 16, (h - 8) * 0.38, radius * 0.7);
        cairo_fill(c);
    }, 0.4, 0.0);
    // The outline comes last and runs round the full height, enclosing face and lip together.
    draw::setColor(cr, palette::kLine);
    cairo_set_line_width(cr, palette::kLineWidth);
    draw::roundedRect(cr, x, y, w, h, radius);
    cairo_stroke(cr);
}

// Designed on a 40-unit square; offsets are multiplied by `s` instead of scaling the context. One
// colour serves the pad and the toes, since cairo_fill clears the path but keeps the source.
void paw(cairo_t* cr, double cx, double cy, double size, const Rgb& color)
{
    const double s = size / 40.0;
    draw::setColor(cr, color);
    draw::ellipse(cr, cx, cy + 6 * s, 12 * s, 10 * s);
    cairo_fill(cr);
    const double toes[4][2] = {{-12, -6}, {-4, -13}, {5, -13}, {13, -6}};
    for (const auto& t : toes) {
        draw::ellipse(cr, cx + t[0] * s, cy + t[1] * s, 4.6 * s, 5.4 * s);
        cairo_fill(cr);
    }
}

// Three puffs and a pill-shaped base go into one path, so they are painted as a single silhouette.
// The puffs overshoot the box slightly: w = 300 gives a cloud 318 wide.
void cloud(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& color)
{
    draw::part(cr, [&](cairo_t* c) {
        draw::ellipse(c, cx - w * 0.28, cy + h * 0.1, w * 0.26, h * 0.36);
        draw::ellipse(c, cx, cy - h * 0.12, w * 0.3, h * 0.46);
        draw::ellipse(c, cx + w * 0.28, cy + h * 0.08, w * 0.24, h * 0.34);
        draw::roundedRect(c, cx - w * 0.46, cy + h * 0.02, w * 0.92, h * 0.42, h * 0.21);
    }, color, {}, 0.5, 0.0);
}

void rays(cairo_t* cr, double cx, double cy, double radius, int count, const Rgb& inner, const Rgb& outer)
{
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0.0, inner.r, inner.g, inner.b, inner.a);
    // The alpha of `outer` is ignored: the rays always fade to fully transparent at the radius,
    // and only its red, green and blue count.
    cairo_pattern_add_color_stop_rgba(pattern, 1.0, outer.r, outer.g, outer.b, 0.0);
    cairo_new_path(cr);
    for (int i = 0; i < count; ++i) {
        const double a0 = i * 2 * kPi / count;
        // Each wedge takes half of its step: a count of 18 gives wedges of 10 degrees with gaps of
        // 10. A count of zero adds no wedge and paints nothing.
        const double a1 = a0 + kPi / count;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius, a0, a1);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The context holds its own reference from cairo_set_source, so this only gives up ours.
    cairo_pattern_destroy(pattern);
}

// The tails stick out beyond the given box, by h / 2 on each side and h / 4 below: a 200 x 40
// ribbon covers 240 x 50 plus its outline.
void ribbon(cairo_t* cr, double x, double y, double w, double h, const Rgb& color)
{
    for (int s = 0; s < 2; ++s) {
        const double ex = s == 0 ? x - h * 0.5 : x + w + h * 0.5;
        // The inner edge lies 0.4 h inside the banner, so the body drawn afterwards covers it and
        // the tail seems to come from behind.
        const double ix = s == 0 ? x + h * 0.4 : x + w - h * 0.4;
        draw::part(cr, [&](cairo_t* c) {
            draw::roundedPolygon(c, {{ix, y + h * 0.25}, {ex, y + h * 0.25}, {ex + (s == 0 ? h * 0.3 : -h * 0.3), y + h * 0.75},
                                     {ex, y + h * 1.25}, {ix, y + h * 1.25}}, 4);
        }, color.darker(0.15), {}, 0.5, 3.0);
    }
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, x, y, w, h, 8); }, color, {}, 0.8, 3.5);
}

// (cx, cy) is the middle of the body's top edge, with the shackle above it.
void lock(cairo_t* cr, double cx, double cy, double size)
{
    const double s = size / 60.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - 6 * s, 14 * s, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 14 * s, cy + 4 * s);
    // Starts a separate sub-path for the left leg; without it a line would run across from the
    // right leg. Both legs end below the body's top edge, which hides their round caps.
    cairo_move_to(cr, cx - 14 * s, cy + 4 * s);
    cairo_line_to(cr, cx - 14 * s, cy - 6 * s);
    stroke(cr, 12 * s, palette::kLine);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - 6 * s, 14 * s, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 14 * s, cy + 4 * s);
    cairo_move_to(cr, cx - 14 * s, cy + 4 * s);
    cairo_line_to(cr, cx - 14 * s, cy - 6 * s);
    // The same path again at half the width, leaving a dark edge of 3 * s on either side of the
    // silver.
    stroke(cr, 6 * s, palette::kSilver);
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, cx - 24 * s, cy, 48 * s, 36 * s, 8 * s); }, palette::kGold, {}, 1.0, 3.5 * s);
    draw::setColor(cr, palette::kLine);
    draw::ellipse(cr, cx, cy + 15 * s, 5 * s, 5 * s);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 2 * s, cy + 15 * s, 4 * s, 12 * s);
    cairo_fill(cr);
}

// The bump on top goes first because its lower 3 units lie behind the body.
void camera(cairo_t* cr, double cx, double cy, double size)
{
    const double s = size / 60.0;
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, cx - 14 * s, cy - 22 * s, 18 * s, 10 * s, 3 * s); }, palette::kSilverDeep, {}, 0.5, 3.0 * s);
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, cx - 27 * s, cy - 15 * s, 54 * s, 36 * s, 8 * s); }, palette::kPink, {}, 1.0, 3.5 * s);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx, cy + 3 * s, 13 * s, 13 * s); }, palette::kWhite, {}, 0.5, 3.0 * s);
    draw::setColor(cr, palette::kNavy);
    draw::ellipse(cr, cx, cy + 3 * s, 8 * s, 8 * s);
    cairo_fill(cr);
    draw::setColor(cr, palette::kWhite);
    draw::ellipse(cr, cx - 3 * s, cy, 2.5 * s, 2.5 * s);
    cairo_fill(cr);
}

} // namespace assetgen::pieces
