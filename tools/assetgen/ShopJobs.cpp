// Pictures of the map, the spot card, the item shop, the theme lists, the gold purchases and the
// common dialogs: backgrounds, frames, the slider and arrows (the answer buttons are the album's).
// Pictures carry symbols, never words, so every language shares them.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Text.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shared by the pictures below: the callback draws on a new canvas and has finished by the time
// the bitmap is taken, so nothing drawn later can get into the result.
Bitmap picture(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    Canvas canvas(width, height);
    paint(canvas.cr());
    return canvas.toBitmap();
}

// Always starts at the top left corner. The colour stops take no alpha, so the fill is opaque even
// if a colour carries some transparency.
void gradient(cairo_t* cr, double w, double h, const Rgb& top, const Rgb& bottom)
{
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// One stroke through three points, all in proportion to the size. With centre (42, 42) and size 40
// it runs from (24, 42) down to (38, 56) and up to (62, 28).
void check(cairo_t* cr, double cx, double cy, double size)
{
    draw::outlinedStroke(cr, [=](cairo_t* c) {
        cairo_move_to(c, cx - size * 0.45, cy);
        cairo_line_to(c, cx - size * 0.1, cy + size * 0.35);
        cairo_line_to(c, cx + size * 0.5, cy - size * 0.35);
    }, size * 0.18, palette::kWhite);
}

Bitmap arrow(bool left)
{
    return picture(90, 90, [left](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 45, 46, 40, 40); }, palette::kOrange);
        draw::part(cr, [left](cairo_t* c) {
            // Mirrors the triangle around x = 45. For the left arrow the tip is at 25 and the back
            // at 57; for the right one they are at 65 and 33. The disc stays in the same place.
            const double d = left ? -1.0 : 1.0;
            cairo_move_to(c, 45 + d * 20, 46);
            cairo_line_to(c, 45 - d * 12, 24);
            cairo_line_to(c, 45 - d * 12, 68);
            cairo_close_path(c);
        }, palette::kWhite, {}, 0.0, 3.0);
    });
}

// The 6 pixel margin leaves room for the outline. The corner radius does not scale with the size,
// so a frame must be more than 68 high to keep a straight piece of side; the lowest one made here
// is 90.
Bitmap frame(int w, int h, const Rgb& fill)
{
    return picture(w, h, [w, h, fill](cairo_t* cr) {
        draw::part(cr, [w, h](cairo_t* c) { draw::roundedRect(c, 6, 6, w - 12, h - 12, 28); }, fill, {}, 0.25, palette::kLineWidth);
    });
}

// An island seen from above, the sea around it, paths between the six spots' places.
Bitmap mapBackground()
{
    return picture(640, 1136, [](cairo_t* cr) {
        // Sea, sand, grass, path and bushes are layered in this order. The grass outline lies
        // inside the sand's, and the strip of sand left between the two is the beach.
        gradient(cr, 640, 1136, palette::kSky, palette::kWaterDeep);
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 110, 180);
            cairo_curve_to(c, 320, 90, 560, 160, 560, 360);
            cairo_curve_to(c, 600, 560, 520, 760, 560, 900);
            cairo_curve_to(c, 600, 1030, 360, 1060, 220, 990);
            cairo_curve_to(c, 60, 900, 120, 700, 70, 520);
            cairo_curve_to(c, 30, 360, 40, 230, 110, 180);
            cairo_close_path(c);
        }, palette::kSand, {}, 0.3);
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 160, 240);
            cairo_curve_to(c, 320, 170, 500, 230, 500, 380);
            cairo_curve_to(c, 530, 560, 470, 720, 500, 860);
            cairo_curve_to(c, 520, 960, 350, 990, 250, 930);
            cairo_curve_to(c, 130, 850, 170, 690, 130, 520);
            cairo_curve_to(c, 100, 380, 110, 280, 160, 240);
            cairo_close_path(c);
        }, palette::kGrass, {}, 0.3);
        // Paths through the spots (same places as the map layout's markers, y down here).
        const double spots[6][2] = {{200, 904}, {420, 860}, {300, 686}, {470, 530}, {190, 430}, {380, 280}};
        cairo_set_source_rgba(cr, 0.85, 0.7, 0.45, 0.9);
        cairo_set_line_width(cr, 16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Round caps add 8 pixels at both ends of a dash 2 long, so it shows as a blob 18 long
        // with a gap of 10 to the next. Changing the line width changes both numbers.
        const double dash[] = {2, 26};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, spots[0][0], spots[0][1]);
        // The spots are joined in array order as one path, so the dash pattern carries on around
        // the corners instead of starting again at each spot.
        for (int i = 1; i < 6; ++i)
            cairo_line_to(cr, spots[i][0], spots[i][1]);
        cairo_stroke(cr);
        // Dashes stay set in the context; without this reset the ripples on the sea would be
        // broken up too.
        cairo_set_dash(cr, nullptr, 0, 0);
        draw::Rng rng(7);
        for (int i = 0; i < 16; ++i) {
            // These ranges keep the bushes' centres within the island's outline.
            const double x = rng.range(170, 470);
            const double y = rng.range(260, 900);
            draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, x, y, 16, 14); }, palette::kLeafDeep, {}, 0.4, 2.5);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 30; ++i) {
            const double x = rng.range(0, 620);
            const double y = rng.range(0, 1120);
            // Drops ripples that start in a box around the island, so (300, 500) is skipped while
            // (10, 500) stays and ends at x = 38. Both values are drawn before the test, and the
            // sea gets fewer ripples whenever one is skipped.
            if (x > 40 && x < 590 && y > 150 && y < 1060)
                continue;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 8, y - 4, x + 20, y - 4, x + 28, y);
            cairo_stroke(cr);
        }
    });
}

