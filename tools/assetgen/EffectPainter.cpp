// The animation frames of the fishing field and the gacha, packed into "pack1" and "pack2":
// flying money fish, the loading paws, the lure, the rod, water, coming cats and friends,
// sparkles, the eating effect, and the theme banners.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Scenery.h"
#include "Text.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Turns small pose tables and frame-number formulas into finished bitmaps. addEffectJobs queues
// the jobs; each loops over its frames, has picture() paint one on a canvas of its own, and passes
// the bitmap to the shared sink with a pack and a file name. Nothing is carried from one frame to
// the next: a pose follows from the frame number k and a variant such as gold. Names count from 1
// while the tables are indexed k - 1, so a table's length and its loop limit must change together.
// Banner jobs also hand over an entry for the contact sheet.
constexpr double kPi = 3.14159265358979323846;

// The pattern must hold exactly one %d, since n is the only argument passed. snprintf cuts a
// result longer than 95 characters, so an overlong name would lose its end, extension included.
std::string numbered(const char* pattern, int n)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// paint has finished before this returns, which is why the callers' lambdas may capture loop
// variables by reference.
template <typename Paint>
Bitmap picture(int w, int h, Paint paint)
{
    Canvas canvas(w, h);
    paint(canvas.cr());
    return canvas.toBitmap();
}

