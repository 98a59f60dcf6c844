// The pictures of the books of cats and friends, the login bonus and the news screen: the
// paper background, the two banners, the list panel and its cards, the gauge's trough, page
// arrows, the kitty balloon button and card, the bonus popup with its cards, shade, stamp,
// title, cat, result and light, and the news frame with its back button. Words are left to
// the game's localisation; the few marks drawn here are symbols or Latin letters.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Text.h"

#include <functional>
#include <string>

namespace assetgen {

namespace {


// Shared route for the painters below. The callback runs once, to completion, before the pixels
// are read out, so nothing drawn can be missed and the callback isn't kept. Its coordinates are
// pixels of a canvas of exactly this size: changing width or height here doesn't rescale the
// numbers inside the callback.
Bitmap picture(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    Canvas canvas(width, height);
    paint(canvas.cr());
    return canvas.toBitmap();
}

// The rectangle given is the path, not the outer edge. A cairo stroke lies half inside and half
// outside its path, so callers leave a margin: paintPlate uses x = 3 and w = 294 in a picture 300
// wide, which keeps 3 pixels free on each side.
void rounded(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& fill,
             double line = palette::kLineWidth)
{
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, x, y, w, h, radius); }, fill, {}, 1.0, line);
}

Bitmap paintPaper()
{
    return picture(640, 1136, [](cairo_t* cr) {
        draw::setColor(cr, palette::kCream);
        cairo_paint(cr);
        // A constant seed, so the scatter takes nothing from the clock or the run. Another seed,
        // or another draw from rng before the loop, moves the paws.
        draw::Rng rng(83);
        for (int i = 0; i < 40; ++i)
            pieces::paw(cr, rng.range(20, 620), rng.range(20, 1116), rng.range(26, 44), palette::kSand.withAlpha(0.55));
    });
}

// A ribbon with a book in the middle and a mark on its cover: a cat face or a crown.
Bitmap paintBanner(bool friends)
{
    // The book spans x 270 to 370, centred on 320, the middle of the picture. The spine goes down
    // before the crown or face, so the mark covers it.
    return picture(640, 150, [friends](cairo_t* cr) {
        pieces::ribbon(cr, 20, 30, 600, 96, friends ? palette::kPurple : palette::kOrange);
        rounded(cr, 270, 18, 100, 118, 10, friends ? palette::kLilac : palette::kSand);
        // Drops any path left behind by the calls above. Otherwise the stroke below would draw
        // that outline again along with the spine.
        cairo_new_path(cr);
        cairo_move_to(cr, 320, 24);
        cairo_line_to(cr, 320, 130);
        cairo_set_line_width(cr, 3);
        draw::setColor(cr, palette::kLine);
        cairo_stroke(cr);
        if (friends) {
            // The crown is mirrored about x = 320: 288 pairs with 352, 284 with 356, 302 with 338,
            // and the middle tip stands on the axis. Move points in pairs to keep it even.
            draw::part(cr, [](cairo_t* c) {
                draw::roundedPolygon(c, {{288, 96}, {284, 60}, {302, 78}, {320, 52}, {338, 78}, {356, 60}, {352, 96}}, 3);
            }, palette::kGold, {}, 0.6, 3.0);
        } else {
            // Head and ears go into one part call, so they share a fill and a line style as one
            // shape.
            draw::part(cr, [](cairo_t* c) {
                draw::ellipse(c, 320, 82, 30, 25);
                draw::roundedPolygon(c, {{294, 72}, {298, 44}, {314, 60}}, 3);
                draw::roundedPolygon(c, {{346, 72}, {342, 44}, {326, 60}}, 3);
            }, palette::kWhite, {}, 0.6, 3.0);
            // Both eyes gather in the current path and are filled together. cairo_fill then clears
            // the path, which leaves the sparkles a fresh start.
            draw::setColor(cr, palette::kInk);
            draw::ellipse(cr, 309, 80, 4, 5);
            draw::ellipse(cr, 331, 80, 4, 5);
            cairo_fill(cr);
        }
        // Side 0 steps left from 210 (210, 160, 110) and side 1 steps right from 430 (430, 480,
        // 530), mirrored about 320. Height alternates with k: 90, 64, 90.
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 3; ++k)
                draw::sparkle(cr, side ? 430 + k * 50 : 210 - k * 50, 78 + (k % 2 ? -14 : 12), 9);
    });
}