Bitmap shopBackground()
{
    return picture(640, 1136, [](cairo_t* cr) {
        gradient(cr, 640, 1136, palette::kCream, palette::kSand);
        for (int i = 0; i < 8; ++i) {
            cairo_set_source_rgba(cr, 0.82, 0.6, 0.4, 0.18);
            // Stripes 40 wide repeat every 80 pixels, starting at 10, so the last one ends at 610.
            // They are mostly transparent, and the gradient shows through.
            cairo_rectangle(cr, i * 80 + 10, 0, 40, 1136);
            cairo_fill(cr);
        }
        // Shelves behind the two rows.
        for (int row = 0; row < 2; ++row)
            draw::part(cr, [row](cairo_t* c) { draw::roundedRect(c, 10, 440 + row * 280, 620, 28, 10); }, palette::kWood, {}, 0.4, 3.0);
    });
}

// An awning with a money fish and a paw: the shop's sign.
Bitmap shopBanner()
{
    return picture(640, 130, [](cairo_t* cr) {
        for (int i = 0; i < 8; ++i) {
            const Rgb colour = i % 2 ? palette::kWhite : palette::kRed;
            draw::part(cr, [i](cairo_t* c) {
                cairo_move_to(c, i * 80, 0);
                cairo_line_to(c, i * 80 + 80, 0);
                cairo_line_to(c, i * 80 + 80, 90);
                // With y pointing down, the arc from 0 to pi runs from the right corner through
                // the bottom to the left one and rounds off the strip. Its lowest point is 90 + 40
                // = 130, exactly the picture's height.
                cairo_arc(c, i * 80 + 40, 90, 40, 0, kPi);
                cairo_close_path(c);
            }, colour, {}, 0.3, 3.0);
        }
        pieces::moneyFish(cr, 290, 60, 80, true, -10);
        pieces::paw(cr, 370, 62, 50, palette::kInk);
    });
}

Bitmap itemFrame(bool lit)
{
    return picture(150, 190, [lit](cairo_t* cr) {
        // Only the fill depends on `lit`; size and outline are the same, so one picture can
        // replace the other without a shift.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 5, 5, 140, 180, 22); }, lit ? palette::kYellow : palette::kPaper, {}, 0.2, 3.5);
    });
}

Bitmap pricePanel()
{
    return picture(140, 46, [](cairo_t* cr) {
        // The radius is half of the height of 40, which turns the panel into a pill.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 3, 3, 134, 40, 20); }, palette::kNavy, {}, 0.2, 3.0);
    });
}

// The empty and the filled bar have the same outline, so the filled one laid over the other at the
// same position covers it exactly.
Bitmap sliderBar(bool filled)
{
    return picture(400, 26, [filled](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 2, 2, 396, 22, 11); }, filled ? palette::kOrange : palette::kSilver, {}, 0.2, 2.5);
    });
}