// Uses up the current path, as cairo_stroke does; colour, width and round caps stay set on cr for
// whatever is drawn next.
void stroke(cairo_t* cr, double width, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Rings spreading on the water; t 0..1 grows them.
void ripples(cairo_t* cr, double cx, double cy, double rx, double ry, double t, int rings, double alpha = 0.9)
{
    for (int i = 0; i < rings; ++i) {
        // The rings sit at even distances in one cycle and wrap at 1, so a ring at full size
        // starts again small. With t = 1/6 and two rings, k is 0.17 and 0.67; t = 1 gives the same
        // sizes as t = 0.
        const double k = std::fmod(t + i / static_cast<double>(rings), 1.0);
        cairo_new_path(cr);
        // As k grows, the radii go from 35% to 100%, the line from 5.5 to 1.5 px and the opacity
        // from alpha to a fifth of it.
        draw::ellipse(cr, cx, cy, rx * (0.35 + 0.65 * k), ry * (0.35 + 0.65 * k));
        stroke(cr, 4.0 * (1.0 - k) + 1.5, palette::kWhite.withAlpha(alpha * (1.0 - k * 0.8)));
    }
}

void fishFrames(AssetSink& sink, bool gold)
{
    for (int k = 1; k <= 5; ++k) {
        // Five steps of 72 degrees: a sixth frame would equal the first, so the loop closes
        // without a doubled frame. The first sine value swings between about -27 (k = 5) and 7 (k
        // = 2).
        const double phase = (k - 1) * 2 * kPi / 5;
        sink.addFrame("pack1", numbered(gold ? "fish_g%d.png" : "fish_s%d.png", k), picture(80, 80, [&](cairo_t* cr) {
            pieces::moneyFish(cr, 40, 40, 66, gold, 18 * std::sin(phase) - 10, std::sin(phase * 2));
        }));
    }
}

void loadingFrames(AssetSink& sink)
{
    // Eight paw prints in a ring, one lit after the other; the ninth frame lights them all.
    for (int k = 1; k <= 9; ++k) {
        sink.addFrame("pack1", numbered("loading_accounting%d.png", k), picture(160, 160, [&](cairo_t* cr) {
            draw::setColor(cr, palette::kInk.withAlpha(0.55));
            draw::ellipse(cr, 80, 80, 76, 76);
            cairo_fill(cr);
            for (int i = 0; i < 8; ++i) {
                // Starts at the top and runs clockwise, since y points down. The quarter turn
                // added to the rotation below cancels the start angle: paw 0 is upright and the
                // others turn with the ring.
                const double a = -kPi / 2 + i * kPi / 4;
                // Before the last frame two paws are lit, the current one and the one behind it.
                // (k + 6) % 8 is k - 2 wrapped round: paw 7 at k = 1, paw 1 at k = 3.
                const bool lit = k == 9 || i == k - 1 || i == (k + 6) % 8;
                cairo_save(cr);
                cairo_translate(cr, 80 + 50 * std::cos(a), 80 + 50 * std::sin(a));
                cairo_rotate(cr, a + kPi / 2);
                pieces::paw(cr, 0, 0, lit ? 26 : 20, lit ? palette::kYellow : palette::kWhite.withAlpha(0.55));
                cairo_restore(cr);
            }
        }));
    }
}

void lureFrames(AssetSink& sink, bool gold)
{
    // Anchored at its top: the float bobs and tilts, rings spread around it.
    static const double kTilt[] = {0, -12, 10, -8, 6, 0};
    // Frames 1 and 6 both hold the float level at its rest height, so going from the last frame to
    // the first changes only the rings.
    static const double kDip[] = {0, 6, 2, 8, 3, 0};
    for (int k = 1; k <= 6; ++k) {
        // Both colours go to pack1, unlike the nyacha_sao rods below, which go to pack2.
        sink.addFrame("pack1", numbered(gold ? "nyacha_lure%d.png" : "lure%d.png", k), picture(80, 110, [&](cairo_t* cr) {
            // Frame 1 is the still float, so its rings get opacity 0.
            ripples(cr, 40, 92, 38, 12, (k - 1) / 6.0, 2, k == 1 ? 0.0 : 0.8);
            pieces::bobber(cr, 40, 4 + kDip[k - 1], 60, gold, kTilt[k - 1]);
        }));
    }
}

void signalFrames(AssetSink& sink)
{
    for (int k = 1; k <= 2; ++k) {
        // Small enough to sit above the float without hiding the cat's face.
        const double s = k == 1 ? 1.0 : 1.15;
        sink.addFrame("pack1", numbered("signal%d.png", k), picture(64, 72, [&](cairo_t* cr) {
            pieces::catchSign(cr, 32, 34, s * 0.56, k == 1 ? palette::kYellow : palette::kOrange);
        }));
    }
}

void rodFrames(AssetSink& sink)
{
    // The rod's grip sits at the bottom right of a 400 x 400 frame. Still: leaning forward.
    // Swing: pulled back over the shoulder, then whipped forward and down.
    static const double kAngles[] = {-38, -10, 12, 4, -30, -58, -48};
    for (int k = 1; k <= 7; ++k) {
        sink.addFrame("pack1", numbered("sao%d.png", k), picture(400, 400, [&](cairo_t* cr) {
            pieces::rod(cr, 330, 380, 330, kAngles[k - 1], k == 6 ? -0.2 : 0.0, false, k == 1 ? 80 : 0);
        }));
    }
    // A bite: the tip dips and springs back.
    static const double kBend[] = {0.0, 0.35, 0.15, 0.4};
    for (int k = 1; k <= 4; ++k) {
        sink.addFrame("pack1", numbered("sao1_%d.png", k), picture(400, 400, [&](cairo_t* cr) {
            // One bend value drives three arguments: at 0.4 the angle goes from -38 to -40.4 and
            // the last argument from 80 to 64. Bend 0 makes sao1_1 the same picture as sao1, so
            // the bite starts from the still rod without a jump.
            pieces::rod(cr, 330, 380, 330, -38 - kBend[k - 1] * 6, kBend[k - 1], false, 80 - kBend[k - 1] * 40);
        }));
    }
    // One entry more than the sao swing, and here the last frame, not the first, gets 80 as its
    // final argument.
    static const double kGacha[] = {-38, -18, 0, 14, 4, -30, -56, -46};
    for (int k = 1; k <= 8; ++k) {
        sink.addFrame("pack2", numbered("nyacha_sao%d.png", k), picture(400, 400, [&](cairo_t* cr) {
            pieces::rod(cr, 330, 380, 330, kGacha[k - 1], 0.0, true, k == 8 ? 80 : 0);
        }));
    }
}

void waterFrames(AssetSink& sink)
{
    // The water that fills a cat icon: as big as the icon, its top a moving wave.
    for (int k = 1; k <= 4; ++k) {
        sink.addFrame("pack1", numbered("icon_water0%d.png", k), picture(120, 120, [&](cairo_t* cr) {
            // A quarter period per frame, so frame 4 leads back into frame 1.
            const double phase = (k - 1) * kPi / 2;
            for (int layer = 0; layer < 2; ++layer) {
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 120);
                // 4 pi over 120 px is two whole waves, so the surface is equally high at both
                // edges. The back layer moves between y 4 and 12, the front one between 8 and 16,
                // and the 1.7 offset keeps their crests apart.
                for (int x = 0; x <= 120; x += 4)
                    cairo_line_to(cr, x, 8 + layer * 4 + 4 * std::sin(x / 120.0 * 4 * kPi + phase + layer * 1.7));
                cairo_line_to(cr, 120, 120);
                cairo_close_path(cr);
                draw::setColor(cr, layer == 0 ? palette::kSky.withAlpha(0.55) : palette::kWater.withAlpha(0.6));
                cairo_fill(cr);
            }
            draw::setColor(cr, palette::kWhite.withAlpha(0.6));
            draw::ellipse(cr, 30 + k * 10, 60 - k * 6, 4, 4);
            cairo_fill(cr);
        }));
    }
    // A drop falls, splashes a crown, and the rings fade.
    for (int k = 1; k <= 8; ++k) {
        sink.addFrame("pack1", numbered("water%d.png", k), picture(160, 160, [&](cairo_t* cr) {
            if (k <= 2) {
                const double y = 30 + (k - 1) * 50;
                draw::part(cr, [&](cairo_t* c) {
                    cairo_move_to(c, 80, y - 24);
                    cairo_curve_to(c, 96, y, 96, y + 16, 80, y + 16);
                    cairo_curve_to(c, 64, y + 16, 64, y, 80, y - 24);
                    cairo_close_path(c);
                }, palette::kWater, {}, 1.0, 3.0);
                // Leaves only the paint lambda; the frame is still stored and the loop goes on.
                return;
            }
            // 0 at frame 3, 1 at frame 8. Ring sizes are the same at both ends, so the opacity,
            // falling from 0.95 to 0.38, tells those rings apart.
            const double t = (k - 3) / 5.0;
            ripples(cr, 80, 128, 74, 22, t, 2, 0.95 * (1.0 - t * 0.6));
            if (k <= 6) {
                // Half a sine wave: 28, 40, 28 and 0 px for frames 3 to 6.
                const double h = 40 * std::sin((k - 2) / 4.0 * kPi);
                for (int i = -2; i <= 2; ++i) {
                    // The drops spread from 16 px apart in frame 3 to 25.6 in frame 6. The -6
                    // below is subtracted, so it lowers each drop by 6 px per step from the middle
                    // and the five form an arch.
                    const double x = 80 + i * 16 * (1 + t);
                    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, 124 - h - std::abs(i) * -6, 6, 9); },
                               palette::kWater, {}, 0.6, 2.5);
                }
            }
        }));
    }
}

