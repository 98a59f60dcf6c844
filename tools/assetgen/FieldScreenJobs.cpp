// The pictures of the fishing field's own screens: the header and footer bars and their buttons,
// the main scene's buttons and pull arrow, the cat icon's mask and ring, the field detail and the
// popups it shares its look with, the menu's entries, and the moving bits of every spot's
// scenery. None carries words: every text on these screens comes from the game's localisation.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Text.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Describes the screen pictures as a list of entries, each with a path, a size and a function that
// paints it. pictures() only stores these functions and addFieldScreenJobs passes the list to
// addPictureJobs, so a painter runs after the locals of pictures() are gone and must capture by
// value. The helpers come in two layers: button faces and popup frames paint a surface, and icon
// helpers draw on it around a given centre, mostly in proportion to a size. Coordinates are pixels
// of the picture itself, so resizing a picture means moving its contents too.
constexpr double kPi = 3.14159265358979;

using Picture = PictureJob;

void fillRounded(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& fill,
                 double line = palette::kLineWidth)
{
    // Adds no margin: the outline is centred on the rectangle's edge, so callers inset the
    // rectangle by a few pixels to keep the outer half of the line inside the picture.
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, x, y, w, h, radius); }, fill, {}, 1.0, line);
}

// A round button face with a highlight; the icon is painted over it.
void roundButton(cairo_t* cr, double size, const Rgb& fill, const std::function<void(cairo_t*)>& icon)
{
    // Leaves 4 px for the outline: a 96 px button gets a radius of 44. The highlight is passed as
    // decoration, so it is clipped to the face and lies under the outline.
    const double r = size / 2.0 - 4.0;
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, size / 2.0, size / 2.0, r, r); }, fill,
               [=](cairo_t* c) {
                   draw::setColor(c, palette::kWhite.withAlpha(0.35));
                   draw::ellipse(c, size / 2.0, size * 0.34, r * 0.7, r * 0.35);
                   cairo_fill(c);
               });
    // Keeps the icon's colour, line width and transforms from leaking out. Cairo's save does not
    // cover the path, so an icon must fill or stroke whatever it builds. The icon works in pixels
    // of the whole button, not around its centre.
    cairo_save(cr);
    icon(cr);
    cairo_restore(cr);
}

// A wide rounded button with an icon in the middle.
void wideButton(cairo_t* cr, double w, double h, const Rgb& fill, const std::function<void(cairo_t*)>& icon)
{
    fillRounded(cr, 4, 4, w - 8, h - 8, h * 0.3, fill);
    draw::setColor(cr, palette::kWhite.withAlpha(0.3));
    // No clip is active here, so the highlight has to fit inside the rounded corners by its own
    // size: on a 180 x 110 button it is 152 x 35 px in a face of 172 x 102.
    draw::roundedRect(cr, 14, 10, w - 28, h * 0.32, h * 0.15);
    cairo_fill(cr);
    cairo_save(cr);
    icon(cr);
    cairo_restore(cr);
}

// Does not start a new path, so anything left pending on cr would be stroked as well. The round
// caps reach half the width past each end: a 10 px wide line comes out 10 px longer than its end
// points say.
void strokeLine(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

void menuIcon(cairo_t* cr, double cx, double cy, double w)
{
    // Bars lie 0.3 w apart: for w = 70 around y 55 that is y 34, 55 and 76.
    for (int i = -1; i <= 1; ++i)
        strokeLine(cr, cx - w / 2, cy + i * w * 0.3, cx + w / 2, cy + i * w * 0.3, 9, palette::kWhite);
}

// The order of painting matters: the walls cover the roof's lower edge by 0.03 s, and the door
// covers the walls. Walls and door both end at cy + 0.47 s (-0.08 + 0.55 and 0.15 + 0.32), so
// change them together. Corner radii and outlines are fixed pixels and do not grow with s.
void houseIcon(cairo_t* cr, double cx, double cy, double s, const Rgb& roof)
{
    draw::part(cr, [=](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.55, cy - s * 0.05);
        cairo_line_to(c, cx, cy - s * 0.55);
        cairo_line_to(c, cx + s * 0.55, cy - s * 0.05);
        cairo_close_path(c);
    }, roof);
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.38, cy - s * 0.08, s * 0.76, s * 0.55, 6); },
               palette::kCream);
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.1, cy + s * 0.15, s * 0.2, s * 0.32, 4); },
               palette::kWood);
}

void pinIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) {
        // With y down, the arc runs from the lower left over the top to the lower right, 234
        // degrees in all. The lines to the tip and back close the drop shape; at s = 80 and cy =
        // 55 the round part is centred at y 43 and the tip is at y 95.
        cairo_arc(c, cx, cy - s * 0.15, s * 0.3, kPi * 0.85, kPi * 2.15);
        cairo_line_to(c, cx, cy + s * 0.5);
        cairo_close_path(c);
    }, palette::kRed);
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, cx, cy - s * 0.15, s * 0.12, s * 0.12); }, palette::kWhite);
}

void cameraIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.5, cy - s * 0.3, s, s * 0.65, 10); },
               palette::kSilverDeep);
    // Reaches 0.04 s down into the body, so that no gap shows between the two.
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.18, cy - s * 0.42, s * 0.36, s * 0.16, 4); },
               palette::kSilverDeep);
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, cx, cy + s * 0.02, s * 0.22, s * 0.22); }, palette::kSky);
}

void questionIcon(cairo_t* cr, double cx, double cy, double s, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The hook: from the left over the top to 54 degrees below the right side, then a straight
    // line back to the middle. It has to be stroked before the dot is added, or the dot would be
    // stroked with it.
    cairo_arc(cr, cx, cy - s * 0.18, s * 0.22, kPi, kPi * 2.3);
    cairo_line_to(cr, cx, cy + s * 0.12);
    cairo_stroke(cr);
    draw::ellipse(cr, cx, cy + s * 0.36, s * 0.08, s * 0.08);
    cairo_fill(cr);
}

void gearIcon(cairo_t* cr, double cx, double cy, double s)
{
    // Eight tips with radii this close together read as teeth: 48 and 36 px at s = 100.
    draw::part(cr, [=](cairo_t* c) { draw::star(c, cx, cy, s * 0.48, s * 0.36, 8, 0.0, 0.3); }, palette::kSilver);
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, cx, cy, s * 0.15, s * 0.15); }, palette::kCream);
}

void starIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::star(c, cx, cy, s * 0.5, s * 0.22, 5, -kPi / 2, 0.2); }, palette::kGold);
}

void heartIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::heart(c, cx, cy, s * 0.8); }, palette::kPink);
}

void fishIcon(cairo_t* cr, double cx, double cy, double s, const Rgb& body)
{
    draw::part(cr, [=](cairo_t* c) {
        draw::ellipse(c, cx - s * 0.08, cy, s * 0.34, s * 0.2);
        // The tail joins the body's path, so both get one fill and shading. Its point lies at 0.2
        // s, inside the body, which ends at 0.26 s. The eye sits on the other side, so the fish
        // faces left.
        cairo_move_to(c, cx + s * 0.2, cy);
        cairo_line_to(c, cx + s * 0.48, cy - s * 0.2);
        cairo_line_to(c, cx + s * 0.48, cy + s * 0.2);
        cairo_close_path(c);
    }, body);
    draw::setColor(cr, palette::kInk);
    draw::ellipse(cr, cx - s * 0.26, cy - s * 0.04, s * 0.04, s * 0.04);
    cairo_fill(cr);
}

void closeIcon(cairo_t* cr, double size)
{
    // The two fractions add up to 1, which centres the cross; for 88 px the ends lie at about 28
    // and 60.
    const double a = size * 0.32, b = size * 0.68;
    strokeLine(cr, a, a, b, b, 10, palette::kWhite);
    strokeLine(cr, b, a, a, b, 10, palette::kWhite);
}

// A popup frame: cream paper with a wooden border.
void popupFrame(cairo_t* cr, double w, double h)
{
    // The insets of 6 and 22 leave 16 px of wood around the paper. The size is free, but contents
    // should stay more than 22 px from the edges to remain on the paper.
    fillRounded(cr, 6, 6, w - 12, h - 12, 36, palette::kWood);
    fillRounded(cr, 22, 22, w - 44, h - 44, 26, palette::kPaper, palette::kDetailWidth);
}

