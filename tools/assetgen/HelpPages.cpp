// The help pages: "help/garden/help1..10.png" for the fishing field and "help/house/help1..5.png"
// for the cat house. Each page has a title, a picture drawn with the game's own painters and a
// short explanation in Japanese.
#include "Canvas.h"
#include "CatAnimation.h"
#include "CatPainter.h"
#include "Draw.h"
#include "FriendPainter.h"
#include "HelpPageTexts.h"
#include "HelpPages.h"
#include "ItemPainter.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Scenery.h"
#include "Text.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

// Page size in pixels. Down the page come the title band from y 50, the picture from 150 to 490,
// the explanation from 512 to 738 and the dots at 750, so a change to one height moves or squeezes
// its neighbours.
constexpr int kWidth = 560;
constexpr int kHeight = 800;
// The picture's box on the page.
constexpr double kPicX = 50, kPicY = 150, kPicW = 460, kPicH = 340;

// One page of a book. The texts are plain pointers to string literals, so copying a page is cheap
// and a translated page is made by swapping the two pointers and keeping the picture.
struct Page {
    const char* title;
    const char* body;
    std::function<void(cairo_t*)> picture; // drawn inside the picture box, origin at its top left
};

// Draws a cat standing on (x, y), the middle of its frame's bottom edge. The translate comes
// before the scale so that the offsets count in picture units. Save and restore keep both from
// leaking into the next drawing.
void cat(cairo_t* cr, int id, double x, double y, double scale, const CatPose& pose = CatPose{})
{
    cairo_save(cr);
    cairo_translate(cr, x - CatPainter::kFrameSize * scale / 2, y - CatPainter::kFrameSize * scale);
    cairo_scale(cr, scale, scale);
    CatPainter(catLookFor(id, 1)).paintCat(cr, pose);
    cairo_restore(cr);
}

// Works like cat(), with the pond lord's own frame size of 320. At scale 0.9 the frame is 288
// wide, so a lord at (230, 330) covers x 86 to 374 and y 42 to 330.
void lord(cairo_t* cr, int id, double x, double y, double scale)
{
    cairo_save(cr);
    cairo_translate(cr, x - FriendPainter::kFrameSize * scale / 2, y - FriendPainter::kFrameSize * scale);
    cairo_scale(cr, scale, scale);
    FriendPainter::paint(cr, id, 1);
    cairo_restore(cr);
}

// Unlike cat() and lord(), this takes (x, y) as the centre of the icon, which lets fishingIcon()
// lay a circle of water over it at the same point.
void icon(cairo_t* cr, int id, double x, double y, double scale, int mood)
{
    cairo_save(cr);
    cairo_translate(cr, x - CatPainter::kIconSize * scale / 2, y - CatPainter::kIconSize * scale / 2);
    cairo_scale(cr, scale, scale);
    CatPainter(catLookFor(id, 1)).paintIcon(cr, CatAnimation::iconPose(mood));
    cairo_restore(cr);
}

void pond(cairo_t* cr)
{
    Scenery::paint(cr, Scenery::forSpot(1), kPicW, kPicH, 0.3);
}

// The grass goes down first and the smaller water ellipse on top of it, which leaves a green rim
// around the water.
void field(cairo_t* cr, double cx, double cy)
{
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx, cy, 90, 50); }, palette::kGrass);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx, cy, 64, 32); }, palette::kWater, {}, 0.3, 3.0);
}

