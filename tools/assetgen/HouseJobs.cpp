// The house tank's pictures: a tank of water per house theme with its sea floor, the depth
// scale, the food bowl and button, the experience gauge, the burp and the breath of a full cat,
// the header and footer buttons and the kitty birth's panel and light.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979;

// The water of each theme: a surface colour, a deep colour and an accent for the floor plants.
struct TankLook {
    // The water gradient's colour at y 0, where the ripple line and the light rays start.
    Rgb surface;
    // The gradient's colour at the bottom edge. paintFloor also mixes it into the sand to colour
    // the pebbles, so a change here shows in both pictures of a theme.
    Rgb deep;
    Rgb plant;
    // Fills the sea floor and is the base of the pebble colour; paintTank makes no use of it.
    Rgb sand;
};

// The double modulo brings the number into 0 to 5, also when it is negative: 7 gives 1, and -1
// gives (-1 + 6) % 6 = 5. A theme beyond the table therefore reuses a row instead of reading past
// the end. Adding a row changes which look the higher numbers get.
TankLook tankLookFor(int themeNumber)
{
    // Built once, on the first call. Callers receive a copy of one row, so nothing they do to it
    // reaches the table.
    static const TankLook looks[] = {
        {Rgb::hex(0xbfe9fb), Rgb::hex(0x2f6fae), palette::kLeaf, palette::kSand},
        {Rgb::hex(0xc8f2e6), Rgb::hex(0x2c7c82), palette::kMint, Rgb::hex(0xf2e2b8)},
        {Rgb::hex(0xffe3ec), Rgb::hex(0x6a5ba8), palette::kPink, Rgb::hex(0xf6dcc8)},
        {Rgb::hex(0xfff2c6), Rgb::hex(0x3c7bb0), palette::kOrange, Rgb::hex(0xf6d99a)},
        {Rgb::hex(0xe6ddff), Rgb::hex(0x3b3f8f), palette::kPurple, Rgb::hex(0xe9dccb)},
        {Rgb::hex(0xd7f5c8), Rgb::hex(0x2f7a5a), palette::kLeafDeep, Rgb::hex(0xe8d9a8)},
    };
    const int count = static_cast<int>(sizeof(looks) / sizeof(looks[0]));
    return looks[((themeNumber % count) + count) % count];
}

// Runs paint straight away on a fresh canvas and returns the result as a bitmap. Since paint has
// finished before this returns, the painters below can pass lambdas that capture their own locals
// by reference.
Bitmap picture(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    Canvas canvas(width, height);
    paint(canvas.cr());
    return canvas.toBitmap();
}