Bitmap paintListPanel()
{
    return picture(600, 880, [](cairo_t* cr) {
        rounded(cr, 6, 6, 588, 868, 36, palette::kPaper);
        // A tinted strip over the foot of the panel, y 790 to 860, inside the panel's lower edge
        // at 874. It must follow the panel, which would otherwise paint over it.
        draw::setColor(cr, palette::kSand.withAlpha(0.6));
        draw::roundedRect(cr, 20, 790, 560, 70, 20);
        cairo_fill(cr);
    });
}

Bitmap paintCardFrame()
{
    return picture(250, 260, [](cairo_t* cr) {
        pieces::panel(cr, 4, 4, 242, 252, 24, palette::kWhite, palette::kWood);
        // The tinted window ends at y = 192 and the panel at 256, leaving a plain strip 64 pixels
        // high under it.
        draw::setColor(cr, palette::kSky.withAlpha(0.35));
        draw::roundedRect(cr, 16, 16, 218, 176, 16);
        cairo_fill(cr);
    });
}

Bitmap paintGaugeTrough()
{
    // Radius 17 is half the height of 34, so the ends are full half circles. A new height needs a
    // new radius. The fill is translucent, so what lies under the picture shows through.
    return picture(240, 40, [](cairo_t* cr) { rounded(cr, 3, 3, 234, 34, 17, palette::kInk.withAlpha(0.55), 3.0); });
}

Bitmap paintArrow(bool right)
{
    return picture(80, 110, [right](cairo_t* cr) {
        // dir mirrors the triangle about x = 40, half the width. Right puts the base at 14 and the
        // tip at 70; left puts the base at 66 and the tip at 10.
        const double dir = right ? 1.0 : -1.0;
        draw::part(cr, [dir](cairo_t* c) {
            draw::roundedPolygon(c, {{40 - dir * 26, 12}, {40 + dir * 30, 55}, {40 - dir * 26, 98}}, 10);
        }, palette::kOrange);
    });
}

Bitmap paintPlate(const Rgb& fill)
{
    return picture(300, 56, [fill](cairo_t* cr) { rounded(cr, 3, 3, 294, 50, 25, fill, 3.0); });
}

Bitmap paintKittyButton()
{
    return picture(170, 190, [](cairo_t* cr) {
        // A balloon on a string: the kitty's picture sits on it.
        cairo_new_path(cr);
        // The string starts 2 pixels below the balloon's lowest point (82 + 76 = 158) and ends 2
        // pixels above the bottom of the picture.
        cairo_move_to(cr, 85, 160);
        cairo_curve_to(cr, 70, 170, 100, 178, 85, 188);
        cairo_set_line_width(cr, 3);
        draw::setColor(cr, palette::kLine);
        cairo_stroke(cr);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 85, 82, 78, 76); }, palette::kPink,
                   [](cairo_t* c) {
                       // Unlike the first callback, which only builds the outline path, this one
                       // sets its own colour and fills for itself.
                       draw::setColor(c, palette::kWhite.withAlpha(0.4));
                       draw::ellipse(c, 60, 44, 22, 14);
                       cairo_fill(c);
                   });
        draw::heart(cr, 140, 150, 24);
        draw::setColor(cr, palette::kRed);
        cairo_fill(cr);
    });
}

Bitmap paintKittyCard()
{
    return picture(520, 660, [](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 508, 648, 40, palette::kPaper, palette::kPink);
        // Six hearts at x = 60 to 460, mirrored about the middle, 260. They collect in one path
        // and the colour is set afterwards, since cairo reads the source only when it fills.
        for (int k = 0; k < 6; ++k)
            draw::heart(cr, 60 + k * 80, 44, 18);
        draw::setColor(cr, palette::kPink.withAlpha(0.7));
        cairo_fill(cr);
    });
}

Bitmap paintBonusPopup()
{
    return picture(600, 720, [](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 588, 708, 44, palette::kCream, palette::kOrange);
        draw::setColor(cr, palette::kSand.withAlpha(0.5));
        // The field covers y 200 to 580, leaving room above it and a smaller band below it on the
        // panel.
        draw::roundedRect(cr, 30, 200, 540, 380, 24);
        cairo_fill(cr);
    });
}