void finger(cairo_t* cr, double x, double y)
{
    // A pointing hand made of a paw: tap here.
    draw::glow(cr, x, y, 36, palette::kYellow.withAlpha(0.8));
    // The paw is set off down and to the right so that the orange ring, drawn last, marks the
    // exact point (x, y) to tap.
    pieces::paw(cr, x + 18, y + 26, 44, palette::kPink);
    cairo_new_path(cr);
    draw::ellipse(cr, x, y, 22, 22);
    draw::setColor(cr, palette::kOrange);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The shaft ends at (x1, y1), but the head reaches 22 further. For an arrow from (392, 150) to
// (392, 300) the angle is a quarter turn, so the tip lands at (392, 322).
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& color = palette::kOrange)
{
    draw::outlinedStroke(cr, [&](cairo_t* c) { cairo_move_to(c, x0, y0); cairo_line_to(c, x1, y1); }, 10, color, 3.0);
    const double a = std::atan2(y1 - y0, x1 - x0);
    draw::part(cr, [&](cairo_t* c) {
        // The two rear corners lie 2.2 radians, about 126 degrees, to either side of the
        // direction. That puts them about 9 behind the shaft's end and 13 out to each side, wide
        // enough to cover the end of the shaft.
        draw::roundedPolygon(c, {{x1 + 22 * std::cos(a), y1 + 22 * std::sin(a)},
                                 {x1 + 16 * std::cos(a + 2.2), y1 + 16 * std::sin(a + 2.2)},
                                 {x1 + 16 * std::cos(a - 2.2), y1 + 16 * std::sin(a - 2.2)}}, 3);
    }, color, {}, 0.3, 3.0);
}