void comingFrames(AssetSink& sink)
{
    // A cat's ears rise out of the rings: 1 plain, 2 golden (four stars), 3 rainbow (five).
    for (int kind = 1; kind <= 3; ++kind) {
        for (int k = 1; k <= 3; ++k) {
            Bitmap frame = picture(180, 140, [&](cairo_t* cr) {
                if (kind >= 2)
                    draw::glow(cr, 90, 96, 84, (kind == 2 ? palette::kGold : palette::kRare5).withAlpha(0.55));
                ripples(cr, 90, 110, 84, 24, (k - 1) / 3.0, 3);
                const double rise = 10 + k * 10;
                const Rgb fur = kind == 1 ? palette::kInk.withAlpha(0.45) : (kind == 2 ? palette::kGold : palette::kRare5);
                cairo_save(cr);
                // Cuts the head at the waterline, y 108, so that it seems to rise: its top goes
                // from y 88 in frame 1 to 68 in frame 3. The rings are drawn before the clip and
                // keep their lower halves.
                cairo_rectangle(cr, 0, 0, 180, 108);
                cairo_clip(cr);
                draw::setColor(cr, fur);
                draw::ellipse(cr, 90, 110 - rise + 34, 44, 36);
                cairo_fill(cr);
                for (int s = -1; s <= 1; s += 2) {
                    draw::roundedPolygon(cr, {{90.0 + s * 40, 110 - rise + 20}, {90.0 + s * 34, 110 - rise - 12}, {90.0 + s * 12, 110 - rise + 8}}, 4);
                    cairo_fill(cr);
                }
                cairo_restore(cr);
                if (kind == 3) {
                    for (int i = 0; i < 3; ++i) {
                        // The colours shift with k: entries 1, 3, 5, then 2, 4, 6, then 3, 5, 0.
                        draw::setColor(cr, palette::kRainbow[(i * 2 + k) % 7]);
                        draw::sparkle(cr, 30 + i * 60, 30 + (i % 2) * 20, 10);
                        cairo_fill(cr);
                    }
                }
            });
            // The plain first frame is also stored under a name without a kind number; this must
            // happen before the bitmap is moved away below.
            if (kind == 1 && k == 1)
                sink.addFrame("pack1", "neko_come1.png", frame);
            sink.addFrame("pack1", "neko" + std::to_string(kind) + "_come" + std::to_string(k) + ".png", std::move(frame));
        }
    }
    // A big shadow glides closer under the water.
    for (int k = 1; k <= 4; ++k) {
        sink.addFrame("pack1", numbered("kage%d.png", k), picture(300, 150, [&](cairo_t* cr) {
            // Grows from 0.58 to 0.82 while the shadow drifts 18 px to the right. In frame 4 the
            // tail reaches about 159 + 170 x 0.82 = 298 of the 300 px, so a larger scale or drift
            // would cut it off.
            const double s = 0.5 + k * 0.08;
            cairo_translate(cr, 150 + (k - 2.5) * 6, 76);
            cairo_scale(cr, s, s);
            draw::setColor(cr, palette::kNavy.withAlpha(0.45));
            draw::ellipse(cr, 0, 0, 130, 52);
            cairo_fill(cr);
            draw::roundedPolygon(cr, {{110, 0}, {170, -40}, {160, 0}, {170, 40}}, 10);
            cairo_fill(cr);
            ripples(cr, 0, 0, 160, 60, k / 4.0, 2, 0.5);
        }));
    }
    // The sparkle around a landing: stars twinkle in turn.
    for (int k = 1; k <= 6; ++k) {
        sink.addFrame("pack1", numbered("kirakira%d.png", k), picture(200, 200, [&](cairo_t* cr) {
            // Seeded anew with the same number in each frame, so the eight stars keep their places
            // and only their size changes.
            draw::Rng rng(7);
            for (int i = 0; i < 8; ++i) {
                const double x = rng.range(20, 180), y = rng.range(20, 180);
                const double phase = std::sin((k - 1) * kPi / 3 + i * 1.3);
                // The negative half of the sine counts as 0, so a star rests at radius 6 and
                // swells to at most 16.
                const double r = 6 + 10 * std::max(0.0, phase);
                draw::setColor(cr, i % 3 == 0 ? palette::kYellow : palette::kWhite);
                draw::sparkle(cr, x, y, r);
                cairo_fill(cr);
            }
        }));
    }
}

