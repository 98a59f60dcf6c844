/*
 * Turns an id into a landscape in two steps: forTheme and forSpot pick a SceneDesign of ground
 * type, colours and prop flags, and paint draws that design with cairo at the size it is given.
 * Painting runs from back to front, sky first, then the ground, then the props, so a later step
 * covers an earlier one and the order of the blocks decides what stands in front. Positions are
 * fractions of the width, the height or the horizon, while prop sizes mostly scale with the width
 * alone. The scattered props share one random generator seeded by the design. The banner method
 * reuses paint inside a rounded clip, then adds a character and the border.
 */
#include "Scenery.h"

#include "Draw.h"
#include "FriendPainter.h"
#include "Pieces.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
using G = SceneDesign::Ground;

// Vertical blend over a rectangle. The fourth number is the bottom edge, not a height: the room's
// floor passes hy and h, which gives a rectangle h - hy tall.
void gradient(cairo_t* cr, double x, double y0, double w, double y1, const Rgb& top, const Rgb& bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, x, y0, w, y1 - y0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this gives up only the one
    // made by the create call; leaving it out would leak a pattern per call.
    cairo_pattern_destroy(p);
}

// `base` is the ground line and the tree grows up from it. With size 100 the trunk is 50 tall and
// the crown's top is 72 + 34 = 106 above the base. The trunk goes first so that the crown hides
// its upper end.
void tree(cairo_t* cr, double x, double base, double size, const Rgb& leaf)
{
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, x - size * 0.08, base - size * 0.5, size * 0.16, size * 0.5, 3); },
               palette::kWoodDeep, {}, 0.5, 2.5);
    draw::part(cr, [&](cairo_t* c) {
        draw::ellipse(c, x, base - size * 0.72, size * 0.36, size * 0.34);
        draw::ellipse(c, x - size * 0.22, base - size * 0.55, size * 0.24, size * 0.22);
        draw::ellipse(c, x + size * 0.22, base - size * 0.55, size * 0.24, size * 0.22);
    }, leaf, {}, 0.8, 0.0);
}

// Fills everything from a sine edge down to `bottom`, not just a band. Layers therefore have to be
// drawn from the farthest to the nearest, each covering the lower part of the one before. The edge
// swings by `amplitude` to both sides of y.
void wave(cairo_t* cr, double w, double y, double amplitude, double period, double phase, const Rgb& color, double bottom)
{
    // Points left over from earlier drawing would otherwise become part of this filled shape.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, bottom);
    // Steps of 4 rarely end exactly on w, so the loop may run up to 4 past it. With w = 510 the
    // last point is at 512, and the sine edge still reaches the right side.
    for (double x = 0; x <= w + 4; x += 4)
        cairo_line_to(cr, x, y + amplitude * std::sin(x / period * 2 * kPi + phase));
    cairo_line_to(cr, w, bottom);
    cairo_close_path(cr);
    draw::setColor(cr, color);
    cairo_fill(cr);
}

// The glow goes down first so that it shines from behind the body. The two dark caps overlap the
// body's ends: it reaches 0.75 s up and down, and the caps start at 0.69 s and 0.7 s from the
// centre.
void lantern(cairo_t* cr, double x, double y, double s)
{
    draw::glow(cr, x, y, s * 1.6, palette::kYellow.withAlpha(0.5));
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, y, s * 0.6, s * 0.75); }, palette::kRed, {}, 0.8, 2.5);
    draw::setColor(cr, palette::kInk);
    cairo_rectangle(cr, x - s * 0.3, y - s * 0.85, s * 0.6, s * 0.16);
    cairo_rectangle(cr, x - s * 0.3, y + s * 0.7, s * 0.6, s * 0.16);
    cairo_fill(cr);
}