// The photo frame around a focused cat: a tap on it takes the picture.
void photoFrame(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_new_path(cr);
    draw::roundedRect(cr, x, y, w, h, 14);
    draw::setColor(cr, palette::kLine);
    cairo_set_line_width(cr, 9);
    // The path is kept for a second stroke. The white line of 5 over the dark one of 9 leaves a
    // dark edge of 2 on both sides, so the frame shows on light and dark backgrounds.
    cairo_stroke_preserve(cr);
    draw::setColor(cr, palette::kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// The red arrow the field shows beside the rod while a catch waits, pointing down from (x, y).
void pullArrow(cairo_t* cr, double x, double y, double scale)
{
    // At scale 1 the shaft is 26 wide and 40 long, the head is 58 wide, and the tip lies 78 below
    // y.
    draw::part(cr, [&](cairo_t* c) {
        cairo_move_to(c, x - 13 * scale, y);
        cairo_line_to(c, x + 13 * scale, y);
        cairo_line_to(c, x + 13 * scale, y + 40 * scale);
        cairo_line_to(c, x + 29 * scale, y + 40 * scale);
        cairo_line_to(c, x, y + 78 * scale);
        cairo_line_to(c, x - 29 * scale, y + 40 * scale);
        cairo_line_to(c, x - 13 * scale, y + 40 * scale);
        cairo_close_path(c);
    }, palette::kRed);
}

// A cat icon on its field filling with water to `level` (0 to 1), as the field shows it while
// its cat fishes.
void fishingIcon(cairo_t* cr, int id, double x, double y, double scale, int mood, double level)
{
    icon(cr, id, x, y, scale, mood);
    // An empty icon needs no water; the icon itself is already drawn by now.
    if (level <= 0.0)
        return;
    const double r = CatPainter::kIconSize * scale / 2;
    cairo_save(cr);
    // The water is clipped to a circle a little smaller than the icon, which leaves the icon's
    // edge dry. A clip can only shrink, so the save and restore around it are what give the page
    // its full area back.
    draw::ellipse(cr, x, y, r * 0.95, r * 0.95);
    cairo_clip(cr);
    // The surface rises from the icon's bottom to its top: level 0.5 puts it at y, and level 1 at
    // y - r.
    const double top = y + r - 2 * r * level;
    cairo_move_to(cr, x - r, top);
    // Eight steps of r / 4 span the full width 2r. Odd points sit 4 lower, which gives the surface
    // its ripples; the 4 does not grow with the scale.
    for (int i = 0; i <= 8; ++i)
        cairo_line_to(cr, x - r + i * r / 4, top + (i % 2 == 0 ? 0 : 4));
    cairo_line_to(cr, x + r, y + r);
    cairo_line_to(cr, x - r, y + r);
    cairo_close_path(cr);
    // Partly clear, so the cat still shows through the water.
    draw::setColor(cr, palette::kWater.withAlpha(0.55));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The order of the list is the page number, and it must match the rows of the garden table in
// HelpPageTexts.cpp. Pictures use the box's own coordinates, 460 by 340 from its top left corner,
// and whatever reaches past that is clipped by paintPage().
std::vector<Page> gardenPages()
{
    return {
        {"ねこの釣り堀へようこそ！",
         "池のまわりに釣り場が6つあります。なかよしのねこを釣りに行かせると、ねこを釣ってきてくれます。たくさんのねこと仲良くなろう！",
         [](cairo_t* cr) {
             pond(cr);
             // Cats 1, 3 and 5 stand at x 100, 230 and 360.
             for (int i = 0; i < 3; ++i)
                 cat(cr, 1 + i * 2, 100 + i * 130, 300, 0.6);
         }},
        {"釣りに行くねこをえらぼう",
         "あいている釣り場をタップすると、行けるねこが出てきます。ねこをえらんで、釣り場をタップしましょう。行くねこによって、釣れるねこがかわります。",
         [](cairo_t* cr) {
             pond(cr);
             // The choice of cats above the pond, the chosen one lit.
             pieces::panel(cr, 24, 20, 250, 120, 18, palette::kPaper, palette::kWood);
             // The lit card goes over the panel and under the first icon, so that cat reads as the
             // chosen one.
             pieces::panel(cr, 40, 32, 100, 96, 14, palette::kYellow, palette::kOrange);
             icon(cr, 3, 90, 80, 0.62, 1);
             icon(cr, 1, 205, 80, 0.62, 1);
             arrow(cr, 130, 140, 220, 195);
             field(cr, 300, 250);
             finger(cr, 320, 240);
         }},
        {"釣れるのを待とう",
         "ねこが釣り場に着くと、アイコンが出ます。時間がたつとアイコンに水がたまり、いっぱいになると「！」が出ます。なにかが釣れたあいずです。",
         [](cairo_t* cr) {
             pond(cr);
             // Three moments of one wait, left to right: the water stands at one third, two thirds
             // and full while the mood runs 3, 2, 1. Dividing by 3.0 matters, since whole-number
             // division would leave the first two icons empty.
             for (int m = 1; m <= 3; ++m) {
                 field(cr, 90 + (m - 1) * 140, 250);
                 fishingIcon(cr, 3, 90 + (m - 1) * 140, 190, 0.8, 4 - m, m / 3.0);
             }
             pieces::catchSign(cr, 410, 100, 0.8, palette::kYellow);
         }},
        {"釣りざおを引こう",
         "「！」が出ると、釣りざおがゆれて赤い矢印が出ます。釣りざおを下にスワイプして引き上げると、待っているねこがみんな上がってきます。",
         [](cairo_t* cr) {
             pond(cr);
             field(cr, 95, 285);
             // A level of 1.0 matches the text, where the rod is pulled only once the icon is full
             // and the sign is out.
             fishingIcon(cr, 3, 95, 232, 0.6, 1, 1.0);
             pieces::catchSign(cr, 130, 170, 0.6, palette::kYellow);
             pieces::rod(cr, 470, 330, 320, -48, 0.15, false, 50);
             // The red arrow beside the rod's tip, and the finger pulling the rod down.
             pullArrow(cr, 190, 30, 1.0);
             finger(cr, 340, 175);
             arrow(cr, 392, 150, 392, 300);
         }},
        {"銀の魚と金の魚",
         "釣れたねこは、おみやげに銀の魚をもってきてくれます。めずらしいねこほど、たくさん！ ときどき金の魚も。",
         [](cairo_t* cr) {
             pond(cr);
             cat(cr, 24, 150, 320, 0.85);
             // Columns repeat after three fish while the rows keep going down, so the fourth fish
             // is at x 300 again but at y 228 and does not cover the first. The tilt runs from -20
             // to 20.
             for (int i = 0; i < 5; ++i)
                 pieces::moneyFish(cr, 300 + (i % 3) * 50, 120 + i * 36, 70, i == 2, -20 + i * 10);
         }},
        {"池のヌシがやってきた",
         "釣りに行ったねこが、池のヌシを連れてくることがあります。ヌシのカードのあとで、ごはんをえらんであげると、なかよしになってくれるかも。",
         [](cairo_t* cr) {
             pond(cr);
             lord(cr, 1, 230, 330, 0.9);
         }},
        {"ヌシの好きなごはん",
         "ヌシにはそれぞれ好きなごはんがあります。好きなごはんをあげると、仲良くなりやすくなります。",
         [](cairo_t* cr) {
             pond(cr);
             lord(cr, 4, 150, 320, 0.7);
             // A food of the shop (the rice bowl), not the silver fish the player pays with.
             cairo_save(cr);
             // paintItem() takes no position, so the place and size are set on the context and
             // undone afterwards, before the heart is drawn.
             cairo_translate(cr, 280, 170);
             cairo_scale(cr, 0.8, 0.8);
             paintItem(cr, 3);
             cairo_restore(cr);
             draw::setColor(cr, palette::kPink);
             draw::heart(cr, 260, 120, 60);
             cairo_fill(cr);
         }},
        {"写真をとろう",
         "メニューの「写真をとる」で写真モードに。マークの出たねこをタップして、出てきたわくをタップすると、アルバムにのこせます。",
         [](cairo_t* cr) {
             pond(cr);
             cat(cr, 19, 230, 310, 0.9);
             // The frame spans x 130 to 330, centred on the cat at 230, and ends 10 below its
             // feet. Moving the cat means moving the frame and the finger too.
             photoFrame(cr, 130, 90, 200, 230);
             pieces::camera(cr, 400, 80, 90);
             finger(cr, 300, 290);
         }},
        {"釣りスポットをえらぼう",
         "マップでスポットをえらべます。スポットごとに、会えるねこやヌシがちがいます。かえると、釣りに行ったねこはもどります。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forSpot(5), kPicW, kPicH, 0.35);
             for (int i = 0; i < 3; ++i) {
                 // The middle paw sits 60 higher than its neighbours and is the only red one,
                 // marking one spot among the others.
                 pieces::paw(cr, 90 + i * 140, 220 - (i % 2) * 60, 60, i == 1 ? palette::kRed : palette::kSilverDeep);
             }
         }},
        {"ショップ",
         "ショップでは、銀の魚や金の魚で、ヌシのごはんやお部屋の家具を買うことができます。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forTheme(40, "bg40"), kPicW, kPicH, 0.5);
             pieces::moneyFish(cr, 120, 110, 110, false, -10);
             pieces::moneyFish(cr, 330, 110, 110, true, -10);
         }},
    };
}

// Follows the same rules as gardenPages(): list order is page number, and each entry pairs with
// the row of the same index in the house table.
std::vector<Page> housePages()
{
    return {
        {"ねこハウス",
         "ねこハウスには、釣りで出会ったねこたちがあつまります。下にスクロールすると、深いところのねこにも会えます。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forTheme(42, "bg42"), kPicW, kPicH, 0.2);
             cat(cr, 2, 130, 200, 0.55);
             cat(cr, 13, 330, 320, 0.55);
         }},
        {"ごはんをあげよう",
         "ごはんのボタンを押したまま、ねこのところまでドラッグしましょう。ねこがもぐもぐ食べてくれます。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forTheme(42, "bg42"), kPicW, kPicH, 0.2);
             cat(cr, 5, 320, 320, 0.8, CatAnimation::eatingPose(3));
             arrow(cr, 80, 280, 210, 240);
         }},
        {"ごはんのゲージ",
         "ごはんを食べるたびに、ねこのゲージがたまっていきます。食べたばかりのねこは、おなかがいっぱいで「けぷっ」。5分たつと、また食べられます。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forTheme(42, "bg42"), kPicW, kPicH, 0.2);
             cat(cr, 11, 230, 320, 0.85);
             // The pale bar is the whole gauge, 140 wide, and the pink one over it is 100 wide, so
             // the gauge reads about 71 percent full.
             draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 160, 80, 140, 22, 11); }, palette::kInk.withAlpha(0.25), {}, 0.3, 3.0);
             draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 160, 80, 100, 22, 11); }, palette::kPink, {}, 0.3, 3.0);
         }},
        {"子ねこが生まれるよ",
         "ゲージがいっぱいになると、子ねこが生まれます。子ねこは親ねこのそばを泳いで、ずかんでも見られます。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forTheme(42, "bg42"), kPicW, kPicH, 0.2);
             cat(cr, 3, 170, 320, 0.85);
             cairo_save(cr);
             cairo_translate(cr, 280, 200);
             // The look comes from the same call cat() makes for id 3, so the kitten matches the
             // parent beside it. paintKitten() takes no position either, hence the translate.
             CatPainter(catLookFor(3, 1)).paintKitten(cr, CatPose{});
             cairo_restore(cr);
         }},
        {"ハウスの写真",
         "カメラのボタンで写真モードに。ねこをタップして、出てきたわくをタップすると、アルバムにのこせます。大きな写真のボタンでは、ハウス全体をとれます。",
         [](cairo_t* cr) {
             Scenery::paint(cr, Scenery::forTheme(42, "bg42"), kPicW, kPicH, 0.2);
             cat(cr, 36, 160, 320, 0.7);
             photoFrame(cr, 70, 120, 180, 210);
             pieces::camera(cr, 360, 170, 120);
         }},
    };
}

