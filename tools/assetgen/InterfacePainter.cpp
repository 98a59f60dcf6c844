// The pictures the screens load by file name: buttons, badges, markers, gauges, cards, frames,
// switches, map pieces, the house's small things, the splash and the spot backgrounds.
#include "Canvas.h"
#include "CatAnimation.h"
#include "CatPainter.h"
#include "Draw.h"
#include "FriendPainter.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Scenery.h"
#include "Text.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Painter = std::function<void(cairo_t*)>;

// One picture waiting to be made. The painter is only stored here and runs later in a job, so
// whatever it captures must still be valid then.
struct Picture {
    std::string path;
    int width;
    int height;
    Painter paint;
};

// Strokes the current path and clears it, so a second stroke of the same shape needs the path
// built again. Colour, width and the round caps and joins stay set on the context afterwards.
void stroke(cairo_t* cr, double width, const Rgb& color = palette::kLine)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Frame colours by rarity: 1-2 warm wood, 3 sky, 4 gold, 5 rainbow.
Rgb rimFor(int rare)
{
    // Anything below 3, including 0, falls through to the wood colour, and anything above 5 counts
    // as 5.
    return rare >= 5 ? palette::kRare5 : (rare == 4 ? palette::kRare4 : (rare == 3 ? palette::kRare3 : palette::kRare12));
}

void rainbowRim(cairo_t* cr, double x, double y, double w, double h, double radius, double width)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    // Seven colours spread evenly from corner to corner, with stops at 0, 1/6 and so on up to 1.
    // The divisor must stay a double, since whole-number division would put the first six stops at
    // 0.
    for (int i = 0; i < 7; ++i)
        cairo_pattern_add_color_stop_rgb(p, i / 6.0, palette::kRainbow[i].r, palette::kRainbow[i].g, palette::kRainbow[i].b);
    // Drops whatever path is still open, which would otherwise be stroked along with the rim.
    cairo_new_path(cr);
    draw::roundedRect(cr, x, y, w, h, radius);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// A card: paper inside a thick rim coloured by rarity, the house outline around both.
void card(cairo_t* cr, double w, double h, int rare, bool window)
{
    // The margin of 8 is the base for every layer below. The rim is stroked 18 wide along a line
    // at m + 9 = 17, so it covers 8 to 26. The two thin outlines then follow exactly those edges,
    // m and m + 18. Changing the rim's width means changing all of these offsets.
    const double m = 8;
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, m, m, w - 2 * m, h - 2 * m, 36); }, palette::kPaper, [&](cairo_t* c) {
        // Soft dots on the paper.
        draw::Rng rng(static_cast<unsigned>(rare) * 31 + 7);
        for (int i = 0; i < 26; ++i) {
            draw::setColor(c, rimFor(rare).withAlpha(0.18));
            draw::ellipse(c, rng.range(0, w), rng.range(0, h), 10, 10);
            cairo_fill(c);
        }
    }, 0.3, 0.0);
    if (rare >= 5) {
        rainbowRim(cr, m + 9, m + 9, w - 2 * m - 18, h - 2 * m - 18, 30, 18);
    } else {
        cairo_new_path(cr);
        draw::roundedRect(cr, m + 9, m + 9, w - 2 * m - 18, h - 2 * m - 18, 30);
        stroke(cr, 18, rimFor(rare));
    }
    // The outlines come after the rim, because the wide rim stroke would otherwise cover half of
    // each.
    cairo_new_path(cr);
    draw::roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 36);
    stroke(cr, palette::kLineWidth);
    cairo_new_path(cr);
    draw::roundedRect(cr, m + 18, m + 18, w - 2 * m - 36, h - 2 * m - 36, 24);
    stroke(cr, 2.5);
    if (window) {
        // The light window where the catch is shown.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, w * 0.12, h * 0.12, w * 0.76, h * 0.5, 28); }, palette::kSky.lighter(0.5),
                   [&](cairo_t* c) {
                       pieces::rays(c, w * 0.5, h * 0.4, w * 0.6, 14, palette::kWhite.withAlpha(0.8), palette::kWhite);
                   }, 0.2, 3.0);
    }
    // Sparkles near the four corners are kept for rarity 4 and up. Positions are fractions of the
    // card, so they fit each size: on a 520 by 640 card the first lands near (42, 38).
    if (rare >= 4) {
        const Rgb s = rare >= 5 ? palette::kRare5 : palette::kGold;
        const double at[][2] = {{0.08, 0.06}, {0.92, 0.08}, {0.06, 0.94}, {0.94, 0.92}};
        for (const auto& a : at) {
            draw::setColor(cr, s);
            draw::sparkle(cr, w * a[0], h * a[1], 18);
            cairo_fill(cr);
        }
    }
}