void eatingFrames(AssetSink& sink)
{
    // "Munch munch" over a friend that eats: the Japanese frames, the Chinese ones and the English.
    struct Word {
        const char* suffix;
        const char* text;
    };
    const Word words[] = {{"", "もぐもぐ"}, {"_zh", "嚼嚼"}, {"_en", "nom nom"}};
    for (const Word& w : words) {
        for (int k = 1; k <= 2; ++k) {
            sink.addFrame("pack2", "mogu" + std::to_string(k) + w.suffix + ".png", picture(260, 120, [&](cairo_t* cr) {
                text::Style style;
                style.size = 54;
                style.bold = true;
                style.color = palette::kOrange;
                style.outline = 6;
                style.outlineColor = palette::kWhite;
                cairo_save(cr);
                // Puts the origin at the pivot of the tilt and the growth; the restore below keeps
                // the hearts upright and unscaled.
                cairo_translate(cr, 130, 70);
                cairo_rotate(cr, (k == 1 ? -6 : 6) * kPi / 180);
                const double s = k == 1 ? 1.0 : 1.08;
                cairo_scale(cr, s, s);
                text::line(cr, w.text, 0, 18, style);
                cairo_restore(cr);
                for (int i = 0; i < 3; ++i) {
                    draw::setColor(cr, palette::kPink);
                    draw::heart(cr, 30 + i * 100 + (k - 1) * 12, 20 + (i % 2) * 10, 16);
                    cairo_fill(cr);
                }
            }));
        }
    }
}

} // namespace