// Paints one finished page on a canvas of its own, from the back to the front. The number is
// 1-based and only decides which dot is lit; the book decides the rim colour, which the border,
// the ribbon and the lit dot share.
Bitmap paintPage(const Page& page, int number, int count, bool house)
{
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    const Rgb rim = house ? palette::kPink : palette::kSkyDeep;
    draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 6, 6, kWidth - 12, kHeight - 12, 36); }, palette::kPaper, {}, 0.2);
    cairo_new_path(cr);
    draw::roundedRect(cr, 18, 18, kWidth - 36, kHeight - 36, 28);
    draw::setColor(cr, rim);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Title band.
    pieces::ribbon(cr, 60, 50, kWidth - 120, 64, rim);
    text::Style title;
    title.size = 34;
    title.bold = true;
    title.color = palette::kWhite;
    title.outline = 3;
    title.outlineColor = palette::kLine;
    // The fitting measures with the style as set so far, so weight and outline have to be filled
    // in before this call. The width of 410 leaves 15 free at each end of the 440 wide ribbon.
    title.size = text::fitSize(cr, page.title, kWidth - 150, title);
    text::line(cr, page.title, kWidth / 2.0, 95, title);
    // Picture.
    cairo_save(cr);
    draw::roundedRect(cr, kPicX, kPicY, kPicW, kPicH, 24);
    cairo_clip(cr);
    // Moves the origin to the box's corner after clipping, so pictures can draw from (0, 0) and
    // run over the edges without touching the rest of the page.
    cairo_translate(cr, kPicX, kPicY);
    page.picture(cr);
    cairo_restore(cr);
    // The box's outline is stroked after the restore. Inside the clip, the outer half of the line
    // would be cut away.
    cairo_new_path(cr);
    draw::roundedRect(cr, kPicX, kPicY, kPicW, kPicH, 24);
    draw::setColor(cr, palette::kLine);
    cairo_set_line_width(cr, palette::kLineWidth);
    cairo_stroke(cr);
    // Explanation.
    const HelpBodyLayout body = layOutHelpBody(cr, page.body);
    // The first line is placed 0.78 of a line height below the top of the text area, since the
    // letters rise above the y they are drawn at. At size 28 the line height is 42, which gives
    // 512 + 32.76.
    double y = body.top + body.lineHeight * 0.78;
    for (const std::string& l : body.lines) {
        text::line(cr, l, body.left, y, body.style);
        y += body.lineHeight;
    }
    // Page dots.
    for (int i = 1; i <= count; ++i) {
        draw::setColor(cr, i == number ? rim : palette::kSilver);
        // The row is centred for odd and even counts alike: 5 dots run from x 232 to 328, and 10
        // dots from 172 to 388. Dividing by 2.0 keeps the half step that an even count needs.
        draw::ellipse(cr, kWidth / 2.0 + (i - (count + 1) / 2.0) * 24, kHeight - 50, i == number ? 8 : 6, i == number ? 8 : 6);
        cairo_fill(cr);
    }
    return canvas.toBitmap();
}

} // namespace