// The corner radius is half the panel's height, which makes the ends full half circles. At 170 by
// 72 the panel is 162 by 64 with a radius of 32.
void button(cairo_t* cr, double w, double h, const Rgb& fill)
{
    pieces::panel(cr, 4, 4, w - 8, h - 8, (h - 8) / 2, fill, fill.darker(0.25));
}

// With track set, this paints the empty bar: the fill argument is ignored in favour of faint ink,
// and the gloss is left out. Otherwise the gloss covers about a third of the height, 8.4 at a
// height of 28.
void gaugeBar(cairo_t* cr, double w, double h, const Rgb& fill, bool track)
{
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 2, 2, w - 4, h - 4, (h - 4) / 2); }, track ? palette::kInk.withAlpha(0.25) : fill,
               [&](cairo_t* c) {
                   if (!track) {
                       draw::setColor(c, palette::kWhite.withAlpha(0.45));
                       draw::roundedRect(c, 8, 4, w - 16, (h - 4) * 0.35, (h - 4) * 0.17);
                       cairo_fill(c);
                   }
               }, 0.5, 3.0);
}

// Painted from back to front: grass, water, then stones over the shore. The row darkens the grass
// a little and seeds the random details, so each row has its own picture.
void fieldPicture(cairo_t* cr, int row, double w, double h)
{
    // A little fishing hole: water in a grassy, stony rim.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w / 2, h / 2 + 4, w / 2 - 4, h / 2 - 8); }, palette::kGrass.darker(0.02 * row), [&](cairo_t* c) {
        draw::Rng rng(static_cast<unsigned>(row));
        for (int i = 0; i < 18; ++i) {
            draw::setColor(c, palette::kLeafDeep.withAlpha(0.5));
            // Roots lie on an ellipse between the water's edge and the outer rim. At 260 by 150
            // its radii are 112 by 57 against the water's 100 by 49, so the water painted next
            // leaves them visible.
            const double a = rng.range(0, 2 * kPi);
            const double x = w / 2 + std::cos(a) * (w / 2 - 18), y = h / 2 + std::sin(a) * (h / 2 - 18);
            cairo_new_path(c);
            cairo_move_to(c, x, y);
            cairo_line_to(c, x - 3, y - 10);
            // Going back to the root starts the second blade there instead of at the first one's
            // tip.
            cairo_move_to(c, x, y);
            cairo_line_to(c, x + 4, y - 9);
            cairo_set_line_width(c, 2.5);
            cairo_stroke(c);
        }
    }, 0.6);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, w / 2, h / 2 + 4, w / 2 - 30, h / 2 - 26); }, palette::kWater, [&](cairo_t* c) {
        draw::setColor(c, palette::kWaterDeep.withAlpha(0.5));
        // The deep part is smaller and sits 10 lower than the water, so both meet at the bottom
        // (128 for a height of 150) and the pale shallows show mainly along the far side.
        draw::ellipse(c, w / 2, h / 2 + 14, w / 2 - 44, h / 2 - 36);
        cairo_fill(c);
        draw::setColor(c, palette::kWhite.withAlpha(0.55));
        draw::ellipse(c, w * 0.36, h * 0.38, 26, 6);
        cairo_fill(c);
    }, 0.2, 3.0);
    // Offsetting the seed by 100 gives the stones a different sequence from the tufts above.
    draw::Rng rng(static_cast<unsigned>(row) + 100);
    for (int i = 0; i < 4; ++i) {
        // Base angles run from 0.15 to 0.9 of pi, and the shift of at most 0.2 radians keeps them
        // between 0 and pi. With y pointing down, the stones therefore stay on the near shore.
        const double a = kPi * (0.15 + i * 0.25) + rng.range(-0.2, 0.2);
        draw::part(cr, [&](cairo_t* c) {
            draw::ellipse(c, w / 2 + std::cos(a) * (w / 2 - 22), h / 2 + 4 + std::sin(a) * (h / 2 - 18), 14, 9);
        }, Rgb::hex(0xc9c3cf), {}, 0.8, 3.0);
    }
}