void addEffectJobs(Context& context, JobList& jobs)
{
    // The jobs are only queued here and hold a plain pointer, so the context must outlive them.
    AssetSink* sink = &context.sink;
    jobs.push_back([sink]() { fishFrames(*sink, false); fishFrames(*sink, true); });
    jobs.push_back([sink]() { loadingFrames(*sink); });
    jobs.push_back([sink]() { lureFrames(*sink, false); lureFrames(*sink, true); signalFrames(*sink); });
    jobs.push_back([sink]() { rodFrames(*sink); });
    jobs.push_back([sink]() { waterFrames(*sink); });
    jobs.push_back([sink]() { comingFrames(*sink); });
    jobs.push_back([sink]() { eatingFrames(*sink); });
    jobs.push_back([sink]() {
        // The money fish as frames too (the login bonus shows "obj_money2.png" from the atlas).
        for (int gold = 0; gold <= 1; ++gold)
            sink->addFrame("pack2", gold ? "obj_money2.png" : "obj_money1.png", picture(80, 80, [&](cairo_t* cr) {
                pieces::moneyFish(cr, 40, 40, 70, gold == 1, -12);
            }));
    });
    // Theme banners: the theme's scenery with its lord.
    const engine::VariantList& themes = context.data.themes;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const engine::VariantMap& theme = themes[i].asMap();
        const std::string file = recordText(theme, "filename");
        if (file.empty())
            continue;
        const std::string name = recordText(theme, "name");
        const int friendId = recordInt(theme, "friend_id");
        const int id = recordInt(theme, "id");
        // The index counts skipped themes too, so the order follows the data but can have gaps.
        const int order = static_cast<int>(i);
        // Copies the strings and numbers, because the loop's variables are gone when the job runs.
        jobs.push_back([=]() {
            Bitmap banner = picture(Scenery::kBannerWidth, Scenery::kBannerHeight, [&](cairo_t* cr) {
                Scenery::banner(cr, Scenery::forTheme(id, file), friendId);
            });
            ContactEntry entry;
            entry.section = "banners";
            entry.order = order;
            entry.label = name;
            entry.sublabel = "banner_" + file + ".png";
            // A copy, since the contact sheet and the pack both need the image; the original is
            // moved into the pack last.
            entry.image = banner;
            sink->addContact(std::move(entry));
            sink->addFrame("pack2", "banner_" + file + ".png", std::move(banner));
        });
    }
}

} // namespace assetgen