void flowerAt(cairo_t* cr, double x, double y, double s, const Rgb& petal)
{
    for (int i = 0; i < 5; ++i) {
        // Five petals in steps of 72 degrees, the first one pointing right. Their centres lie 0.5
        // s out with a radius of 0.4 s, so a flower reaches 0.9 s from its middle; the yellow
        // centre comes last to cover where they meet.
        const double a = i * 2 * kPi / 5;
        draw::setColor(cr, petal);
        draw::ellipse(cr, x + s * 0.5 * std::cos(a), y + s * 0.5 * std::sin(a), s * 0.4, s * 0.4);
        cairo_fill(cr);
    }
    draw::setColor(cr, palette::kYellow);
    draw::ellipse(cr, x, y, s * 0.3, s * 0.3);
    cairo_fill(cr);
}

} // namespace

SceneDesign Scenery::forTheme(int id, const std::string& filename)
{
    // The design starts from the struct's defaults, so a case below names only what differs: theme
    // 0 keeps the default sky, land and water colours.
    SceneDesign d;
    // The seed moves only the randomly placed props, so two themes with equal settings still get a
    // different scatter.
    d.seed = static_cast<unsigned>(id) + 11;
    switch (id) {
    case 0: d.ground = G::Meadow; d.sun = true; d.clouds = true; d.lilies = true; break;
    // Under water the sky colours are the colours of the water itself, from the surface down, and
    // `land` is the floor. The `water` colour is not used by that ground.
    case 1: d.ground = G::Underwater; d.skyTop = Rgb::hex(0x5f8fa8); d.skyBottom = Rgb::hex(0x2f5668); d.land = Rgb::hex(0x8a7a5a); d.rocks = true; d.seaweed = true; d.bubbles = true; break;
    case 2: d.ground = G::Meadow; d.clouds = true; d.trees = true; d.flowers = true; d.rocks = true; break;
    case 3: d.ground = G::Meadow; d.skyTop = Rgb::hex(0xffd1dc); d.trees = true; d.lilies = true; d.flowers = true; d.land = Rgb::hex(0x9fd18a); break;
    case 4: d.ground = G::Cave; d.skyTop = Rgb::hex(0x4a4058); d.skyBottom = Rgb::hex(0x6f6078); d.land = Rgb::hex(0x7a6f82); d.water = Rgb::hex(0x4f86b0); d.rocks = true; d.lanterns = true; break;
    case 5: d.ground = G::Stream; d.trees = true; d.clouds = true; d.flowers = true; d.land = Rgb::hex(0x8fd16a); break;
    case 6: d.ground = G::Forest; d.trees = true; d.sun = true; d.land = Rgb::hex(0x7fbf5f); break;
    case 7: d.ground = G::Harbour; d.pier = true; d.clouds = true; d.sun = true; break;
    case 8: d.ground = G::Shore; d.sun = true; d.clouds = true; d.land = palette::kSand; break;
    case 9: d.ground = G::Sea; d.clouds = true; d.sun = true; d.water = Rgb::hex(0x3e8fc9); break;
    case 10: d.ground = G::Underwater; d.skyTop = Rgb::hex(0x7fd3f0); d.skyBottom = Rgb::hex(0x2f7fc0); d.land = palette::kSand; d.bubbles = true; break;
    case 11: d.ground = G::Underwater; d.skyTop = Rgb::hex(0x8fe0e8); d.skyBottom = Rgb::hex(0x3f8fc8); d.land = palette::kSand; d.palace = true; d.coral = true; d.bubbles = true; break;
    case 12: d.ground = G::Underwater; d.skyTop = Rgb::hex(0x9fe3f0); d.skyBottom = Rgb::hex(0x4fa8d8); d.land = Rgb::hex(0xf6e3b0); d.seaweed = true; break;
    case 13: d.ground = G::Clouds; d.skyTop = Rgb::hex(0x7fc4f0); d.skyBottom = Rgb::hex(0xd9f0ff); d.clouds = true; d.sun = true; break;
    case 14: d.ground = G::Underwater; d.skyTop = Rgb::hex(0x2b3f6e); d.skyBottom = Rgb::hex(0x101a38); d.land = Rgb::hex(0x3a3f5a); d.rocks = true; d.bubbles = true; d.stars = true; break;
    case 15: d.ground = G::Clouds; d.skyTop = Rgb::hex(0xffe6a8); d.skyBottom = Rgb::hex(0xfff6e4); d.temple = true; d.clouds = true; break;
    case 35: d.ground = G::Night; d.skyTop = Rgb::hex(0x27305e); d.skyBottom = Rgb::hex(0x5a4a8a); d.lanterns = true; d.fireworks = true; d.stars = true; d.land = Rgb::hex(0x4a5a7a); break;
    case 36: d.ground = G::Night; d.skyTop = Rgb::hex(0x1f2a58); d.skyBottom = Rgb::hex(0x4a5a90); d.moon = true; d.stars = true; d.land = Rgb::hex(0x5a7a6a); break;
    case 37: d.ground = G::Meadow; d.skyTop = Rgb::hex(0xffd9ec); d.skyBottom = Rgb::hex(0xfff0f6); d.flowers = true; d.land = Rgb::hex(0xb9e29a); d.clouds = true; break;
    case 40: d.ground = G::Room; d.skyTop = Rgb::hex(0xfbe6c4); d.skyBottom = Rgb::hex(0xf3dca6); d.land = Rgb::hex(0xd9b98a); d.kotatsu = true; break;
    case 41: d.ground = G::Room; d.skyTop = Rgb::hex(0xe6f0e0); d.skyBottom = Rgb::hex(0xd9e6cf); d.land = Rgb::hex(0xc99a6a); d.tower = true; break;
    case 42: d.ground = G::Underwater; d.skyTop = Rgb::hex(0xaef0e0); d.skyBottom = Rgb::hex(0x4fb8c8); d.land = palette::kSand; d.seaweed = true; d.coral = true; d.flowers = true; d.bubbles = true; break;
    default: {
        // A theme of its own without a design: a meadow in colours from its name.
        unsigned h = 5381;
        // The cast makes bytes above 127 count the same whether char is signed or not. The
        // unsigned product may wrap around, which is well defined and harmless for a hash.
        for (char c : filename)
            h = h * 33 + static_cast<unsigned char>(c);
        // Separate parts of the hash choose the ground, the sky and the flowers. For the name "a"
        // it is 5381 * 33 + 97 = 177670: even, so a shore; 177670 % 7 = 3 picks the sky colour;
        // bit 2 is set, so flowers.
        d.ground = (h & 1) ? G::Meadow : G::Shore;
        d.skyTop = palette::kRainbow[h % 7].lighter(0.3);
        d.clouds = true;
        d.flowers = (h & 2) != 0;
        break;
    }
    }
    return d;
}