std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    // Holds the list by reference, which works because add itself is not kept beyond this
    // function.
    auto add = [&list](std::string path, int w, int h, std::function<void(cairo_t*)> paint) {
        list.push_back(Picture{std::move(path), w, h, std::move(paint)});
    };

    // The header: a bar with two counters and the gold "+".
    add("main/header_bg.png", 640, 110, [](cairo_t* cr) {
        cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, 110);
        cairo_pattern_add_color_stop_rgb(wood, 0, palette::kWood.r, palette::kWood.g, palette::kWood.b);
        cairo_pattern_add_color_stop_rgb(wood, 1, palette::kWoodDeep.r, palette::kWoodDeep.g, palette::kWoodDeep.b);
        // The bar ends at y 96 and the 6 px line around y 98 covers that edge, leaving the last 9
        // px unpainted. The gradient runs on to 110, so the bar stops a little short of the deep
        // wood colour.
        cairo_rectangle(cr, 0, 0, 640, 96);
        cairo_set_source(cr, wood);
        cairo_fill(cr);
        // Cairo holds its own reference to the source pattern; this gives up the one from the
        // creation, which would otherwise leak each time the picture is painted.
        cairo_pattern_destroy(wood);
        strokeLine(cr, 0, 98, 640, 98, 6, palette::kLine);
    });
    for (int gold = 0; gold <= 1; ++gold) {
        add(gold ? "main/counter_gold.png" : "main/counter_silver.png", 260, 66, [gold](cairo_t* cr) {
            // Radius 29 is half the height of 58, so the ends are half circles. The fish takes x
            // 15 to 69 and the rest of the bar stays blank.
            fillRounded(cr, 4, 4, 252, 58, 29, palette::kCream);
            fishIcon(cr, 40, 33, 60, gold ? palette::kGold : palette::kSilver);
        });
    }
    add("main/button_charge.png", 64, 64, [](cairo_t* cr) {
        roundButton(cr, 64, palette::kOrange, [](cairo_t* c) {
            strokeLine(c, 32, 18, 32, 46, 8, palette::kWhite);
            strokeLine(c, 18, 32, 46, 32, 8, palette::kWhite);
        });
    });

    // The footer: a bar with three big buttons.
    add("main/footer_bg.png", 640, 150, [](cairo_t* cr) {
        // Starts 10 px down, so that the line centred on its upper edge is not cut off by the top
        // of the picture.
        cairo_rectangle(cr, 0, 10, 640, 140);
        draw::setColor(cr, palette::kWood);
        cairo_fill(cr);
        strokeLine(cr, 0, 10, 640, 10, 6, palette::kLine);
    });
    add("main/button_menu.png", 180, 110, [](cairo_t* cr) {
        wideButton(cr, 180, 110, palette::kSkyDeep, [](cairo_t* c) { menuIcon(c, 90, 55, 70); });
    });
    add("main/button_house.png", 180, 110, [](cairo_t* cr) {
        wideButton(cr, 180, 110, palette::kLeafDeep, [](cairo_t* c) { houseIcon(c, 90, 60, 80, palette::kRed); });
    });
    add("main/button_spot.png", 180, 110, [](cairo_t* cr) {
        wideButton(cr, 180, 110, palette::kOrange, [](cairo_t* c) { pinIcon(c, 90, 55, 80); });
    });

    // The main scene's round buttons and the pull arrow.
    add("main/button_spot_info.png", 96, 96, [](cairo_t* cr) {
        roundButton(cr, 96, palette::kTeal, [](cairo_t* c) { fishIcon(c, 48, 48, 64, palette::kWhite); });
    });
    add("main/button_news.png", 96, 96, [](cairo_t* cr) {
        roundButton(cr, 96, palette::kPink, [](cairo_t* c) {
            draw::part(c, [](cairo_t* p) { draw::roundedRect(p, 22, 30, 52, 38, 6); }, palette::kWhite);
            // The flap: both lines meet at x 48, the middle of the envelope, and must follow if it
            // moves.
            strokeLine(c, 24, 33, 48, 52, 4, palette::kLine);
            strokeLine(c, 72, 33, 48, 52, 4, palette::kLine);
        });
    });
    add("main/button_gacha.png", 110, 110, [](cairo_t* cr) {
        roundButton(cr, 110, palette::kPurple, [](cairo_t* c) {
            draw::part(c, [](cairo_t* p) { draw::ellipse(p, 55, 50, 28, 28); }, palette::kYellow);
            // Angles 0 to pi are the lower half, since y points down. It repeats the centre and
            // radius of the yellow ball and must come after it, or the full circle would cover it.
            // Closing the path draws the seam.
            draw::part(c, [](cairo_t* p) {
                cairo_arc(p, 55, 50, 28, 0, kPi);
                cairo_close_path(p);
            }, palette::kRed);
            starIcon(c, 55, 86, 22);
        });
    });
    add("main/arrow_pull.png", 70, 90, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) {
            // Mirrored about x = 35, with 6 px left for the outline on all four sides.
            cairo_move_to(c, 22, 6);
            cairo_line_to(c, 48, 6);
            cairo_line_to(c, 48, 46);
            cairo_line_to(c, 64, 46);
            cairo_line_to(c, 35, 84);
            cairo_line_to(c, 6, 46);
            cairo_line_to(c, 22, 46);
            cairo_close_path(c);
        }, palette::kRed);
    });
    add("main/event_item.png", 120, 120, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 50, 40, 20, 76, 8); }, palette::kWood);
    });
    add("main/event_fan.png", 120, 120, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            // Quarter turns around the centre, beginning at the right; with two colours in turn,
            // opposite blades match.
            const double a = i * kPi / 2;
            draw::part(cr, [a](cairo_t* c) {
                draw::ellipse(c, 60 + std::cos(a) * 28, 60 + std::sin(a) * 28, 24, 14);
            }, i % 2 ? palette::kPink : palette::kYellow);
        }
    });

    // The cat icon: the mask the water is cut by, and the ring over it.
    add("main/icon_mask.png", 120, 120, [](cairo_t* cr) {
        draw::setColor(cr, palette::kWhite);
        // The same circle as in icon_base, on a picture as large as the icon_water frames of the
        // effect painter. Change them together, or the water no longer fits the disc.
        draw::ellipse(cr, 60, 60, 56, 56);
        cairo_fill(cr);
    });
    add("main/icon_base.png", 120, 120, [](cairo_t* cr) {
        draw::setColor(cr, palette::kCream.withAlpha(0.85));
        draw::ellipse(cr, 60, 60, 56, 56);
        cairo_fill(cr);
    });
    add("main/icon_ring.png", 120, 120, [](cairo_t* cr) {
        draw::setColor(cr, palette::kLine);
        cairo_set_line_width(cr, 6);
        // A 6 px line at radius 55 covers 52 to 58 and so hides the rim of the discs at 56.
        draw::ellipse(cr, 60, 60, 55, 55);
        cairo_stroke(cr);
    });

    // Popups.
    add("main/detail_frame.png", 540, 600, [](cairo_t* cr) { popupFrame(cr, 540, 600); });
    add("main/popup_frame.png", 580, 700, [](cairo_t* cr) { popupFrame(cr, 580, 700); });
    add("main/button_close.png", 88, 88, [](cairo_t* cr) {
        roundButton(cr, 88, palette::kRed, [](cairo_t* c) { closeIcon(c, 88); });
    });
    // The seed and food popups: their frames, the slots of their panels, the mark of the chosen
    // slot and the food popup's buttons (their words are set by the game).
    add("main/top_menu/seed_panel.png", 600, 256, [](cairo_t* cr) { popupFrame(cr, 600, 256); });
    add("main/top_menu/food_panel.png", 600, 330, [](cairo_t* cr) { popupFrame(cr, 600, 330); });
    // A slot and its highlight share one height, so the ring fits the slot it is laid over.
    const struct {
        const char* slot;
        const char* highlight;
        double height;
    } slots[] = {{"main/top_menu/seed_slot.png", "main/top_menu/seed_highlight.png", 176},
                 {"main/top_menu/food_slot.png", "main/top_menu/food_highlight.png", 190}};
    for (const auto& slot : slots) {
        // Copied for the painters, since the slots table no longer exists when they run.
        const double h = slot.height;
        add(slot.slot, 126, static_cast<int>(h), [h](cairo_t* cr) {
            fillRounded(cr, 6, 6, 114, h - 12, 18, palette::kCream, palette::kDetailWidth);
        });
        // A ring drawn over the slot: a soft glow and an orange line, the picture left clear.
        add(slot.highlight, 126, static_cast<int>(h), [h](cairo_t* cr) {
            draw::setColor(cr, palette::kYellow.withAlpha(0.45));
            cairo_set_line_width(cr, 10);
            // The slot's edge is at 6 and the line reaches 5 px to either side, so the glow just
            // fits in the picture.
            draw::roundedRect(cr, 6, 6, 114, h - 12, 18);
            cairo_stroke(cr);
            draw::setColor(cr, palette::kOrange);
            cairo_set_line_width(cr, 5);
            // The stroke above used up the path, so it is built again. The 5 px line on top leaves
            // 2.5 px of glow showing on each side.
            draw::roundedRect(cr, 6, 6, 114, h - 12, 18);
            cairo_stroke(cr);
        });
    }
    add("main/top_menu/food_button.png", 190, 68, [](cairo_t* cr) {
        // An empty lambda, not an empty std::function: wideButton calls its icon without a check,
        // and an empty one would throw.
        wideButton(cr, 190, 68, palette::kSkyDeep, [](cairo_t*) {});
    });
    // The reward video: a play button, and the present shown while the video pays.
    add("main/top_menu/video_button.png", 88, 88, [](cairo_t* cr) {
        roundButton(cr, 88, palette::kOrange, [](cairo_t* c) {
            // The triangle's centre of gravity, not the middle of its width, is at the button's
            // centre: (34 + 64 + 34) / 3 = 44.
            cairo_move_to(c, 34, 26);
            cairo_line_to(c, 64, 44);
            cairo_line_to(c, 34, 62);
            cairo_close_path(c);
            cairo_set_source_rgb(c, 1, 1, 1);
            cairo_fill(c);
        });
    });
    // The notice that keeps pointing at the video button: a bubble with the two gold fish it pays.
    add("main/top_menu/video_notice.png", 150, 76, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) {
            draw::roundedRect(c, 14, 4, 132, 56, 24);
            cairo_new_sub_path(c);
            // The bubble's tail begins inside the rectangle, whose lower edge is at y 60, and
            // points to (8, 72) at the bottom left.
            cairo_move_to(c, 26, 50);
            cairo_line_to(c, 8, 72);
            cairo_line_to(c, 48, 56);
            cairo_close_path(c);
        }, palette::kWhite);
        pieces::moneyFish(cr, 58, 32, 56, true, -10);
        text::Style style;
        style.size = 26;
        style.bold = true;
        style.color = palette::kGoldDeep;
        text::line(cr, "×2", 112, 42, style);
    });
    // What the video paid, shown over its button: an opened present with the two gold fish that
    // fly from it into the header, and how many.
    add("main/top_menu/video_present.png", 84, 84, [](cairo_t* cr) {
        // Painted from back to front: box, its ribbon, the lid that overlaps the box by 3 px, the
        // lid's ribbon, then the fish. All four parts of the present are centred on x 39, so shift
        // them together.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 14, 46, 50, 32, 5); }, palette::kPink);
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 34, 46, 10, 32, 2); }, palette::kYellow, {}, 0.6, 2.0);
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 9, 36, 60, 13, 4); }, palette::kPink.lighter(0.2));
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 33, 36, 12, 13, 2); }, palette::kYellow, {}, 0.6, 2.0);
        pieces::moneyFish(cr, 24, 24, 32, true, -30);
        pieces::moneyFish(cr, 55, 18, 32, true, 25);
        text::Style style;
        style.size = 24;
        style.bold = true;
        style.color = palette::kGoldDeep;
        style.outline = 4;
        style.align = text::Align::Right;
        text::line(cr, "×2", 83, 80, style);
    });

    // The menu's entries.
    const struct {
        const char* file;
        Rgb face;
        // The case number in the switch below; a number without a case of its own gets the heart.
        int icon;
    } entries[] = {
        {"menu/item_camera.png", palette::kSky, 0},   {"menu/item_help_field.png", palette::kLeaf, 1},
        {"menu/item_help_house.png", palette::kMint, 2}, {"menu/item_setting.png", palette::kSilverDeep, 3},
        {"menu/item_review.png", palette::kPink, 4},  {"menu/item_other_app.png", palette::kOrange, 5},
    };
    for (const auto& entry : entries) {
        const Rgb face = entry.face;
        const int icon = entry.icon;
        add(entry.file, 220, 150, [face, icon](cairo_t* cr) {
            wideButton(cr, 220, 150, face, [icon](cairo_t* c) {
                switch (icon) {
                case 0: cameraIcon(c, 110, 75, 90); break;
                case 1: questionIcon(c, 110, 72, 90, palette::kWhite); break;
                case 2:
                    // The house moves left of the centre to make room for the smaller question
                    // mark beside it.
                    houseIcon(c, 95, 82, 80, palette::kRed);
                    questionIcon(c, 160, 60, 50, palette::kWhite);
                    break;
                case 3: gearIcon(c, 110, 75, 100); break;
                case 4: starIcon(c, 110, 75, 100); break;
                default: heartIcon(c, 110, 72, 90); break;
                }
            });
        });
    }
    // A page of the field help: a field, the rod and the downward swipe that pulls it.
    add("help/help_field_page.png", 520, 600, [](cairo_t* cr) {
        fillRounded(cr, 10, 10, 500, 580, 30, palette::kSky.lighter(0.4));
        for (int i = 0; i < 2; ++i) {
            // Two ponds, centred at x 150 and 360. The disc's lower part overlaps the water, so it
            // has to be painted second.
            const double x = 90 + i * 210;
            draw::part(cr, [x](cairo_t* c) { draw::ellipse(c, x + 60, 200, 90, 50); }, palette::kWater);
            draw::part(cr, [x](cairo_t* c) { draw::ellipse(c, x + 60, 170, 34, 34); }, palette::kCream);
        }
        strokeLine(cr, 420, 320, 300, 560, 10, palette::kWoodDeep);
        draw::part(cr, [](cairo_t* c) {
            // The same kind of arrow as arrow_pull, larger and mirrored about x = 130.
            cairo_move_to(c, 110, 330);
            cairo_line_to(c, 150, 330);
            cairo_line_to(c, 150, 440);
            cairo_line_to(c, 180, 440);
            cairo_line_to(c, 130, 520);
            cairo_line_to(c, 80, 440);
            cairo_line_to(c, 110, 440);
            cairo_close_path(c);
        }, palette::kRed);
    });
    add("help/help_house_page.png", 520, 600, [](cairo_t* cr) {
        fillRounded(cr, 10, 10, 500, 580, 30, palette::kWater.lighter(0.3));
        // At s = 260 the roof's tip is at y 177 and the floor at about 442, while the outline
        // stays as thin as on the small buttons.
        houseIcon(cr, 260, 320, 260, palette::kRed);
    });

    // The moving bits of the scenery: a cloud, a glint on the water and a leaf.
    add("main/bg/cloud.png", 220, 100, [](cairo_t* cr) {
        draw::setColor(cr, palette::kWhite.withAlpha(0.9));
        // Three ellipses filled one by one; where two overlap the white is 0.99 opaque instead of
        // 0.9.
        draw::ellipse(cr, 70, 60, 50, 32);
        cairo_fill(cr);
        draw::ellipse(cr, 120, 45, 60, 40);
        cairo_fill(cr);
        draw::ellipse(cr, 165, 62, 45, 28);
        cairo_fill(cr);
    });
    add("main/bg/glint.png", 60, 60, [](cairo_t* cr) { draw::sparkle(cr, 30, 30, 26); });
    add("main/bg/leaf.png", 50, 40, [](cairo_t* cr) {
        // Uses the thinner detail line, as the leaf is only 42 x 24 px.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 25, 20, 21, 12); }, palette::kLeaf, {}, 1.0,
                   palette::kDetailWidth);
    });
    return list;
}

} // namespace

void addFieldScreenJobs(Context& context, JobList& jobs)
{
    // The list is a temporary, but its painters own what they captured, so nothing here has to be
    // kept alive for them.
    addPictureJobs(context, jobs, pictures(), "field", 0);
}

} // namespace assetgen