Bitmap sliderThumb()
{
    return picture(56, 56, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 28, 28, 24, 24); }, palette::kWhite);
        pieces::paw(cr, 28, 30, 28, palette::kOrange);
    });
}

Bitmap themeBackground()
{
    return picture(640, 1136, [](cairo_t* cr) {
        gradient(cr, 640, 1136, palette::kLilac, palette::kSky);
        draw::Rng rng(23);
        // Centres may fall right on the borders, so some paws are cut off there and the pattern
        // seems to continue beyond the picture.
        for (int i = 0; i < 40; ++i)
            pieces::paw(cr, rng.range(0, 640), rng.range(0, 1136), rng.range(20, 40), palette::kWhite.withAlpha(0.35));
    });
}

// A ribbon with a framed picture: the theme list's sign.
Bitmap themeBanner()
{
    return picture(520, 120, [](cairo_t* cr) {
        pieces::ribbon(cr, 10, 20, 500, 80, palette::kPurple);
        // The card spans 215 to 305, centred on the 520 wide picture. The hills and the sun drawn
        // after it stay within its edges.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 215, 28, 90, 64, 10); }, palette::kWhite, {}, 0.2, 3.0);
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 222, 84);
            cairo_line_to(c, 250, 50);
            cairo_line_to(c, 270, 70);
            cairo_line_to(c, 284, 56);
            cairo_line_to(c, 298, 84);
            cairo_close_path(c);
        }, palette::kLeaf, {}, 0.2, 2.5);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 284, 42, 8, 8); }, palette::kYellow, {}, 0.0, 2.0);
    });
}

Bitmap themeMarker()
{
    return picture(84, 84, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 42, 42, 36, 36); }, palette::kLeaf);
        check(cr, 42, 42, 40);
    });
}

Bitmap infoButton()
{
    return picture(64, 64, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 32, 32, 27, 27); }, palette::kSkyDeep);
        // Stem and dot are plain shapes rather than a letter from a font. The dot ends at 23 and
        // the stem begins at 26, which keeps a gap of 3 between them.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 27, 26, 10, 24, 4); }, palette::kWhite, {}, 0.0, 0.0);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 32, 17, 6, 6); }, palette::kWhite, {}, 0.0, 0.0);
    });
}

// The menu's entries of the shop (an awning over a money fish) and the house themes (a picture).
Bitmap menuItem(bool shop)
{
    return picture(220, 150, [shop](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 208, 138, 30, shop ? palette::kYellow : palette::kLilac, shop ? palette::kGoldDeep : palette::kPurple);
        if (shop) {
            // Four strips of 35 make an awning from 40 to 180, centred on x = 110 like the fish
            // below it.
            for (int i = 0; i < 4; ++i)
                draw::part(cr, [i](cairo_t* c) { draw::roundedRect(c, 40 + i * 35, 26, 35, 34, 6); }, i % 2 ? palette::kWhite : palette::kRed, {}, 0.2, 2.5);
            pieces::moneyFish(cr, 110, 94, 80, true, -10);
        } else {
            draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 50, 28, 120, 90, 10); }, palette::kWhite, {}, 0.2, 3.0);
            draw::part(cr, [](cairo_t* c) {
                cairo_move_to(c, 60, 108);
                cairo_line_to(c, 95, 60);
                cairo_line_to(c, 120, 88);
                cairo_line_to(c, 138, 70);
                cairo_line_to(c, 160, 108);
                cairo_close_path(c);
            }, palette::kLeaf, {}, 0.2, 2.5);
            draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 140, 48, 10, 10); }, palette::kYellow, {}, 0.0, 2.0);
        }
    });
}

Bitmap purchaseBackground()
{
    return picture(640, 1136, [](cairo_t* cr) {
        gradient(cr, 640, 1136, palette::kYellow.lighter(0.5), palette::kOrange.lighter(0.3));
        draw::Rng rng(41);
        for (int i = 0; i < 24; ++i)
            pieces::moneyFish(cr, rng.range(0, 640), rng.range(0, 1136), rng.range(40, 70), true, rng.range(-30, 30));
        // The white veil has to come after the fish, because it fades them along with the
        // gradient. A colour value of 0.2 becomes 0.2 * 0.45 + 0.55 = 0.64, pale enough to keep
        // the pattern in the background.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_rectangle(cr, 0, 0, 640, 1136);
        cairo_fill(cr);
    });
}