SceneDesign Scenery::forSpot(int id)
{
    SceneDesign d;
    // Spreads the spots' seeds 7 apart: spot 2 gets 17, spot 3 gets 24.
    d.seed = static_cast<unsigned>(id) * 7 + 3;
    switch (id) {
    case 2: d.ground = G::Stream; d.trees = true; d.clouds = true; d.flowers = true; break;
    case 3: d.ground = G::Forest; d.trees = true; d.sun = true; d.land = Rgb::hex(0x7fbf5f); d.water = Rgb::hex(0x5fb0d8); break;
    case 4: d.ground = G::Harbour; d.pier = true; d.clouds = true; d.sun = true; break;
    case 5: d.ground = G::Shore; d.coral = true; d.sun = true; d.land = palette::kSand; d.water = Rgb::hex(0x5fd0e0); break;
    case 6: d.ground = G::Sea; d.rocks = true; d.clouds = true; d.skyTop = Rgb::hex(0x8fb0e0); d.water = Rgb::hex(0x2b5f9e); break;
    // Catches spot 1 as well as ids without a case of their own, so an unknown spot still gets a
    // complete picture.
    default: d.ground = G::Meadow; d.sun = true; d.clouds = true; d.lilies = true; d.flowers = true; break;
    }
    return d;
}

