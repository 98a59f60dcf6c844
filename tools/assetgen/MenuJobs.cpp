// The menu's and the settings' pieces: the menu board, one tile per entry (an icon over a pale
// band where the screen writes the entry's name), the review and other-app banners, the settings
// board, a plain wide button and the code field. Symbols only, no words: the screens write their
// texts on top in the player's language.
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

// Builds the list of menu and settings pictures and hands it to addPictureJobs, which queues one
// job for each. Every entry in pieceList pairs a path and a size with a paint callback that runs
// later, so the callbacks hold their own copies of what they need. The icon functions take a
// centre and a size s and scale nearly all their measures by s, which lets tile place them above
// its name band. Shapes are painted back to front.
constexpr double kPi = 3.14159265358979323846;
constexpr int kTileWidth = 168;
constexpr int kTileHeight = 150;
// The pale band at the foot of a tile that carries the entry's name.
constexpr double kTileBand = 44;

// Round caps and joins keep the ends and corners of thick lines soft. The stroke also clears the
// path, so each call needs a new one.
void strokeWith(cairo_t* cr, double width, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A wooden board with a paper inside.
void board(cairo_t* cr, double w, double h, const Rgb& rim)
{
    // Insets of 6 and 24 on every side leave a wooden border 18 wide around the paper.
    pieces::panel(cr, 6, 6, w - 12, h - 12, 40, palette::kWood, palette::kWoodDeep);
    pieces::panel(cr, 24, 24, w - 48, h - 48, 28, palette::kPaper, rim);
}

// A tile: a coloured rounded square with a cream band at its foot; the icon goes above the band.
void tile(cairo_t* cr, const Rgb& face, const std::function<void(cairo_t*, double, double)>& icon)
{
    const double w = kTileWidth, h = kTileHeight;
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, 5, 5, w - 10, h - 10, 24); }, face,
               [=](cairo_t* c) {
                   draw::setColor(c, palette::kCream);
                   // With a height of 150 the band starts at 150 - 5 - 44 = 101 and runs to the
                   // canvas edge at 150. The face ends at 145, so 44 of the band lies on it. The
                   // rectangle is wider than the face as well, so the band meets both sides.
                   cairo_rectangle(c, 0, h - 5 - kTileBand, w, kTileBand + 5);
                   cairo_fill(c);
               });
    // The icon's centre is (84, 55), about the middle of the free area between the face's top at 5
    // and the band at 101.
    icon(cr, w / 2, (h - kTileBand) / 2 + 2);
}

void catFace(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.42, cy - s * 0.05);
        cairo_line_to(c, cx - s * 0.38, cy - s * 0.5);
        cairo_line_to(c, cx - s * 0.1, cy - s * 0.3);
        cairo_line_to(c, cx + s * 0.1, cy - s * 0.3);
        cairo_line_to(c, cx + s * 0.38, cy - s * 0.5);
        cairo_line_to(c, cx + s * 0.42, cy - s * 0.05);
        // The arc runs from the right cheek through the chin to the left cheek, as angles grow
        // clockwise with y pointing down. cairo_arc joins it to the last ear point by a short
        // line. At s = 86 on a tile, the face spans y 12 to about 94 and clears the band at 101.
        cairo_arc(c, cx, cy + s * 0.02, s * 0.43, 0.0, kPi);
        cairo_close_path(c);
    }, palette::kOrange.lighter(0.2));
    draw::setColor(cr, palette::kInk);
    for (int side = -1; side <= 1; side += 2) {
        draw::ellipse(cr, cx + side * s * 0.16, cy, s * 0.05, s * 0.07);
        cairo_fill(cr);
    }
    draw::setColor(cr, palette::kNose);
    draw::ellipse(cr, cx, cy + s * 0.12, s * 0.05, s * 0.035);
    cairo_fill(cr);
}

void friendFace(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, cx, cy + s * 0.05, s * 0.42, s * 0.38); }, palette::kLilac);
    // A small crown: the friends are the lords of their waters.
    draw::part(cr, [=](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.24, cy - s * 0.22);
        cairo_line_to(c, cx - s * 0.26, cy - s * 0.5);
        cairo_line_to(c, cx - s * 0.1, cy - s * 0.36);
        cairo_line_to(c, cx, cy - s * 0.55);
        cairo_line_to(c, cx + s * 0.1, cy - s * 0.36);
        cairo_line_to(c, cx + s * 0.26, cy - s * 0.5);
        cairo_line_to(c, cx + s * 0.24, cy - s * 0.22);
        cairo_close_path(c);
    }, palette::kGold);
    draw::setColor(cr, palette::kInk);
    for (int side = -1; side <= 1; side += 2) {
        draw::ellipse(cr, cx + side * s * 0.15, cy + s * 0.05, s * 0.05, s * 0.05);
        cairo_fill(cr);
    }
}

void albumIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.45, cy - s * 0.38, s * 0.9, s * 0.76, 8); },
               palette::kSkyDeep);
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.3, cy - s * 0.26, s * 0.6, s * 0.46, 4); },
               palette::kWhite);
    // The hills stand on a line at cy + 0.16s, a little above the lower edge of the white page at
    // cy + 0.2s, so a strip of white stays below them.
    draw::part(cr, [=](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.26, cy + s * 0.16);
        cairo_line_to(c, cx - s * 0.08, cy - s * 0.08);
        cairo_line_to(c, cx + s * 0.04, cy + s * 0.04);
        cairo_line_to(c, cx + s * 0.14, cy - s * 0.04);
        cairo_line_to(c, cx + s * 0.26, cy + s * 0.16);
        cairo_close_path(c);
    }, palette::kLeaf, {}, 0.5, 2.0);
}

void shopIcon(cairo_t* cr, double cx, double cy, double s)
{
    // The handle is the upper half of a circle centred on the bag's top edge. It is stroked before
    // the bag so that the bag covers the rounded ends. The new path keeps cairo_arc from drawing a
    // line from an earlier point.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.18, s * 0.2, kPi, 2 * kPi);
    strokeWith(cr, 7, palette::kWoodDeep);
    draw::part(cr, [=](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.42, cy - s * 0.18);
        cairo_line_to(c, cx + s * 0.42, cy - s * 0.18);
        cairo_line_to(c, cx + s * 0.34, cy + s * 0.42);
        cairo_line_to(c, cx - s * 0.34, cy + s * 0.42);
        cairo_close_path(c);
    }, palette::kRed.lighter(0.1));
    pieces::moneyFish(cr, cx, cy + s * 0.13, s * 0.5, true);
}

void themeIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - s * 0.46, cy - s * 0.36, s * 0.92, s * 0.72, 6); },
               palette::kWood);
    draw::part(cr, [=](cairo_t* c) { cairo_rectangle(c, cx - s * 0.36, cy - s * 0.26, s * 0.72, s * 0.52); },
               palette::kSky, [=](cairo_t* c) {
                   draw::setColor(c, palette::kWater);
                   // The water begins at cy + 0.05s and ends at cy + 0.27s, slightly past the
                   // window's lower edge at cy + 0.26s, so no strip of sky shows beneath it.
                   cairo_rectangle(c, cx - s * 0.36, cy + s * 0.05, s * 0.72, s * 0.22);
                   cairo_fill(c);
                   draw::setColor(c, palette::kYellow);
                   draw::ellipse(c, cx + s * 0.18, cy - s * 0.1, s * 0.09, s * 0.09);
                   cairo_fill(c);
               }, 0.0, 2.0);
}

void varezorIcon(cairo_t* cr, double cx, double cy, double s)
{
    // A prize capsule: two halves and a shine.
    draw::part(cr, [=](cairo_t* c) {
        // From pi to 2 pi is the upper half and from 0 to pi the lower. Closing each path draws
        // the straight edge, and the two edges form the seam through the centre.
        cairo_arc(c, cx, cy, s * 0.4, kPi, 2 * kPi);
        cairo_close_path(c);
    }, palette::kPink);
    draw::part(cr, [=](cairo_t* c) {
        cairo_arc(c, cx, cy, s * 0.4, 0, kPi);
        cairo_close_path(c);
    }, palette::kWhite);
    draw::sparkle(cr, cx + s * 0.36, cy - s * 0.36, s * 0.14);
    draw::setColor(cr, palette::kYellow);
    cairo_fill(cr);
}

void helpIcon(cairo_t* cr, double cx, double cy, double s)
{
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, cx, cy, s * 0.42, s * 0.42); }, palette::kWhite);
    cairo_new_path(cr);
    // The hook starts at the left, passes over the top and stops at 2.3 pi, 54 degrees below the
    // right side; the next line leads from there back to the middle. The stroke is 0.1s wide, so
    // its round end reaches cy + 0.15s and stays clear of the dot, whose top is at cy + 0.195s.
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.14, kPi, kPi * 2.3);
    cairo_line_to(cr, cx, cy + s * 0.1);
    strokeWith(cr, s * 0.1, palette::kLeafDeep);
    draw::setColor(cr, palette::kLeafDeep);
    draw::ellipse(cr, cx, cy + s * 0.25, s * 0.055, s * 0.055);
    cairo_fill(cr);
}

void gearIcon(cairo_t* cr, double cx, double cy, double s)
{
    // The two radii, 0.46s and 0.34s, are close together, so the eight points look like the teeth
    // of a wheel. The cream circle painted over it makes the hole.
    draw::part(cr, [=](cairo_t* c) { draw::star(c, cx, cy, s * 0.46, s * 0.34, 8, 0.0, 0.3); }, palette::kSilver);
    draw::part(cr, [=](cairo_t* c) { draw::ellipse(c, cx, cy, s * 0.14, s * 0.14); }, palette::kCream);
}

