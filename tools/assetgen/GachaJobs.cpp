// The gacha scene's pictures ("Varezor"): the pier over the sea where the rod is swung, the
// draw buttons, the back and menu buttons, the swipe hint and the cards' frame for copies.
// The rod, lure, splash, coming cats and shine frames are drawn with the other effects.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Text.h"

#include <functional>

namespace assetgen {

namespace {

// Paints the seven fixed pictures of the gacha screen and queues them for writing. Every painter
// passes its drawing code to this helper, which makes a fresh canvas of the asked size, runs the
// code on it at once and returns the result as a bitmap, so no drawing state passes from one
// picture to the next. The job list receives a single job that paints and writes the pictures one
// after another, and nothing is drawn until that job runs.
Bitmap picture(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    Canvas canvas(width, height);
    paint(canvas.cr());
    return canvas.toBitmap();
}

// Sky above, the sea from y = 560 down (in points of the 640 x 1136 screen), the pier at the
// top right where the rod stands.
Bitmap paintBackground()
{
    return picture(640, 1136, [](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 560);
        cairo_pattern_add_color_stop_rgb(sky, 0.0, 1.0, 0.86, 0.72);
        cairo_pattern_add_color_stop_rgb(sky, 1.0, palette::kSky.r, palette::kSky.g, palette::kSky.b);
        cairo_set_source(cr, sky);
        cairo_rectangle(cr, 0, 0, 640, 560);
        cairo_fill(cr);
        // The context took its own reference when the pattern was set as source, so this only
        // gives up the local one. Leaving it out would leak the gradient.
        cairo_pattern_destroy(sky);
        draw::glow(cr, 140, 180, 120, palette::kYellow.withAlpha(0.7));
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 140, 180, 48, 48); }, palette::kYellow, {}, 0.5, 0.0);

        // Gradient points are in canvas coordinates, not relative to the rectangle, so they repeat
        // its top and bottom: 560 and 560 + 576 = 1136. If the horizon moves, the sky's end, this
        // start and both rectangles must move together.
        cairo_pattern_t* sea = cairo_pattern_create_linear(0, 560, 0, 1136);
        cairo_pattern_add_color_stop_rgb(sea, 0.0, palette::kSea.r, palette::kSea.g, palette::kSea.b);
        cairo_pattern_add_color_stop_rgb(sea, 1.0, palette::kNavy.r, palette::kNavy.g, palette::kNavy.b);
        cairo_set_source(cr, sea);
        cairo_rectangle(cr, 0, 560, 640, 576);
        cairo_fill(cr);
        cairo_pattern_destroy(sea);
        draw::Rng rng(61);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 26; ++i) {
            // x, y and width are drawn in separate statements, which fixes the order the numbers
            // are taken in; swapping them would give other waves. A wave may start at 620 and be
            // 50 long, so some are cut off by the right edge at 640.
            const double x = rng.range(0, 620);
            const double y = rng.range(580, 1100);
            const double w = rng.range(20, 50);
            cairo_move_to(cr, x, y);
            // Both control points sit 5 above the ends, so the crest rises by three quarters of
            // that, 3.75 points.
            cairo_curve_to(cr, x + w * 0.3, y - 5, x + w * 0.7, y - 5, x + w, y);
            cairo_stroke(cr);
        }
        // The pier.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 380, 470, 280, 50, 8); }, palette::kWood);
        // Posts stand at x = 410, 490 and 570. They start at y = 510 while the deck ends at 520,
        // so they overlap it by 10 and leave no gap. The deck itself runs to x = 660, which puts
        // its right-hand rounded corners outside the picture.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 410 + i * 80, 510, 22, 120, 6); }, palette::kWoodDeep);
    });
}

Bitmap paintDrawButton(const std::string& count, const Rgb& fill)
{
    // Capturing by reference is fine here because the painting is over before this call returns.
    return picture(220, 110, [&](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 6, 8, 208, 94, 40); }, fill);
        // The shine takes its colour from the button's own fill, so a new button colour needs no
        // second value. It spans 16 to 204 across, inside the body's 6 to 214.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 16, 14, 188, 40, 20); }, fill.lighter(0.4), {}, 0.0, 0.0);
        // A golden lure beside the number of draws.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 58, 58, 22, 28); }, palette::kGold);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 52, 50, 7, 7); }, palette::kWhite, {}, 0.0, 0.0);
        text::Style style;
        style.size = 56;
        style.bold = true;
        style.color = palette::kWhite;
        style.outline = 6;
        style.outlineColor = palette::kLine;
        text::line(cr, "×" + count, 140, 76, style);
    });
}

Bitmap paintBackButton()
{
    return picture(120, 120, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 60, 62, 54, 54); }, palette::kCoral);
        // The tip is at the left, (30, 60), and the outline mirrors around y = 60: head 32 to 88,
        // shaft 48 to 72.
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 30, 60);
            cairo_line_to(c, 62, 32);
            cairo_line_to(c, 62, 48);
            cairo_line_to(c, 90, 48);
            cairo_line_to(c, 90, 72);
            cairo_line_to(c, 62, 72);
            cairo_line_to(c, 62, 88);
            cairo_close_path(c);
        }, palette::kWhite, {}, 0.0, 3.0);
    });
}

Bitmap paintMenuButton()
{
    return picture(120, 120, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 60, 62, 54, 54); }, palette::kSky);
        // Bars start at y = 38, 56 and 74; each is 10 high, which leaves gaps of 8.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 32, 38 + i * 18, 56, 10, 5); }, palette::kWhite, {}, 0.0, 2.5);
    });
}

// A big arrow pointing down: swipe the rod down.
Bitmap paintArrow()
{
    return picture(140, 200, [](cairo_t* cr) {
        // The shaft is 48 wide and the head 120, both centred on x = 70. The 10 points left free
        // around the shape keep its outline inside the picture.
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 46, 10);
            cairo_line_to(c, 94, 10);
            cairo_line_to(c, 94, 110);
            cairo_line_to(c, 130, 110);
            cairo_line_to(c, 70, 190);
            cairo_line_to(c, 10, 110);
            cairo_line_to(c, 46, 110);
            cairo_close_path(c);
        }, palette::kYellow);
    });
}

Bitmap paintTitle()
{
    return picture(360, 110, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 6, 10, 348, 90, 45); }, palette::kPurple);
        text::Style style;
        style.size = 54;
        style.bold = true;
        style.color = palette::kYellow;
        style.outline = 6;
        style.outlineColor = palette::kLine;
        text::line(cr, "Varezor", 180, 76, style);
        // Set after the title text, which uses colours of its own. One setting serves both
        // sparkles, since a fill clears the path but keeps the source.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        draw::sparkle(cr, 30, 30, 14);
        cairo_fill(cr);
        draw::sparkle(cr, 330, 80, 10);
        cairo_fill(cr);
    });
}

} // namespace

void addGachaJobs(Context& context, JobList& jobs)
{
    // The job keeps only this pointer, so the context must outlive the queued job.
    AssetSink* sink = &context.sink;
    jobs.push_back([sink]() {
        sink->writeImage("gacha/gacha_bg.png", paintBackground());
        sink->writeImage("gacha/button_one.png", paintDrawButton("1", palette::kOrange));
        sink->writeImage("gacha/button_ten.png", paintDrawButton("10", palette::kRed));
        sink->writeImage("gacha/button_back.png", paintBackButton());
        sink->writeImage("gacha/button_menu.png", paintMenuButton());
        sink->writeImage("gacha/swipe_arrow.png", paintArrow());
        sink->writeImage("gacha/title.png", paintTitle());
    });
}

} // namespace assetgen