void Scenery::paint(cairo_t* cr, const SceneDesign& d, double w, double h, double horizon)
{
    const double hy = h * horizon;
    // Random values are handed out in painting order. Adding, removing or moving a draw changes
    // the values that the later props receive, and so shifts them in existing pictures.
    draw::Rng rng(d.seed);
    // Prop sizes are written for a picture 520 wide, the banner's width. At a width of 640 one
    // unit becomes about 1.23 pixels.
    const double u = w / 520.0; // prop scale
    const bool under = d.ground == G::Underwater;
    // Covers the whole picture, not only the part above the horizon; the ground paints over the
    // lower part later.
    gradient(cr, 0, 0, w, h, d.skyTop, d.skyBottom);
    if (d.stars) {
        for (int i = 0; i < 40; ++i) {
            draw::setColor(cr, palette::kWhite.withAlpha(rng.range(0.4, 0.9)));
            draw::sparkle(cr, rng.range(0, w), rng.range(0, hy), rng.range(2, 5) * u);
            cairo_fill(cr);
        }
    }
    // Sun and moon come before the clouds and the hills, so both of those can pass in front of
    // them.
    if (d.sun) {
        draw::glow(cr, w * 0.82, hy * 0.35, 70 * u, palette::kYellow.withAlpha(0.7));
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w * 0.82, hy * 0.35, 24 * u, 24 * u); }, palette::kYellow, {}, 0.5, 0.0);
    }
    if (d.moon) {
        draw::glow(cr, w * 0.78, hy * 0.4, 80 * u, palette::kYellow.withAlpha(0.4));
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w * 0.78, hy * 0.4, 30 * u, 30 * u); }, Rgb::hex(0xfff2b0), {}, 0.5, 0.0);
    }
    if (d.fireworks) {
        for (int i = 0; i < 3; ++i) {
            // Three bursts at 0.2, 0.5 and 0.8 of the width, the middle one lower than its
            // neighbours: 0.45 of the sky's height against 0.3.
            const double fx = w * (0.2 + 0.3 * i), fy = hy * (0.3 + 0.15 * (i % 2));
            for (int k = 0; k < 12; ++k) {
                const double a = k * kPi / 6;
                cairo_new_path(cr);
                cairo_move_to(cr, fx + 8 * u * std::cos(a), fy + 8 * u * std::sin(a));
                cairo_line_to(cr, fx + 30 * u * std::cos(a), fy + 30 * u * std::sin(a));
                // Each burst starts two colours further along, so the rays at the same angle
                // differ between bursts. The index wraps at the seven rainbow entries: burst 2,
                // ray 5 gives 9 % 7 = 2.
                draw::setColor(cr, palette::kRainbow[(i * 2 + k) % 7]);
                cairo_set_line_width(cr, 3 * u);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
        }
    }
    // Skipped under water even when the flag is set, because there the sky area is water.
    if (d.clouds && !under) {
        for (int i = 0; i < 3; ++i)
            pieces::cloud(cr, w * (0.15 + 0.33 * i) + rng.range(-20, 20) * u, hy * rng.range(0.2, 0.6), 90 * u, 36 * u,
                          palette::kWhite.withAlpha(0.9));
    }
    if (under) {
        // Light from the surface and a sandy floor.
        for (int i = 0; i < 5; ++i) {
            // Five slanting shafts, 26 units wide at the top and 40 at the bottom, leaning to the
            // right. They are painted before the floor, which covers their lower ends.
            const double x = w * (0.1 + 0.2 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x - 10 * u, 0);
            cairo_line_to(cr, x + 16 * u, 0);
            cairo_line_to(cr, x + 60 * u, h);
            cairo_line_to(cr, x + 20 * u, h);
            cairo_close_path(cr);
            draw::setColor(cr, palette::kWhite.withAlpha(0.1));
            cairo_fill(cr);
        }
        // The floor sits at a fixed part of the height and ignores the horizon. The second, darker
        // wave has another period and phase, so the two edges do not run parallel.
        wave(cr, w, h * 0.82, 8 * u, 160 * u, 0.5, d.land, h);
        wave(cr, w, h * 0.88, 6 * u, 120 * u, 2.0, d.land.darker(0.06), h);
    }
    switch (d.ground) {
    case G::Meadow:
    case G::Forest:
    case G::Stream:
    case G::Night:
        // Three hills, at 14 and 4 units above the horizon and 6 below it. The farthest is
        // darkened by 0.08, the next by 0.04 and the nearest not at all, so the layers stay apart.
        for (int i = 0; i < 3; ++i)
            wave(cr, w, hy + i * 10 * u - 14 * u, 12 * u, 240 * u + i * 60 * u, i * 1.3, d.land.darker(0.04 * (2 - i)), h);
        if (d.ground == G::Stream) {
            cairo_new_path(cr);
            // The left bank runs down and the right bank back up. The stream is 0.1 of the width
            // at the horizon and 0.3 at the bottom edge, which makes it seem to come towards the
            // viewer.
            cairo_move_to(cr, w * 0.35, hy);
            cairo_curve_to(cr, w * 0.2, h * 0.7, w * 0.8, h * 0.75, w * 0.55, h);
            cairo_line_to(cr, w * 0.85, h);
            cairo_curve_to(cr, w * 1.0, h * 0.75, w * 0.4, h * 0.7, w * 0.45, hy);
            cairo_close_path(cr);
            draw::setColor(cr, d.water);
            cairo_fill(cr);
        } else if (h > w) {
            // A wide pond below the horizon holds the fields.
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w * 0.5, h * 0.64, w * 0.62, h * 0.3); }, d.water, [&](cairo_t* c) {
                for (int i = 0; i < 10; ++i) {
                    draw::setColor(c, palette::kWhite.withAlpha(0.25));
                    draw::ellipse(c, rng.range(0, w), rng.range(h * 0.4, h * 0.9), 30 * u, 4 * u);
                    cairo_fill(c);
                }
            }, 0.3, 4.0 * u);
        } else {
            // In a wide picture the pond lies left of the middle, from 0.04 to 0.68 of the width,
            // and runs out past the bottom edge. The lily positions further down rely on these
            // numbers.
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w * 0.36, h * 0.86, w * 0.32, h * 0.2); }, d.water, {}, 0.3, 3.0);
        }
        break;
    case G::Harbour:
    case G::Sea:
        // The lightest water lies at the horizon. The five waves that follow each start a sixth of
        // the way further down and are a little darker, so the sea deepens towards the viewer.
        wave(cr, w, hy, 3 * u, 80 * u, 0, d.water.lighter(0.15), h);
        for (int i = 1; i < 6; ++i)
            wave(cr, w, hy + (h - hy) * i / 6.0, 5 * u, 90 * u, i * 1.1, d.water.darker(0.03 * i), h);
        break;
    case G::Shore:
        wave(cr, w, hy, 3 * u, 80 * u, 0, d.water, h);
        // Foam and sand use the same amplitude, period and phase, with the sand 5% of the ground's
        // height lower. The white strip left between them is therefore equally high all along;
        // changing only one wave would make it uneven.
        wave(cr, w, hy + (h - hy) * 0.45, 8 * u, 200 * u, 0.7, palette::kWhite.withAlpha(0.9), h);
        wave(cr, w, hy + (h - hy) * 0.5, 8 * u, 200 * u, 0.7, d.land, h);
        break;
    case G::Cave: {
        wave(cr, w, hy, 10 * u, 150 * u, 0, d.water, h);
        cairo_new_path(cr);
        // The cave's roof hangs from the top edge, with a random point 20 to 50 units down at
        // every 30 units. The width is always 520 units, so there are 18 points, the last at 510,
        // before the edge rises into the corner.
        cairo_move_to(cr, 0, 0);
        for (double x = 0; x <= w; x += 30 * u)
            cairo_line_to(cr, x, 20 * u + rng.range(0, 30) * u);
        cairo_line_to(cr, w, 0);
        cairo_close_path(cr);
        draw::setColor(cr, d.land.darker(0.3));
        cairo_fill(cr);
        break;
    }
    case G::Room: {
        // Wall with a window, a wooden floor.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, w * 0.08, h * 0.12, w * 0.3, hy - h * 0.2, 8 * u); }, palette::kSky, [&](cairo_t* c) {
            pieces::cloud(c, w * 0.23, h * 0.3, 60 * u, 24 * u, palette::kWhite);
        }, 0.5, 4.0 * u);
        gradient(cr, 0, hy, w, h, d.land, d.land.darker(0.12));
        for (int i = 1; i < 8; ++i) {
            cairo_new_path(cr);
            // Seven board seams fan out from the middle: the first leans 60 units to the left, the
            // fourth is upright and the seventh leans 60 to the right, so the floor seems to
            // recede.
            cairo_move_to(cr, w * i / 8.0, hy);
            cairo_line_to(cr, w * i / 8.0 + (i - 4) * 20 * u, h);
            draw::setColor(cr, d.land.darker(0.18));
            cairo_set_line_width(cr, 2 * u);
            cairo_stroke(cr);
        }
        break;
    }
    case G::Clouds:
        for (int i = 0; i < 6; ++i)
            pieces::cloud(cr, w * (i / 5.0), hy + (h - hy) * (0.4 + 0.3 * (i % 2)), 220 * u, 80 * u, palette::kWhite);
        break;
    // Nothing left to draw here: the light and the floor were painted before the switch.
    case G::Underwater:
        break;
    }
    if (d.trees) {
        for (int i = 0; i < 4; ++i)
            tree(cr, w * (0.08 + 0.28 * i) + rng.range(-10, 10) * u, hy + 4 * u, rng.range(60, 90) * u,
                 d.ground == G::Forest ? palette::kLeafDeep : palette::kLeaf);
    }
    if (d.rocks) {
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w * (0.15 + 0.35 * i), h * (under ? 0.84 : 0.66) + i * 4 * u, 34 * u, 18 * u); },
                       Rgb::hex(0xa39aa8), {}, 0.8, 3.0 * u);
    }
    if (d.seaweed) {
        for (int i = 0; i < 6; ++i) {
            const double x = w * (0.05 + 0.18 * i);
            draw::outlinedStroke(cr, [&](cairo_t* c) {
                // Strands are rooted on the picture's bottom edge, and their heights repeat as
                // 100, 114 and 128 units.
                cairo_move_to(c, x, h);
                cairo_curve_to(c, x - 16 * u, h - 40 * u, x + 16 * u, h - 70 * u, x, h - 100 * u - (i % 3) * 14 * u);
            }, 9 * u, palette::kLeafDeep, 2.5 * u);
        }
    }
    if (d.coral) {
        for (int i = 0; i < 4; ++i) {
            const double x = w * (0.12 + 0.25 * i);
            const Rgb color = i % 2 ? palette::kCoral : palette::kPink;
            draw::outlinedStroke(cr, [&](cairo_t* c) {
                cairo_move_to(c, x, h);
                cairo_line_to(c, x, h - 50 * u);
                // Each move starts a branch part of the way up the stem. All three lines belong to
                // one path, so they are stroked together as a single shape.
                cairo_move_to(c, x, h - 26 * u);
                cairo_line_to(c, x - 18 * u, h - 56 * u);
                cairo_move_to(c, x, h - 20 * u);
                cairo_line_to(c, x + 18 * u, h - 48 * u);
            }, 10 * u, color, 2.5 * u);
        }
    }
    if (d.palace) {
        const double px = w * 0.3, py = h * 0.8;
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, px - 60 * u, py - 50 * u, 120 * u, 50 * u, 4 * u); }, palette::kRed, {}, 0.8, 3 * u);
        draw::part(cr, [&](cairo_t* c) {
            draw::roundedPolygon(c, {{px - 80 * u, py - 50 * u}, {px, py - 90 * u}, {px + 80 * u, py - 50 * u}}, 6 * u);
        }, palette::kTeal, {}, 0.8, 3 * u);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, px - 14 * u, py - 34 * u, 28 * u, 34 * u, 12 * u); }, palette::kGold, {}, 0.5, 2.5 * u);
    }
    if (d.temple) {
        const double px = w * 0.32, py = hy + 30 * u;
        // Runs for -1 and 1 only, mirroring the posts around px. The two beams come afterwards and
        // cross over the posts.
        for (int i = -1; i <= 1; i += 2)
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, px + i * 50 * u - 7 * u, py - 80 * u, 14 * u, 80 * u, 3 * u); }, palette::kRed, {}, 0.6, 3 * u);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, px - 76 * u, py - 92 * u, 152 * u, 14 * u, 5 * u); }, palette::kRed, {}, 0.6, 3 * u);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, px - 62 * u, py - 70 * u, 124 * u, 10 * u, 4 * u); }, palette::kRed, {}, 0.6, 3 * u);
    }
    if (d.pier) {
        // Starts left of the picture so that the rounded end stays out of sight and the deck seems
        // to come from the shore. The posts begin 2 units above the deck's lower edge, which
        // leaves no gap.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -10, hy + 20 * u, w * 0.45, 16 * u, 4 * u); }, palette::kWood, {}, 0.6, 3 * u);
        for (int i = 0; i < 4; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 20 * u + i * w * 0.11, hy + 34 * u, 10 * u, 40 * u, 3 * u); }, palette::kWoodDeep, {}, 0.6, 3 * u);
    }
    if (d.lilies) {
        for (int i = 0; i < 4; ++i) {
            // These ranges keep the middle of each pad inside the meadow's pond, whose place
            // depends on whether the picture is tall or wide. If a pond is moved or resized, they
            // have to follow.
            const double x = w * rng.range(0.15, 0.6), y = h > w ? h * rng.range(0.45, 0.85) : h * rng.range(0.78, 0.92);
            draw::part(cr, [&](cairo_t* c) {
                cairo_new_sub_path(c);
                // Leaves out 0.2 radians on both sides of the right-hand direction; the line back
                // to the middle then cuts the notch of the leaf.
                cairo_arc(c, x, y, 14 * u, 0.2, 2 * kPi - 0.2);
                cairo_line_to(c, x, y);
                cairo_close_path(c);
            }, palette::kLeaf, {}, 0.5, 2.5 * u);
            if (i % 2 == 0)
                flowerAt(cr, x + 4 * u, y - 4 * u, 8 * u, palette::kPink);
        }
    }
    if (d.flowers) {
        // On the grass only: a tall background's pond takes the middle (see the Meadow case).
        const bool tallPond = h > w && (d.ground == G::Meadow || d.ground == G::Forest || d.ground == G::Night);
        for (int i = 0; i < 30; ++i) {
            const double x = rng.range(0, w);
            const double y = under ? h * rng.range(0.86, 0.98) : hy + (h - hy) * rng.range(0.05, tallPond ? 1.0 : 0.35);
            if (tallPond) {
                // Tests against the pond's ellipse, widened by 14 units because a flower's petals
                // reach up to about 8. At 640 by 1136 the half axes are about 414 and 358, so
                // (320, 600) gives 0.13 and is dropped, while (20, 1100) gives 1.6 and stays.
                // Dropped flowers are not replaced, so fewer than 30 may appear.
                const double ex = (x - w * 0.5) / (w * 0.62 + 14 * u), ey = (y - h * 0.64) / (h * 0.3 + 14 * u);
                if (ex * ex + ey * ey < 1.0)
                    continue;
            }
            flowerAt(cr, x, y, rng.range(5, 9) * u, i % 3 == 0 ? palette::kWhite : (i % 3 == 1 ? palette::kPink : palette::kYellow));
        }
    }
    if (d.lanterns) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, hy * 0.5);
        cairo_curve_to(cr, w * 0.3, hy * 0.75, w * 0.7, hy * 0.75, w, hy * 0.5);
        draw::setColor(cr, palette::kLine);
        cairo_set_line_width(cr, 2 * u);
        cairo_stroke(cr);
        for (int i = 1; i < 6; ++i) {
            const double t = i / 6.0;
            // The height follows the string's own curve: its control points give 0.5 + 0.75 t (1 -
            // t) of hy, 0.6875 in the middle. Another 14 units down puts the lantern's top cap
            // just below the line. Changing the curve means changing this formula too.
            lantern(cr, w * t, hy * 0.5 + hy * 0.25 * 4 * t * (1 - t) * 0.75 + 14 * u, 14 * u);
        }
    }
    if (d.kotatsu) {
        const double kx = w * 0.62, ky = hy + (h - hy) * 0.55;
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, kx - 110 * u, ky - 40 * u, 220 * u, 70 * u, 20 * u); }, palette::kCoral, [&](cairo_t* c) {
            for (int i = 0; i < 6; ++i) {
                draw::setColor(c, palette::kWhite.withAlpha(0.4));
                draw::ellipse(c, kx - 90 * u + i * 36 * u, ky, 8 * u, 8 * u);
                cairo_fill(c);
            }
        }, 0.8, 3 * u);
        // The table top overlaps the upper edge of the blanket, and the orange fruit drawn next
        // reaches slightly below the top's upper edge, so it seems to rest there.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, kx - 100 * u, ky - 52 * u, 200 * u, 16 * u, 6 * u); }, palette::kWood, {}, 0.6, 3 * u);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, kx + 10 * u, ky - 60 * u, 14 * u, 12 * u); }, palette::kOrange, {}, 0.8, 2.5 * u);
    }
    if (d.tower) {
        const double tx = w * 0.7;
        for (int i = 0; i < 3; ++i) {
            // Storeys stack upwards from 0.92 of the height, each 0.45 of the floor's height. The
            // platforms narrow from 120 to 100 to 80 units, and moving the left edge in by 10 each
            // time keeps them centred.
            const double y = h * 0.92 - i * (h - hy) * 0.45;
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, tx - 8 * u, y - (h - hy) * 0.45, 16 * u, (h - hy) * 0.45, 4 * u); }, palette::kSand, {}, 0.6, 3 * u);
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, tx - 60 * u + i * 10 * u, y - 10 * u, 120 * u - i * 20 * u, 16 * u, 6 * u); }, palette::kWoodDeep, {}, 0.6, 3 * u);
        }
    }
    if (d.bubbles) {
        for (int i = 0; i < 14; ++i) {
            // Drawn once and used for both axes, so the bubble stays round. The centres keep to
            // the upper 80% of the picture, above the floor.
            const double r = rng.range(3, 8) * u;
            cairo_new_path(cr);
            draw::ellipse(cr, rng.range(0, w), rng.range(0, h * 0.8), r, r);
            draw::setColor(cr, palette::kWhite.withAlpha(0.7));
            cairo_set_line_width(cr, 2 * u);
            cairo_stroke(cr);
        }
    }
}