Bitmap paintBonusCard()
{
    return picture(120, 160, [](cairo_t* cr) { pieces::panel(cr, 4, 4, 112, 152, 18, palette::kWhite, palette::kWood); });
}

Bitmap paintShade()
{
    return picture(120, 160, [](cairo_t* cr) {
        draw::setColor(cr, palette::kInk.withAlpha(0.45));
        // Same rectangle and radius as the panel in paintBonusCard, in a picture of the same size,
        // so the two line up when placed at the same spot. Change them together.
        draw::roundedRect(cr, 4, 4, 112, 152, 18);
        cairo_fill(cr);
    });
}

Bitmap paintStamp()
{
    return picture(110, 110, [](cairo_t* cr) {
        cairo_new_path(cr);
        draw::ellipse(cr, 55, 55, 48, 48);
        // The stroke straddles the radius of 48, covering 45 to 51, so the ring ends 4 pixels
        // short of the picture's edge. The inside of the ring gets no fill.
        cairo_set_line_width(cr, 6);
        draw::setColor(cr, palette::kRed.withAlpha(0.9));
        cairo_stroke(cr);
        pieces::paw(cr, 55, 58, 58, palette::kRed.withAlpha(0.9));
    });
}

Bitmap paintTitle()
{
    return picture(520, 130, [](cairo_t* cr) {
        pieces::ribbon(cr, 10, 20, 500, 96, palette::kRed);
        text::Style style;
        style.size = 52;
        style.bold = true;
        style.color = palette::kWhite;
        style.outline = 6;
        style.outlineColor = palette::kLine;
        // x = 260 is the middle of both the picture and the ribbon, which runs from 10 to 510.
        text::line(cr, "LOGIN BONUS", 260, 86, style);
    });
}

Bitmap paintBalloon()
{
    return picture(460, 170, [](cairo_t* cr) {
        // The pointer's base at y = 138 sits 2 pixels inside the body, which ends at 140. The
        // overlap joins them without a gap.
        draw::part(cr, [](cairo_t* c) {
            draw::roundedRect(c, 10, 10, 440, 130, 60);
            draw::roundedPolygon(c, {{200, 138}, {230, 166}, {250, 138}}, 3);
        }, palette::kWhite);
        // Only the middle fish (k = 2) gets the flag set. The last argument runs -10, -5, 0, 5,
        // 10, so that fish also gets 0.
        for (int k = 0; k < 5; ++k)
            pieces::moneyFish(cr, 90 + k * 60, 78, 50, k == 2, -10 + k * 5);
    });
}

Bitmap paintBonusCat()
{
    return picture(150, 150, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) {
            draw::ellipse(c, 75, 84, 56, 50);
            draw::roundedPolygon(c, {{28, 70}, {30, 18}, {64, 44}}, 6);
            draw::roundedPolygon(c, {{122, 70}, {120, 18}, {86, 44}}, 6);
        }, palette::kOrange);
        // Each colour needs its own fill before the next is set: cairo uses the source current at
        // the fill, so one fill at the end would give eyes, nose and cheeks the last colour.
        draw::setColor(cr, palette::kInk);
        draw::ellipse(cr, 55, 80, 6, 8);
        draw::ellipse(cr, 95, 80, 6, 8);
        cairo_fill(cr);
        draw::setColor(cr, palette::kNose);
        draw::ellipse(cr, 75, 96, 7, 5);
        cairo_fill(cr);
        draw::setColor(cr, palette::kBlush);
        draw::ellipse(cr, 40, 102, 12, 7);
        draw::ellipse(cr, 110, 102, 12, 7);
        cairo_fill(cr);
    });
}

Bitmap paintResult()
{
    return picture(480, 360, [](cairo_t* cr) { pieces::panel(cr, 6, 6, 468, 348, 40, palette::kPaper, palette::kGold); });
}

Bitmap paintLight()
{
    return picture(440, 440, [](cairo_t* cr) {
        // Both ends use the same yellow and differ only in alpha, so the light fades out without
        // shifting towards another hue.
        pieces::rays(cr, 220, 220, 216, 12, palette::kYellow.withAlpha(0.9), palette::kYellow.withAlpha(0.0));
    });
}

Bitmap paintNewsFrame()
{
    return picture(620, 1020, [](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 608, 1008, 40, palette::kSky, palette::kSkyDeep);
    });
}