// Finds the largest size from 28 down to 24 at which the wrapped text fits its area. If even 24 is
// too big, the layout still comes back whole, with fits false, and it is up to the caller to act
// on that.
HelpBodyLayout layOutHelpBody(cairo_t* cr, const std::string& body)
{
    // Between the picture and the page dots: a long explanation is set a little smaller rather
    // than run into the dots, but never smaller than this.
    constexpr double kMinSize = 24;
    HelpBodyLayout layout;
    layout.left = 56;
    layout.top = kPicY + kPicH + 22;
    layout.width = kWidth - 112;
    layout.bottom = kHeight - 62;
    layout.style.color = palette::kInk;
    layout.style.align = text::Align::Left;
    // The loop has no end condition of its own; the return inside ends it at the minimum size at
    // the latest, after five tries.
    for (layout.style.size = 28;; layout.style.size -= 1) {
        layout.lineHeight = std::round(layout.style.size * 1.5);
        layout.lines = text::wrap(cr, body, layout.width, layout.style);
        // The area is 226 high. At size 28 a line takes 42, so five lines fit with 210; a sixth
        // fits only at size 24, where six lines of 36 take 216.
        layout.fits = layout.top + static_cast<double>(layout.lines.size()) * layout.lineHeight <= layout.bottom;
        if (layout.fits || layout.style.size <= kMinSize)
            return layout;
    }
}