// The tank is drawn at half size and shown scaled twice (the layouts scale it).
Bitmap paintTank(int themeNumber)
{
    // Doubled by the layouts, 320 becomes 640, the width at which paintFloor draws. Distances in
    // this picture therefore count twice on screen: the 36 wide strip at the left covers 72.
    const int width = 320;
    const int height = 1650;
    const TankLook look = tankLookFor(themeNumber);
    return picture(width, height, [&](cairo_t* cr) {
        cairo_pattern_t* water = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(water, 0.0, look.surface.r, look.surface.g, look.surface.b);
        // A middle stop at 0.35 of the height, about y 577, sets its own colour there, so the
        // water need not darken evenly from top to bottom.
        cairo_pattern_add_color_stop_rgb(water, 0.35, look.surface.mix(look.deep, 0.45).r,
                                         look.surface.mix(look.deep, 0.45).g, look.surface.mix(look.deep, 0.45).b);
        cairo_pattern_add_color_stop_rgb(water, 1.0, look.deep.r, look.deep.g, look.deep.b);
        cairo_set_source(cr, water);
        cairo_paint(cr);
        // The context holds its own reference to the pattern since cairo_set_source, so this call
        // gives up just the one owned here.
        cairo_pattern_destroy(water);

        // Light rays from the surface.
        draw::Rng rng(static_cast<unsigned>(themeNumber) * 97u + 5u);
        // The generator is seeded from the theme number alone and shared with the bubbles below.
        // The five rays take ten values before the first bubble takes one, so adding or dropping a
        // draw in this loop moves the bubbles too.
        for (int i = 0; i < 5; ++i) {
            const double x = rng.range(20, width - 20);
            const double spread = rng.range(30, 70);
            // A ray is 24 wide at the surface and spreads mainly to the right. With x 100 and
            // spread 50 it runs from 88 to 112 at the top and from 85 to 150 at its foot, y 742.5.
            cairo_move_to(cr, x - 12, 0);
            cairo_line_to(cr, x + 12, 0);
            cairo_line_to(cr, x + spread, height * 0.45);
            cairo_line_to(cr, x - spread * 0.3, height * 0.45);
            cairo_close_path(cr);
            // The fade ends at the same 0.45 of the height as the ray's outline, so the white
            // reaches zero alpha exactly at the foot and no hard lower edge shows. Change the two
            // together.
            cairo_pattern_t* ray = cairo_pattern_create_linear(0, 0, 0, height * 0.45);
            cairo_pattern_add_color_stop_rgba(ray, 0.0, 1, 1, 1, 0.28);
            cairo_pattern_add_color_stop_rgba(ray, 1.0, 1, 1, 1, 0.0);
            cairo_set_source(cr, ray);
            cairo_fill(cr);
            cairo_pattern_destroy(ray);
        }
        // The rippled surface line.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, 0, 6);
        // Steps of 8 land exactly on 320, so the line reaches the right edge. The height swings
        // between 3 and 9, and a wave is about 79 long, which gives four across the picture.
        for (int x = 0; x <= width; x += 8)
            cairo_line_to(cr, x, 6 + 3 * std::sin(x * 0.08));
        cairo_stroke(cr);
        // Bubbles rising all the way down.
        for (int i = 0; i < 70; ++i) {
            // Starting at 40 keeps bubbles nearly clear of the scale's strip. One of radius 6 at x
            // 40 reaches x 34, two inside the strip, which is painted over it afterwards.
            const double x = rng.range(40, width - 8);
            const double y = rng.range(20, height - 60);
            const double r = rng.range(2, 6);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            // Keeps the circle so that the rim can be stroked on the same path. The stroke then
            // clears it, which matters because cairo_arc would otherwise draw a line from the
            // previous bubble to the next.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
        // The strip behind the depth scale, so its numbers read on any water.
        cairo_rectangle(cr, 0, 0, 36, height);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_fill(cr);
    });
}

// The sea floor in front of the deepest cats: sand, pebbles and plants at both sides, none in the
// left-hand column where the depth scale's marks stand (they are drawn behind the floor).
Bitmap paintFloor(int themeNumber)
{
    // Unlike the tank this is drawn at full width, so its coordinates are twice those of
    // paintTank. The look comes from the same theme number, which keeps sand, plants and water
    // matched.
    const int width = 640;
    const int height = 140;
    const TankLook look = tankLookFor(themeNumber);
    return picture(width, height, [&](cairo_t* cr) {
        draw::Rng rng(static_cast<unsigned>(themeNumber) * 31u + 11u);
        // Draws one S-shaped stem from y 120 up to height - tall. plant(176, 130) ends at (172,
        // 10); its curve bends about 5 to the left and the stroke adds 5 more, so before its
        // outline it reaches x 166, still right of the plate's end at 158.
        auto plant = [&](double x, double tall) {
            draw::outlinedStroke(cr, [&](cairo_t* c) {
                cairo_move_to(c, x, height - 20);
                cairo_curve_to(c, x - 18, height - tall * 0.4, x + 18, height - tall * 0.7, x - 4, height - tall);
            }, 10, look.plant);
        };
        // The left plants stand clear of the depth scale's marks and of its plate (x 84 to 158).
        plant(176, 130);
        plant(196, 100);
        plant(600, 120);
        plant(620, 90);
        // Comes after the plants because their stems start at y 120, below the sand's upper edge,
        // which stays near y 100 to 106. The sand hides the cut ends.
        draw::part(cr, [&](cairo_t* c) {
            cairo_move_to(c, 0, height);
            cairo_line_to(c, 0, height - 34);
            cairo_curve_to(c, 160, height - 52, 420, height - 22, 640, height - 40);
            cairo_line_to(c, 640, height);
            cairo_close_path(c);
        }, look.sand, {}, 0.6);
        // Pebble centres lie between y 114 and 132, below the sand's edge, so they rest on the
        // floor rather than float above it.
        for (int i = 0; i < 14; ++i) {
            const double x = rng.range(20, width - 20);
            const double y = rng.range(height - 26, height - 8);
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, y, rng.range(6, 12), rng.range(4, 7)); },
                       look.sand.mix(look.deep, 0.25), {}, 0.8, 2.0);
        }
    });
}