Bitmap purchaseBanner()
{
    return picture(520, 120, [](cairo_t* cr) {
        pieces::ribbon(cr, 10, 20, 500, 80, palette::kGold);
        // The fish stand at 200, 260 and 320, around the ribbon's middle, and tilt by -10, 0 and
        // 10, so the outer two mirror each other.
        for (int i = 0; i < 3; ++i)
            pieces::moneyFish(cr, 200 + i * 60, 58, 60, true, -10 + i * 10);
    });
}

// A row of the pack list: a pile of gold fish on the left, the rest for the texts.
Bitmap purchaseRow(int fish)
{
    return picture(560, 150, [fish](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 548, 138, 30, palette::kPaper, palette::kGoldDeep);
        // Three fish to a layer, the next layer 22 higher and painted over the one below. For
        // five, three lie at y = 96 and two at y = 74, with the tilt going from -15 to 9. A count
        // of zero leaves the panel empty.
        for (int i = 0; i < fish; ++i)
            pieces::moneyFish(cr, 70 + (i % 3) * 22, 96 - (i / 3) * 22, 56, true, -15 + i * 6);
    });
}

} // namespace

// Only queues the work: a picture is drawn when its job runs. The three jobs write to different
// paths and share nothing but the sink, so none of them depends on another having run first.
void addShopJobs(Context& context, JobList& jobs)
{
    // The jobs run after this function may have returned, so they copy this pointer instead of
    // referring to a local variable. The sink inside the context must stay alive until the last
    // job is done.
    AssetSink* sink = &context.sink;
    jobs.push_back([sink]() {
        sink->writeImage("common/arrow_left.png", arrow(true));
        sink->writeImage("common/arrow_right.png", arrow(false));
        sink->writeImage("common/popup_frame.png", frame(560, 440, palette::kCream));
        sink->writeImage("map/map_bg.png", mapBackground());
        sink->writeImage("map/detail_frame.png", frame(560, 360, palette::kPaper));
        sink->writeImage("main/spot_tab_mark.png", picture(60, 30, [](cairo_t* cr) {
            draw::part(cr, [](cairo_t* c) {
                // A triangle pointing down, with its tip at (30, 26) in the middle of the 60 wide
                // picture.
                cairo_move_to(c, 6, 4);
                cairo_line_to(c, 54, 4);
                cairo_line_to(c, 30, 26);
                cairo_close_path(c);
            }, palette::kRed, {}, 0.2, 2.5);
        }));
        sink->writeImage("main/spot_icon_bg.png", picture(140, 140, [](cairo_t* cr) {
            draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 70, 70, 64, 64); }, palette::kCream, {}, 0.2, 3.0);
        }));
    });
    jobs.push_back([sink]() {
        sink->writeImage("shop/shop_bg.png", shopBackground());
        sink->writeImage("shop/banner.png", shopBanner());
        sink->writeImage("shop/item_frame.png", itemFrame(false));
        sink->writeImage("shop/price_panel.png", pricePanel());
        sink->writeImage("shop/detail_frame.png", frame(600, 260, palette::kPaper));
        // The buying popup: taller than the common one, for the slider and the total.
        sink->writeImage("shop/confirm_frame.png", frame(560, 540, palette::kCream));
        sink->writeImage("shop/slider_bar.png", sliderBar(false));
        sink->writeImage("shop/slider_progress.png", sliderBar(true));
        sink->writeImage("shop/slider_thumb.png", sliderThumb());
        // 80 wider than the 400 pixel bar and higher than the 56 pixel thumb, so both fit inside
        // it.
        sink->writeImage("shop/slider_bg.png", frame(480, 90, palette::kSand));
    });
    jobs.push_back([sink]() {
        sink->writeImage("theme/theme_bg.png", themeBackground());
        sink->writeImage("theme/title.png", themeBanner());
        sink->writeImage("theme/marker.png", themeMarker());
        sink->writeImage("theme/button_info.png", infoButton());
        sink->writeImage("theme/info_panel.png", frame(520, 180, palette::kPaper));
        sink->writeImage("purchase/purchase_bg.png", purchaseBackground());
        sink->writeImage("purchase/banner.png", purchaseBanner());
        sink->writeImage("purchase/row.png", purchaseRow(5));
        sink->writeImage("menu/item_shop.png", menuItem(true));
        sink->writeImage("menu/item_theme.png", menuItem(false));
    });
}

} // namespace assetgen