Bitmap paintNewsTitle()
{
    return picture(360, 110, [](cairo_t* cr) {
        pieces::ribbon(cr, 10, 16, 340, 84, palette::kBlue);
        text::Style style;
        style.size = 48;
        style.bold = true;
        style.color = palette::kWhite;
        style.outline = 6;
        style.outlineColor = palette::kLine;
        text::line(cr, "NEWS", 180, 76, style);
    });
}

Bitmap paintBackButton()
{
    return picture(200, 96, [](cairo_t* cr) {
        rounded(cr, 4, 4, 192, 88, 30, palette::kOrange);
        // The tip is at (60, 48), level with the middle of the button (4 + 88 / 2), and the base
        // is at x = 120, so the arrow points left.
        draw::part(cr, [](cairo_t* c) { draw::roundedPolygon(c, {{60, 48}, {120, 18}, {120, 78}}, 8); }, palette::kWhite, {},
                   0.0, 3.0);
    });
}

// The menu's entries for the two books: a cat face and a crown on a book.
Bitmap paintMenuEntry(bool friends)
{
    // The book is centred on x = 110, half the width. The crown has its own points rather than a
    // scaled copy of the banner's, so altering one leaves the other as it was.
    return picture(220, 110, [friends](cairo_t* cr) {
        rounded(cr, 6, 6, 208, 98, 30, friends ? palette::kLilac : palette::kSand);
        rounded(cr, 76, 14, 68, 82, 8, palette::kWhite, 3.0);
        if (friends)
            draw::part(cr, [](cairo_t* c) {
                draw::roundedPolygon(c, {{88, 78}, {86, 44}, {100, 60}, {110, 36}, {120, 60}, {134, 44}, {132, 78}}, 3);
            }, palette::kGold, {}, 0.6, 3.0);
        else
            pieces::paw(cr, 110, 56, 46, palette::kOrange);
    });
}

} // namespace

// Draws nothing itself: it queues two jobs that paint and write when they are run. The jobs write
// separate sets of paths and use nothing of each other's, so neither depends on the other having
// run.
void addCatalogueJobs(Context& context, JobList& jobs)
{
    // The lambdas copy this pointer, not the local variable or the context reference. The sink
    // itself must stay alive until both jobs have run.
    AssetSink* sink = &context.sink;
    jobs.push_back([sink]() {
        sink->writeImage("ecology/ecology_bg.png", paintPaper());
        sink->writeImage("ecology/banner_cats.png", paintBanner(false));
        sink->writeImage("friend/banner_friends.png", paintBanner(true));
        sink->writeImage("ecology/popup_list.png", paintListPanel());
        sink->writeImage("ecology/card_frame.png", paintCardFrame());
        sink->writeImage("ecology/gauge_bg.png", paintGaugeTrough());
        sink->writeImage("ecology/arrow_left.png", paintArrow(false));
        sink->writeImage("ecology/arrow_right.png", paintArrow(true));
        sink->writeImage("ecology/depth_bg.png", paintPlate(palette::kSky));
        sink->writeImage("ecology/number_bg.png", paintPlate(palette::kSand));
        sink->writeImage("ecology/button_kitty.png", paintKittyButton());
        sink->writeImage("ecology/kitty_card.png", paintKittyCard());
        sink->writeImage("menu/item_cats.png", paintMenuEntry(false));
        sink->writeImage("menu/item_friends.png", paintMenuEntry(true));
    });
    // Each bitmap is a temporary that ends with its own statement, so a job doesn't hold all its
    // pictures at once.
    jobs.push_back([sink]() {
        sink->writeImage("login_bonus/popup_bg.png", paintBonusPopup());
        sink->writeImage("login_bonus/card.png", paintBonusCard());
        sink->writeImage("login_bonus/shade.png", paintShade());
        sink->writeImage("login_bonus/stamp.png", paintStamp());
        sink->writeImage("login_bonus/title.png", paintTitle());
        sink->writeImage("login_bonus/bonus_pop.png", paintBalloon());
        sink->writeImage("login_bonus/cat.png", paintBonusCat());
        sink->writeImage("login_bonus/result_bg.png", paintResult());
        sink->writeImage("login_bonus/light.png", paintLight());
        sink->writeImage("news/frame.png", paintNewsFrame());
        sink->writeImage("news/title.png", paintNewsTitle());
        sink->writeImage("news/button_back.png", paintBackButton());
    });
}

} // namespace assetgen