// Collects the explanations of both books, each page in Japanese first and then in the order of
// kHelpLanguages. They are copied into strings, so the list does not depend on the pages built
// here.
std::vector<std::string> helpPageBodies()
{
    std::vector<std::string> bodies;
    for (bool house : {false, true}) {
        const std::vector<Page> pages = house ? housePages() : gardenPages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            bodies.emplace_back(pages[i].body);
            // A page without a translation gives a null body, which must be skipped because a
            // std::string cannot be built from a null pointer.
            for (const char* language : kHelpLanguages)
                if (const HelpPageText text = helpPageText(house, static_cast<int>(i), language); text.body)
                    bodies.emplace_back(text.body);
        }
    }
    return bodies;
}

// Queues one image job for each page and language and paints nothing itself. With 10 garden pages
// and 5 house pages in four languages, that makes 60 jobs.
void addHelpJobs(Context& context, JobList& jobs)
{
    // The jobs keep this pointer, not the context, so the sink has to stay alive until the last
    // job has run.
    AssetSink* sink = &context.sink;
    const std::pair<const char*, std::vector<Page>> books[] = {{"garden", gardenPages()}, {"house", housePages()}};
    for (const auto& [folder, pages] : books) {
        // The folder name doubles as the switch between the books: it selects the text table and
        // the rim colour, so renaming the folder means changing this comparison as well.
        const bool house = std::string(folder) == "house";
        const int count = static_cast<int>(pages.size());
        for (int i = 0; i < count; ++i) {
            // A copy, because the books are local and gone when this function returns, while the
            // jobs may run later. The lambdas capture by value for the same reason.
            const Page page = pages[static_cast<std::size_t>(i)];
            const std::string path = std::string("help/") + folder + "/help" + std::to_string(i + 1) + ".png";
            jobs.push_back([sink, page, path, i, count, house]() { sink->writeImage(path, paintPage(page, i + 1, count, house)); });
            // The same picture with the words in Chinese and English (HelpPageTexts.cpp).
            for (const char* language : kHelpLanguages) {
                const HelpPageText text = helpPageText(house, i, language);
                // Without a translation no localized image is queued, so that language has no file
                // for the page.
                if (!text.title)
                    continue;
                Page translated = page;
                translated.title = text.title;
                translated.body = text.body;
                // For example "help/house/tc/help1.png", next to the Japanese
                // "help/house/help1.png". File numbers start at 1 while the index starts at 0.
                const std::string localized = std::string("help/") + folder + "/" + language + "/help" + std::to_string(i + 1) + ".png";
                jobs.push_back([sink, translated, localized, i, count, house]() {
                    sink->writeImage(localized, paintPage(translated, i + 1, count, house));
                });
            }
        }
    }
}

} // namespace assetgen