void Scenery::banner(cairo_t* cr, const SceneDesign& design, int friendId)
{
    const double w = kBannerWidth, h = kBannerHeight;
    // Keeps the clip, the shift and whatever line settings paint leaves behind from reaching the
    // border or the caller.
    cairo_save(cr);
    draw::roundedRect(cr, 4, 4, w - 8, h - 8, 22);
    cairo_clip(cr);
    // Puts paint's origin at the frame's inner corner; it then sees a picture of 512 by 172 with
    // the horizon at 86.
    cairo_translate(cr, 4, 4);
    paint(cr, design, w - 8, h - 8, 0.5);
    if (friendId > 0) {
        cairo_save(cr);
        const double s = 0.5;
        // The shift comes before the scaling, so its offsets are in banner pixels. The half-size
        // character frame ends 14 short of the right edge and 4 below the bottom one, where the
        // clip cuts it off.
        cairo_translate(cr, w - 8 - FriendPainter::kFrameSize * s - 14, h - 8 - FriendPainter::kFrameSize * s + 4);
        cairo_scale(cr, s, s);
        FriendPainter::paint(cr, friendId, 1);
        cairo_restore(cr);
    }
    // The clip has to be gone before the border is stroked, or the outer half of the line would be
    // lost.
    cairo_restore(cr);
    cairo_new_path(cr);
    draw::roundedRect(cr, 4, 4, w - 8, h - 8, 22);
    draw::setColor(cr, palette::kWhite);
    cairo_set_line_width(cr, 6);
    // Keeps the path for the second stroke. The 3 wide line then runs along the middle of the 6
    // wide white one and leaves 1.5 of white on both sides.
    cairo_stroke_preserve(cr);
    draw::setColor(cr, palette::kLine);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

} // namespace assetgen