void stars(cairo_t* cr, double cx, double cy, double s, int count)
{
    for (int i = 0; i < count; ++i) {
        // Centres the row on cx. Dividing by 2.0 keeps the half steps that an even count needs.
        // For 3 stars at s = 34 the offsets are -30.6, 0 and 30.6, so a row centred on 84 has
        // stars at about 53, 84 and 115.
        const double x = cx + (i - (count - 1) / 2.0) * s * 0.9;
        draw::part(cr, [=](cairo_t* c) { draw::star(c, x, cy, s * 0.5, s * 0.22, 5, -kPi / 2, 0.2); }, palette::kGold);
    }
}

// A long banner button; the icon sits at its left end and the screen writes over the rest.
void banner(cairo_t* cr, double w, double h, const Rgb& face, const std::function<void(cairo_t*)>& icon)
{
    // The corner radius is half the height of the face, which makes the ends full half circles: 47
    // for a banner 104 high. The icon callback gets no position and draws at fixed canvas
    // coordinates.
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, 5, 5, w - 10, h - 10, (h - 10) / 2); }, face);
    icon(cr);
}

std::vector<PictureJob> pieceList()
{
    std::vector<PictureJob> list;
    // Captures the list by reference, which is fine because add is used only while pieceList runs.
    // The paint callbacks it stores live on in the returned list.
    auto add = [&](std::string path, int w, int h, std::function<void(cairo_t*)> paint) {
        list.push_back({std::move(path), w, h, std::move(paint)});
    };

    // The size is written twice, once for the canvas and once for the drawing, and the two have to
    // agree. The same holds for the banners and the settings pieces below.
    add("menu/menu_frame.png", 600, 980, [](cairo_t* cr) { board(cr, 600, 980, palette::kWood); });

    struct Tile {
        const char* file;
        Rgb face;
        std::function<void(cairo_t*, double, double)> icon;
    };
    const Tile tiles[] = {
        {"menu/tile_cats.png", palette::kSky, [](cairo_t* c, double x, double y) { catFace(c, x, y, 86); }},
        {"menu/tile_friends.png", palette::kMint, [](cairo_t* c, double x, double y) { friendFace(c, x, y, 86); }},
        {"menu/tile_albums.png", palette::kCoral, [](cairo_t* c, double x, double y) { albumIcon(c, x, y, 90); }},
        {"menu/tile_shop.png", palette::kYellow, [](cairo_t* c, double x, double y) { shopIcon(c, x, y, 88); }},
        {"menu/tile_themes.png", palette::kLilac, [](cairo_t* c, double x, double y) { themeIcon(c, x, y, 90); }},
        {"menu/tile_varezor.png", palette::kOrange, [](cairo_t* c, double x, double y) { varezorIcon(c, x, y, 88); }},
        {"menu/tile_camera.png", palette::kBlue, [](cairo_t* c, double x, double y) { pieces::camera(c, x, y, 84); }},
        {"menu/tile_help.png", palette::kLeaf, [](cairo_t* c, double x, double y) { helpIcon(c, x, y, 90); }},
        {"menu/tile_settings.png", palette::kSilverDeep, [](cairo_t* c, double x, double y) { gearIcon(c, x, y, 90); }},
    };
    for (const Tile& t : tiles) {
        // The tiles array is gone when the jobs run, so the callback captures copies of the colour
        // and the icon, not a reference to t.
        const Rgb face = t.face;
        auto icon = t.icon;
        add(t.file, kTileWidth, kTileHeight, [face, icon](cairo_t* cr) { tile(cr, face, icon); });
    }
    add("menu/button_review.png", 500, 104, [](cairo_t* cr) {
        // The stars are centred at y 52, half the banner's height, and end near x 132, which
        // leaves the rest of the banner for the text.
        banner(cr, 500, 104, palette::kOrange, [](cairo_t* c) { stars(c, 84, 52, 34, 3); });
    });
    add("menu/button_house_app.png", 500, 104, [](cairo_t* cr) {
        banner(cr, 500, 104, palette::kPink, [](cairo_t* c) {
            draw::part(c, [](cairo_t* p) { draw::heart(p, 70, 54, 56); }, palette::kRed.lighter(0.2));
        });
    });

    add("setting/setting_frame.png", 580, 900, [](cairo_t* cr) { board(cr, 580, 900, palette::kSkyDeep); });
    add("setting/small_frame.png", 560, 620, [](cairo_t* cr) { board(cr, 560, 620, palette::kSkyDeep); });
    add("setting/button_wide.png", 320, 88, [](cairo_t* cr) {
        // A radius of 39 is half of the 78 height, so the button's ends are fully round. The code
        // field below uses 18 and keeps straight sides.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 5, 5, 310, 78, 39); }, palette::kSkyDeep);
    });
    add("setting/button_ok.png", 240, 88, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 5, 5, 230, 78, 39); }, palette::kLeafDeep);
    });
    add("setting/code_field.png", 420, 88, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 5, 5, 410, 78, 18); }, palette::kWhite, {}, 0.0);
    });
    return list;
}

} // namespace

void addMenuJobs(Context& context, JobList& jobs)
{
    // The landing pictures use the same section from 1000, so starting at 1100 puts these after
    // them on the contact sheet.
    addPictureJobs(context, jobs, pieceList(), "pictures", 1100);
}

} // namespace assetgen