Bitmap paintBowl()
{
    return picture(130, 100, [](cairo_t* cr) {
        // Kibble heaped in a round bowl with a paw print.
        for (int i = 0; i < 9; ++i) {
            // Five pieces in the lower row, four in the upper one, which is shifted by 8 and
            // raised by 12, with odd pieces 4 higher. Piece 0 is at (30, 40), piece 5 at (38, 24)
            // and piece 8 at (89, 28).
            const double x = 30 + (i % 5) * 17 + (i / 5) * 8;
            const double y = 40 - (i / 5) * 12 - (i % 2) * 4;
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, y, 10, 8); }, palette::kWood, {}, 0.8, 2.5);
        }
        // Painted after the kibble so that the rim at y 44 covers the lower row, whose even pieces
        // reach down to y 48. The outline mirrors itself about x 65, and the food button in
        // paintIcons repeats the same points, so alter both.
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 8, 44);
            cairo_line_to(c, 122, 44);
            cairo_curve_to(c, 118, 80, 96, 94, 65, 94);
            cairo_curve_to(c, 34, 94, 12, 80, 8, 44);
            cairo_close_path(c);
        }, palette::kRed);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 65, 70, 9, 7); }, palette::kWhite, {}, 0.0, 0.0);
        // The paw's toes stand at x 53, 65 and 77, the middle one raised from y 58 to 54.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 53 + i * 12, 58 - (i == 1 ? 4 : 0), 4, 4); },
                       palette::kWhite, {}, 0.0, 0.0);
    });
}

// The icon is painted last and in the button's own 120 by 120 coordinates, so it should be centred
// near (60, 60). The inner disc sits 4 higher than the outer one, leaving a rim of 6 at the top
// and 14 at the bottom, which makes the button look raised.
Bitmap paintRoundButton(const Rgb& fill, const std::function<void(cairo_t*)>& icon)
{
    return picture(120, 120, [&](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 60, 62, 54, 54); }, fill);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 60, 58, 44, 44); }, fill.lighter(0.35), {}, 0.4, 0.0);
        icon(cr);
    });
}

// Both states share one picture size and one bar outline, so the full gauge lines up when laid
// over the empty one. Keep the two equal when changing either.
Bitmap paintGauge(bool on)
{
    return picture(120, 20, [on](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 2, 2, 116, 16, 8); },
                   on ? palette::kPink : palette::kCream.darker(0.15), {}, on ? 1.0 : 0.3, on ? 0.0 : 2.5);
        if (on) {
            // The light streak covers y 4 to 9, inside the upper half of the bar, which runs from
            // y 2 to 18.
            cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
            draw::roundedRect(cr, 8, 4, 104, 5, 2.5);
            cairo_fill(cr);
        }
    });
}

Bitmap paintBurp()
{
    return picture(110, 80, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) {
            draw::roundedRect(c, 6, 6, 98, 52, 24);
            // The tail begins at y 56, two above the bubble's lower edge at 58, so the shapes
            // overlap without a gap. Its top side is left out of the path.
            cairo_move_to(c, 30, 56);
            cairo_line_to(c, 22, 74);
            cairo_line_to(c, 46, 56);
        }, palette::kWhite, {}, 0.3);
        // A burp reads as a puff with little stars.
        cairo_set_source_rgb(cr, palette::kOrange.r, palette::kOrange.g, palette::kOrange.b);
        draw::star(cr, 34, 32, 12, 5, 5, 0, 1.5);
        cairo_fill(cr);
        draw::star(cr, 58, 28, 9, 4, 5, 0.3, 1.2);
        cairo_fill(cr);
        draw::star(cr, 80, 34, 12, 5, 5, 0.6, 1.5);
        cairo_fill(cr);
    });
}

Bitmap paintBreath()
{
    return picture(70, 50, [](cairo_t* cr) {
        // The puffs climb to the right and shrink: the first is at (16, 30) with radii 13 and 11,
        // the last at (52, 20) with 11 and 9.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 16 + i * 18, 30 - i * 5, 13 - i, 11 - i); },
                       palette::kWhite.withAlpha(0.9), {}, 0.2, 2.5);
    });
}

Bitmap paintTick()
{
    return picture(18, 4, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_rectangle(cr, 0, 0, 18, 4);
        cairo_fill(cr);
    });
}