// Builds the whole list without painting anything. Loop values and helper lambdas are captured by
// value, because the painters run after this function has returned. The position in the list later
// becomes the order on the contact sheet, so moving an entry moves it there too.
std::vector<Picture> pictures(const MasterData& data)
{
    std::vector<Picture> list;
    auto add = [&list](std::string path, int w, int h, Painter p) { list.push_back({std::move(path), w, h, std::move(p)}); };

    // Common pieces.
    add("common/button_x.png", 88, 88, [](cairo_t* cr) {
        // A darker disc 4 lower is painted first and shows below the red one as the button's
        // thickness.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 44, 46, 38, 38); }, palette::kRed.darker(0.2), {}, 0.0, 0.0);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 44, 42, 38, 38); }, palette::kRed);
        cairo_new_path(cr);
        cairo_move_to(cr, 30, 28);
        cairo_line_to(cr, 58, 56);
        cairo_move_to(cr, 58, 28);
        cairo_line_to(cr, 30, 56);
        stroke(cr, 9, palette::kWhite);
    });
    add("common/gauge_nushi_on.png", 300, 28, [](cairo_t* cr) { gaugeBar(cr, 300, 28, palette::kOrange, false); });
    add("common/marker_shooting.png", 84, 84, [](cairo_t* cr) {
        // Bubble and pointer share one path, and the pointer starts at y 64, inside the ellipse
        // that ends at 70, so they read as one shape.
        draw::part(cr, [](cairo_t* c) {
            draw::ellipse(c, 42, 38, 34, 32);
            draw::roundedPolygon(c, {{34, 64}, {42, 80}, {50, 64}}, 3);
        }, palette::kWhite);
        pieces::camera(cr, 42, 36, 44);
    });
    add("common/new.png", 84, 44, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 4, 4, 76, 36, 18); }, palette::kRed);
        text::Style s;
        s.size = 22;
        s.bold = true;
        s.color = palette::kWhite;
        text::line(cr, "NEW", 42, 30, s);
    });
    add("common/obj_money1.png", 72, 72, [](cairo_t* cr) { pieces::moneyFish(cr, 36, 36, 64, false, -12); });
    add("common/obj_money2.png", 72, 72, [](cairo_t* cr) { pieces::moneyFish(cr, 36, 36, 64, true, -12); });
    add("common/shooting_space.png", 340, 340, [](cairo_t* cr) {
        // Viewfinder corners.
        for (int sx = 0; sx < 2; ++sx)
            for (int sy = 0; sy < 2; ++sy) {
                const double x = sx ? 320 : 20, y = sy ? 320 : 20;
                // dx and dy point inwards from the corner. For the top right corner, x 320 and y
                // 20, they are -1 and 1, so the path runs (320, 80), (320, 20), (260, 20).
                const double dx = sx ? -1 : 1, dy = sy ? -1 : 1;
                cairo_new_path(cr);
                cairo_move_to(cr, x, y + dy * 60);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x + dx * 60, y);
                stroke(cr, 14, palette::kLine);
                // The first stroke cleared the path, so the corner is built again. White 7 wide
                // over dark 14 leaves a dark border of 3.5 on each side.
                cairo_new_path(cr);
                cairo_move_to(cr, x, y + dy * 60);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x + dx * 60, y);
                stroke(cr, 7, palette::kWhite);
            }
    });
    add("common/star_rare1_3.png", 40, 40, [](cairo_t* cr) { pieces::rarityStar(cr, 20, 21, 17, 1); });
    add("common/star_rare4.png", 40, 40, [](cairo_t* cr) { pieces::rarityStar(cr, 20, 21, 17, 4); });
    add("common/star_rare5.png", 40, 40, [](cairo_t* cr) { pieces::rarityStar(cr, 20, 21, 17, 5); });
    add("cats/no_picture.png", 240, 240, [](cairo_t* cr) {
        // A cat's shadow with a question mark: not met yet.
        CatLook look = catLookFor(1, 1);
        // One faint colour for every coat part and a solid pattern remove the markings, so the cat
        // cannot be told from another.
        look.coat = look.marking = look.patch = look.white = palette::kInk.withAlpha(0.18);
        look.pattern = CoatPattern::Solid;
        Canvas shadow(240, 240);
        CatPainter(look).paintCat(shadow.cr(), CatPose{});
        cairo_surface_t* surface = shadow.toBitmap().makeSurface();
        cairo_set_source_rgba(cr, palette::kSilverDeep.r, palette::kSilverDeep.g, palette::kSilverDeep.b, 0.55);
        // Only the alpha of the cat's picture is used. The silver source shows through it,
        // weakened by its own 0.55, so the ink colour chosen above never appears.
        cairo_mask_surface(cr, surface, 0, 0);
        cairo_surface_destroy(surface);
        text::Style s;
        s.size = 80;
        s.bold = true;
        s.color = palette::kWhite;
        s.outline = 5;
        s.outlineColor = palette::kSilverDeep;
        text::line(cr, "?", 120, 150, s);
    });

    // The main screen.
    add("main/button_skip.png", 170, 72, [](cairo_t* cr) {
        button(cr, 170, 72, palette::kSkyDeep);
        // Two arrowheads pointing right, the second 30 further along, overlapping by 2 so that
        // they read as one sign.
        for (int i = 0; i < 2; ++i) {
            draw::setColor(cr, palette::kWhite);
            draw::roundedPolygon(cr, {{60.0 + i * 30, 18}, {92.0 + i * 30, 34}, {60.0 + i * 30, 50}}, 4);
            cairo_fill(cr);
        }
    });
    for (int row = 1; row <= 3; ++row) {
        add("main/field" + std::to_string(row) + ".png", 260, 150, [row](cairo_t* cr) { fieldPicture(cr, row, 260, 150); });
        add("main/marker" + std::to_string(row) + ".png", 110, 110, [row](cairo_t* cr) {
            // Where to plant: a dashed ring around a sprout.
            cairo_new_path(cr);
            draw::ellipse(cr, 55, 60, 48, 34);
            const double dash[] = {10, 8};
            // The pattern's start moves by 3 for each row, so the three markers have differently
            // placed dashes. Round caps from stroke() add 2.5 at each end, so a dash of 10 looks
            // 15 long and the gap of 8 shrinks to 3.
            cairo_set_dash(cr, dash, 2, row * 3.0);
            stroke(cr, 5, palette::kWhite);
            // The dash pattern stays on the context until it is cleared, and the sprout's lines
            // would come out dashed too.
            cairo_set_dash(cr, nullptr, 0, 0);
            draw::outlinedStroke(cr, [](cairo_t* c) { cairo_move_to(c, 55, 70); cairo_line_to(c, 55, 44); }, 5, palette::kLeafDeep, 2.5);
            // Leaf centres lie 14 to either side of the stem and the leaves are 14 in radius, so
            // both just touch it at x 55.
            for (int s = -1; s <= 1; s += 2)
                draw::part(cr, [s](cairo_t* c) { draw::ellipse(c, 55 + s * 14, 40, 14, 8); }, palette::kLeaf, {}, 0.5, 2.5);
        });
    }
    add("main/label_in_event.png", 180, 56, [](cairo_t* cr) {
        pieces::ribbon(cr, 24, 6, 132, 38, palette::kPink);
        text::Style s;
        s.size = 22;
        s.bold = true;
        s.color = palette::kWhite;
        s.outline = 2;
        s.outlineColor = palette::kLine;
        text::line(cr, "EVENT", 90, 34, s);
    });
    add("main/new_oshirase.png", 96, 56, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) {
            draw::roundedRect(c, 4, 4, 88, 40, 20);
            draw::roundedPolygon(c, {{20, 40}, {14, 54}, {34, 42}}, 2);
        }, palette::kOrange);
        text::Style s;
        s.size = 22;
        s.bold = true;
        s.color = palette::kWhite;
        text::line(cr, "NEW", 48, 32, s);
    });
    // Shared by both popups, which differ only in the tab that is raised. The card always uses the
    // plain wood rim of rarity 1 and has no window.
    auto spotCard = [](cairo_t* cr, bool catsTab) {
        const double w = 600, h = 760;
        card(cr, w, h, 1, false);
        // Two tabs along the top; the chosen one is raised and bright.
        for (int t = 0; t < 2; ++t) {
            // True for the paw tab when catsTab is set and for the fish tab when it is not, so
            // exactly one tab is active. The icon's y follows its tab, 70 when raised and 80 when
            // lowered.
            const bool active = (t == 0) == catsTab;
            const double x = 60 + t * 250;
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, x, active ? 36 : 46, 230, 70, 22); },
                       active ? (t == 0 ? palette::kOrange : palette::kSkyDeep) : palette::kSilver, {}, 0.6, 3.5);
            if (t == 0)
                pieces::paw(cr, x + 115, active ? 70 : 80, 40, palette::kWhite);
            else
                pieces::moneyFish(cr, x + 115, active ? 70 : 80, 70, false, 0);
        }
        // Page arrows' bed.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 200, h - 96, 200, 48, 24); }, palette::kCream, {}, 0.3, 3.0);
    };
    add("main/popup_seisoku.png", 600, 760, [spotCard](cairo_t* cr) { spotCard(cr, true); });
    add("main/popup_nushi.png", 600, 760, [spotCard](cairo_t* cr) { spotCard(cr, false); });

    // Landing cards and their effects.
    const std::pair<std::string, int> catCards[] = {{"1_2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
    for (const auto& [suffix, rare] : catCards) {
        // A lambda cannot capture a structured binding in C++17, hence the plain copy. The loops
        // over frames and friend cards do the same.
        const int r = rare;
        add("main/landing/list_rare" + suffix + ".png", 520, 640, [r](cairo_t* cr) { card(cr, 520, 640, r, true); });
        add("main/landing/rare" + suffix + ".png", 260, 80, [r](cairo_t* cr) {
            // Gold stars on a red ribbon for four stars, so the stars stand out.
            pieces::ribbon(cr, 36, 12, 188, 52, r >= 5 ? palette::kRare5 : (r == 4 ? palette::kRed : rimFor(r)));
            // Rarities 1 and 2 share this badge: a heart, not a count of stars that one of them
            // would contradict (the card's own row of stars tells them apart).
            if (r <= 2) {
                draw::setColor(cr, palette::kWhite);
                draw::heart(cr, 130, 38, 30);
                cairo_fill(cr);
                return;
            }
            // Stars are centred on x 130 whatever their number: three stand at 96, 130 and 164,
            // four at 79, 113, 147 and 181. The 2.0 keeps the half step that an even number needs.
            for (int i = 0; i < r; ++i)
                pieces::rarityStar(cr, 130 + (i - (r - 1) / 2.0) * 34, 38, 15, r);
        });
    }
    // Rarities 3 and 4 share one picture drawn as 4, so both get the gold rim and the corner
    // sparkles.
    const std::pair<std::string, int> friendCards[] = {{"1_2", 2}, {"3_4", 4}, {"5", 5}};
    for (const auto& [suffix, rare] : friendCards) {
        const int r = rare;
        add("main/landing/popup_nushi_rare" + suffix + ".png", 560, 660, [r](cairo_t* cr) {
            // No light window here, because the sea painted next takes its place.
            card(cr, 560, 660, r, false);
            // Water in the window: lords come from the deep.
            draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 60, 70, 440, 330, 28); }, palette::kSea, [](cairo_t* c) {
                for (int i = 0; i < 4; ++i) {
                    cairo_new_path(c);
                    // After cairo_new_path the first line_to acts as a move_to, so no start point
                    // is needed. From 60 to 500 is exactly 55 steps of 8, so each wave reaches the
                    // window's right edge, and adding i shifts the waves against each other.
                    for (int x = 60; x <= 500; x += 8)
                        cairo_line_to(c, x, 120 + i * 70 + 6 * std::sin(x / 30.0 + i));
                    draw::setColor(c, palette::kWhite.withAlpha(0.3));
                    cairo_set_line_width(c, 4);
                    cairo_stroke(c);
                }
            }, 0.3, 3.0);
        });
    }
    add("main/landing/radiation_rare3_4.png", 640, 640, [](cairo_t* cr) {
        pieces::rays(cr, 320, 320, 320, 16, palette::kYellow.withAlpha(0.9), palette::kYellow);
    });
    add("main/landing/radiation_rare5.png", 640, 640, [](cairo_t* cr) {
        for (int i = 0; i < 7; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 320, 320);
            // Each colour's three-ray burst is turned 1/21 of a circle, about 17 degrees, past the
            // one before. Seven such steps make 120 degrees, the distance between two rays of a
            // burst, so the colours repeat evenly around the circle.
            cairo_rotate(cr, i * 2 * kPi / 21);
            pieces::rays(cr, 0, 0, 320, 3, palette::kRainbow[i].withAlpha(0.9), palette::kRainbow[i]);
            // Undoes the shift and turn, so that turns do not add up and the glow below can use
            // picture coordinates.
            cairo_restore(cr);
        }
        draw::glow(cr, 320, 320, 160, palette::kWhite.withAlpha(0.8));
    });

    // The house's own pieces (bowl, gauge, burp, breath, scale) are drawn by HouseJobs.cpp.

    // The map.
    add("map/cloud1.png", 300, 150, [](cairo_t* cr) { pieces::cloud(cr, 150, 76, 280, 120, palette::kWhite); });
    add("map/cloud2.png", 220, 110, [](cairo_t* cr) { pieces::cloud(cr, 110, 56, 200, 86, palette::kWhite); });
    for (int on = 0; on <= 1; ++on) {
        add(on ? "map/marker_on.png" : "map/marker_off.png", 110, 130, [on](cairo_t* cr) {
            // The glow goes under the pin, so it has to be painted first.
            if (on)
                draw::glow(cr, 55, 50, 54, palette::kYellow.withAlpha(0.8));
            draw::part(cr, [](cairo_t* c) {
                cairo_move_to(c, 55, 124);
                cairo_curve_to(c, 20, 80, 14, 64, 14, 50);
                // With y pointing down, pi to 2 pi passes over the top of the pin. The arc starts
                // at x 55 - 41 = 14, exactly where the left curve ended, and stops at 96, where
                // the right curve leaves for the tip.
                cairo_arc(c, 55, 50, 41, kPi, 2 * kPi);
                cairo_curve_to(c, 96, 64, 90, 80, 55, 124);
                cairo_close_path(c);
            }, on ? palette::kRed : palette::kSilver);
            draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 55, 50, 22, 22); }, palette::kWhite, {}, 0.3, 3.0);
            pieces::paw(cr, 55, 52, 30, on ? palette::kRed : palette::kSilverDeep);
        });
    }

    // Settings switches and the review button.
    for (int on = 0; on <= 1; ++on) {
        add(on ? "setting/on.png" : "setting/off.png", 150, 70, [on](cairo_t* cr) {
            draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 4, 6, 142, 58, 29); }, on ? palette::kLeaf : palette::kSilver);
            text::Style s;
            s.size = 24;
            s.bold = true;
            s.color = palette::kWhite;
            // The word takes the side the knob leaves free: ON stands left with the knob at 112,
            // OFF stands right with the knob at 38.
            text::line(cr, on ? "ON" : "OFF", on ? 54 : 96, 44, s);
            draw::part(cr, [on](cairo_t* c) { draw::ellipse(c, on ? 112 : 38, 35, 24, 24); }, palette::kWhite);
        });
    }
    add("button_go_review.png", 320, 96, [](cairo_t* cr) {
        // Stars at the two ends; the screen writes its words between them.
        button(cr, 320, 96, palette::kOrange);
        pieces::rarityStar(cr, 40, 44, 18, 4);
        pieces::rarityStar(cr, 280, 44, 18, 4);
    });

    // Themes: the locked banner.
    add("theme/banner_bg_no.png", Scenery::kBannerWidth, Scenery::kBannerHeight, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 4, 4, Scenery::kBannerWidth - 8, Scenery::kBannerHeight - 8, 22); },
                   palette::kSilver, [](cairo_t* c) {
                       // Stripes slant 180 to the right on their way down, so the first ones start
                       // left of the banner. The one at -160 reaches x 20 at the bottom, which
                       // keeps the lower left corner from staying bare.
                       for (int i = -4; i < 14; ++i) {
                           cairo_new_path(c);
                           cairo_move_to(c, i * 40, 0);
                           cairo_line_to(c, i * 40 + 180, 180);
                           draw::setColor(c, palette::kWhite.withAlpha(0.25));
                           cairo_set_line_width(c, 14);
                           cairo_stroke(c);
                       }
                   }, 0.5, 3.0);
        pieces::lock(cr, Scenery::kBannerWidth / 2.0, 84, 70);
    });

    // Login bonus stamps: a silver day and a gold day.
    for (int gold = 0; gold <= 1; ++gold) {
        // The file number is one more than the flag: bonus1 is the silver day and bonus2 the gold
        // one.
        add("login_bonus/bonus" + std::to_string(gold + 1) + ".png", 128, 128, [gold](cairo_t* cr) {
            draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 64, 64, 58, 58); }, gold ? palette::kYellow.lighter(0.4) : palette::kSky.lighter(0.4),
                       [](cairo_t* c) { pieces::rays(c, 64, 64, 60, 10, palette::kWhite.withAlpha(0.8), palette::kWhite); }, 0.5);
            cairo_new_path(cr);
            draw::ellipse(cr, 64, 64, 48, 48);
            const double dash[] = {6, 6};
            cairo_set_dash(cr, dash, 2, 0);
            stroke(cr, 3, gold ? palette::kGoldDeep : palette::kSkyDeep);
            // Back to solid lines before the fish, whose strokes would otherwise be dashed like
            // the ring.
            cairo_set_dash(cr, nullptr, 0, 0);
            pieces::moneyFish(cr, 64, 66, 84, gold == 1, -14);
        });
    }

    // Detail frames of the lords (rank 1-3, 4, 5) and of the cats (by rarity).
    const std::pair<std::string, int> friendFrames[] = {{"01", 2}, {"02", 4}, {"03", 5}};
    for (const auto& [suffix, rank] : friendFrames) {
        const int r = rank;
        add("friend/popup_nushi" + suffix + ".png", 600, 720, [r](cairo_t* cr) { card(cr, 600, 720, r, true); });
    }
    const std::pair<std::string, int> catFrames[] = {{"1_2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
    for (const auto& [suffix, rare] : catFrames) {
        // The suffix only names the file, while the paired number picks the rim, so the shared 1_2
        // frame is drawn as rarity 2.
        const int r = rare;
        add("ecology/noco_parameter_rare" + suffix + ".png", 600, 720, [r](cairo_t* cr) { card(cr, 600, 720, r, true); });
    }

    // The splash: the title over the first pond, a cat with its rod.
    add("splash.png", 640, 1136, [](cairo_t* cr) {
        // The title over the first pond; a cat sits on the near bank with its rod out over the
        // water, a friend's shadow below the float. The game anchors the splash at its bottom.
        Scenery::paint(cr, Scenery::forSpot(1), 640, 1136, 0.42);
        // The near bank is an ellipse far wider than the picture. Its top reaches y 960 in the
        // middle and about 1013 at the sides, and the rest runs off the bottom.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 320, 1110, 420, 150); }, palette::kGrass, {}, 0.5, 4.0);
        // Rod from the cat's paws (grip at 430, 985; 420 long at -35 degrees: tip near 189, 641).
        pieces::bobber(cr, 150, 720, 70, false, -6);
        cairo_new_path(cr);
        draw::ellipse(cr, 150, 790, 70, 18);
        draw::setColor(cr, palette::kWhite.withAlpha(0.8));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // The line starts at the rod's tip: 430 - 420 sin 35 = 189 and 985 - 420 cos 35 = 641, the
        // angle being measured from upright. A change to the rod's grip, length or angle needs a
        // new start point here. It ends at the float.
        cairo_move_to(cr, 189, 641);
        cairo_curve_to(cr, 170, 660, 155, 690, 150, 722);
        draw::setColor(cr, palette::kWhite);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        pieces::rod(cr, 430, 985, 420, -35, 0.0, false, 0);
        // Each cat is placed within its own save and restore, so the second is not shifted and
        // scaled by the first one's transform. The big cat comes after the rod and is painted over
        // it.
        cairo_save(cr);
        cairo_translate(cr, 300, 740);
        cairo_scale(cr, 1.3, 1.3);
        CatPose pose = CatAnimation::iconPose(1);
        pose.tail = 0.6;
        CatPainter(catLookFor(1, 1)).paintCat(cr, pose);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 40, 860);
        cairo_scale(cr, 0.8, 0.8);
        CatPainter(catLookFor(3, 1)).paintCat(cr, CatAnimation::iconPose(2));
        cairo_restore(cr);
        text::Style title;
        title.size = 104;
        title.bold = true;
        title.color = palette::kOrange;
        title.outline = 12;
        title.outlineColor = palette::kWhite;
        text::line(cr, "Nyamori", 320, 250, title);
        for (int i = 0; i < 3; ++i)
            pieces::paw(cr, 200 + i * 120, 305, 30, palette::kPink);
    });
    // The backgrounds behind the fields, one per fishing spot.
    for (const engine::Variant& spot : data.spots) {
        const int id = recordInt(spot.asMap(), "id");
        // Spots with an id below 1 get no background file.
        if (id < 1)
            continue;
        add("main/bg/spot" + std::to_string(id) + ".png", 640, 1136,
            [id](cairo_t* cr) { Scenery::paint(cr, Scenery::forSpot(id), 640, 1136, 0.3); });
    }
    return list;
}

} // namespace

// Turns each listed picture into one job that paints it, writes the file and then adds it to the
// contact sheet. The sink is held by pointer and must outlive the jobs.
void addInterfaceJobs(Context& context, JobList& jobs)
{
    AssetSink* sink = &context.sink;
    int order = 0;
    for (Picture& p : pictures(context.data)) {
        // The position is fixed while queueing, so an entry's place on the contact sheet does not
        // depend on when its job runs.
        const int at = order++;
        // The picture is captured by copy, because p refers into a temporary list that is gone
        // once this loop ends.
        jobs.push_back([sink, p, at]() {
            Canvas canvas(p.width, p.height);
            p.paint(canvas.cr());
            Bitmap image = canvas.toBitmap();
            sink->writeImage(p.path, image);
            ContactEntry entry;
            entry.section = "pictures";
            entry.order = at;
            entry.label = p.path;
            entry.sublabel = std::to_string(p.width) + " x " + std::to_string(p.height);
            // Moving gives the pixels to the entry without another copy, so it must come after
            // writeImage, the last use of the image here.
            entry.image = std::move(image);
            sink->addContact(std::move(entry));
        });
    }
}

} // namespace assetgen