Bitmap paintScalePlate()
{
    return picture(74, 60, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 4, 4, 66, 52, 10); }, palette::kWood);
        cairo_set_source_rgb(cr, palette::kCream.r, palette::kCream.g, palette::kCream.b);
        cairo_set_line_width(cr, 3);
        // Marks stand 10 apart from y 14 to 44, alternately 38 and 22 long. They are separate
        // pieces of one path, so the single stroke after the loop draws the four together.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 18, 14 + i * 10);
            cairo_line_to(cr, i % 2 == 0 ? 56 : 40, 14 + i * 10);
        }
        cairo_stroke(cr);
    });
}

// The wide bar behind the header and footer buttons.
Bitmap paintBar(bool top)
{
    // The bar is larger than the picture, so just its inner edge shows: y 120 for the header, y 10
    // for the footer. Either way a strip of 10 stays clear beside it, and the sides run 20 past
    // the picture.
    return picture(640, 130, [top](cairo_t* cr) {
        draw::part(cr, [top](cairo_t* c) {
            if (top)
                draw::roundedRect(c, -20, -40, 680, 160, 40);
            else
                draw::roundedRect(c, -20, 10, 680, 160, 40);
        }, palette::kWood.withAlpha(0.92), {}, 0.5);
    });
}

Bitmap paintLight()
{
    return picture(600, 600, [](cairo_t* cr) {
        const double c = 300;
        // Sixteen wedges at steps of pi / 8 close the full circle. Each is 0.18 radians wide,
        // about 10 degrees of its 22.5, so the gaps are slightly wider than the rays. They gather
        // in one path and are filled once, so overlaps near the centre do not build up.
        for (int i = 0; i < 16; ++i) {
            const double a = i * kPi / 8;
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + 300 * std::cos(a - 0.09), c + 300 * std::sin(a - 0.09));
            cairo_line_to(cr, c + 300 * std::cos(a + 0.09), c + 300 * std::sin(a + 0.09));
            cairo_close_path(cr);
        }
        // Alpha falls to zero at radius 300, where the wedges end, so their straight outer sides
        // stay invisible. Within radius 20 the first stop's colour holds.
        cairo_pattern_t* rays = cairo_pattern_create_radial(c, c, 20, c, c, 300);
        cairo_pattern_add_color_stop_rgba(rays, 0.0, 1.0, 0.95, 0.7, 0.95);
        cairo_pattern_add_color_stop_rgba(rays, 1.0, 1.0, 0.85, 0.4, 0.0);
        cairo_set_source(cr, rays);
        cairo_fill(cr);
        cairo_pattern_destroy(rays);
        draw::glow(cr, c, c, 160, palette::kYellow.withAlpha(0.8));
    });
}

Bitmap paintBirthPanel()
{
    return picture(560, 720, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 6, 6, 548, 708, 40); }, palette::kPaper);
        cairo_set_source_rgba(cr, palette::kPink.r, palette::kPink.g, palette::kPink.b, 0.5);
        for (int i = 0; i < 12; ++i) {
            // Six hearts per row, 92 apart from x 50 to 510, at y 40 and 680. Both rows are
            // centred on the 560 by 720 panel and leave its middle free.
            draw::heart(cr, 50 + (i % 6) * 92, i < 6 ? 40 : 680, 16);
            cairo_fill(cr);
        }
    });
}

void paintIcons(AssetSink& sink)
{
    sink.writeImage("house/gohan.png", paintBowl());
    sink.writeImage("house/gauge_exp_off.png", paintGauge(false));
    sink.writeImage("house/gauge_exp_on.png", paintGauge(true));
    sink.writeImage("house/gehu.png", paintBurp());
    sink.writeImage("house/iki.png", paintBreath());
    sink.writeImage("house/mm.png", paintTick());
    sink.writeImage("house/scale_plate.png", paintScalePlate());
    sink.writeImage("house/header_bar.png", paintBar(true));
    sink.writeImage("house/footer_bar.png", paintBar(false));
    sink.writeImage("house/birth_panel.png", paintBirthPanel());
    sink.writeImage("house/birth_light.png", paintLight());

    sink.writeImage("house/button_food.png", paintRoundButton(palette::kYellow, [](cairo_t* cr) {
        cairo_save(cr);
        // The calls act on points in reverse order: (65, 55) in bowl coordinates moves to the
        // origin, shrinks to 0.62 and lands on (60, 64). The rim from x 8 to 122 thus becomes
        // about 24.7 to 95.3.
        cairo_translate(cr, 60, 64);
        cairo_scale(cr, 0.62, 0.62);
        cairo_translate(cr, -65, -55);
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 8, 44);
            cairo_line_to(c, 122, 44);
            cairo_curve_to(c, 118, 80, 96, 94, 65, 94);
            cairo_curve_to(c, 34, 94, 12, 80, 8, 44);
            cairo_close_path(c);
        }, palette::kRed);
        // One row here, painted after the bowl, the reverse of paintBowl: the pieces reach y 46
        // and so lie over the rim at y 44.
        for (int i = 0; i < 5; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 30 + i * 17, 38, 10, 8); }, palette::kWood, {}, 0.8, 2.5);
        cairo_restore(cr);
    }));
    sink.writeImage("house/button_field.png", paintRoundButton(palette::kLeaf, [](cairo_t* cr) {
        // A fishing rod over a pond.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 60, 80, 34, 14); }, palette::kWater, {}, 0.5);
        draw::outlinedStroke(cr, [](cairo_t* c) {
            cairo_move_to(c, 30, 74);
            cairo_line_to(c, 84, 28);
        }, 6, palette::kWoodDeep);
        cairo_set_source_rgb(cr, palette::kLine.r, palette::kLine.g, palette::kLine.b);
        cairo_set_line_width(cr, 2);
        // The line starts at the rod's tip, (84, 28), and ends inside the pond's ellipse. Move the
        // tip in both places.
        cairo_move_to(cr, 84, 28);
        cairo_line_to(cr, 86, 74);
        cairo_stroke(cr);
    }));
    sink.writeImage("house/button_menu.png", paintRoundButton(palette::kSky, [](cairo_t* cr) {
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 32, 38 + i * 18, 56, 10, 5); }, palette::kWhite, {}, 0.0, 2.5);
    }));
    // Returns a painter for the camera at a given scale. The scale is captured by value because
    // the painter outlives this call, and the parts are laid out around the origin so that scaling
    // keeps the camera centred on (60, 62).
    auto camera = [](double scale) {
        return [scale](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, 60, 62);
            cairo_scale(cr, scale, scale);
            draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, -36, -22, 72, 48, 10); }, palette::kNavy.lighter(0.3));
            draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 0, 2, 16, 16); }, palette::kSky);
            draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, -24, -32, 18, 12, 4); }, palette::kNavy.lighter(0.3));
            cairo_restore(cr);
        };
    };
    sink.writeImage("house/button_camera.png", paintRoundButton(palette::kPink, camera(1.0)));
    sink.writeImage("house/button_photo_large.png", paintRoundButton(palette::kOrange, [camera](cairo_t* cr) {
        // A tall print of the whole tank standing behind a small camera: the print first, so that
        // the camera in front of it stays whole.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 52, 20, 32, 80, 6); }, palette::kWhite, {}, 0.0, 2.5);
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 57, 25, 22, 70, 3); }, palette::kSky, {}, 0.0, 0.0);
        cairo_save(cr);
        // Moves the camera's centre to (50, 70). At 0.7 its body spans about x 25 to 75, so the
        // print, x 52 to 84, still shows above it and to its right.
        cairo_translate(cr, -10, 8);
        camera(0.7)(cr);
        cairo_restore(cr);
    }));
}

} // namespace

// Queues one job for the pictures that do not depend on a theme and one per usable theme. The jobs
// hold a plain pointer to context.sink, so the sink must outlive them; the context and the theme
// records are not captured.
void addHouseJobs(Context& context, JobList& jobs)
{
    AssetSink* sink = &context.sink;
    jobs.push_back([sink]() { paintIcons(*sink); });
    for (const engine::Variant& theme : context.data.themes) {
        const std::string file = recordText(theme.asMap(), "filename");
        // The number is read from the third character on, so shorter names are skipped.
        if (file.size() < 3)
            continue;
        // A name such as "ab12" gives 12, and one without digits there gives 0. The number picks
        // the look, seeds the generators and names both files, so themes with equal numbers write
        // to the same paths.
        const int number = std::atoi(file.c_str() + 2);
        jobs.push_back([sink, number]() {
            sink->writeImage("house/house_bg" + std::to_string(number) + ".png", paintTank(number));
            sink->writeImage("house/house_fg" + std::to_string(number) + ".png", paintFloor(number));
        });
    }
}

} // namespace assetgen
