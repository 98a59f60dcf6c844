// The album's, the photo popups' and the help books' pieces: the album board with its cell frames,
// highlight and banner, page arrows, the yes / no, share, delete and close buttons, the photo
// popup's frame and the help books' arrows and choice buttons. Symbols only, no words: the
// screens put their texts on top in the player's language.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {

namespace {

using Painter = std::function<void(cairo_t*)>;

using Piece = PictureJob;

// Strokes the current path and, as cairo_stroke does, clears it, so a second pass over the same
// shape has to build its path again. The colour, width, round caps and joins stay set on the
// context afterwards.
void strokeWith(cairo_t* cr, double width, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A round button face of the given colour filling the picture.
void roundFace(cairo_t* cr, double w, double h, const Rgb& fill)
{
    // Insets the face 4 units on each side and rounds it by half its shorter side. A 150 x 90
    // picture gives a 142 x 82 panel with radius 41, so the ends are half circles; a 96 x 96 one
    // becomes a circle 88 across.
    pieces::panel(cr, 4, 4, w - 8, h - 8, (std::min(w, h) - 8) / 2, fill, fill.darker(0.25));
}

// A fat triangle pointing right (or left), centred at (cx, cy).
void arrowHead(cairo_t* cr, double cx, double cy, double size, bool right, const Rgb& fill)
{
    // d mirrors only the x offsets. With size 44 and cx 51, a right-pointing head has its back
    // edge at 31.2 and its tip at 75.2.
    const double d = right ? 1.0 : -1.0;
    draw::part(cr, [&](cairo_t* c) {
        draw::roundedPolygon(c, {{cx - d * size * 0.45, cy - size * 0.55}, {cx + d * size * 0.55, cy}, {cx - d * size * 0.45, cy + size * 0.55}}, 8);
    }, fill);
}

// Draws the same tick twice, 14 wide in the line colour and then 8 wide in white, which leaves a
// rim of 3 on either side. The second pass can start with a plain move_to because the first stroke
// cleared the path.
void check(cairo_t* cr, double cx, double cy, double size)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.45, cy);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.35);
    cairo_line_to(cr, cx + size * 0.5, cy - size * 0.35);
    strokeWith(cr, 14, palette::kLine);
    cairo_move_to(cr, cx - size * 0.45, cy);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.35);
    cairo_line_to(cr, cx + size * 0.5, cy - size * 0.35);
    strokeWith(cr, 8, palette::kWhite);
}

void cross(cairo_t* cr, double cx, double cy, double size)
{
    // The wide pass comes first and the white one covers its middle. Both bars share one path per
    // pass, so the dark rim of one bar can't cut across the white of the other.
    for (double width : {14.0, 8.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - size / 2, cy - size / 2);
        cairo_line_to(cr, cx + size / 2, cy + size / 2);
        cairo_move_to(cr, cx + size / 2, cy - size / 2);
        cairo_line_to(cr, cx - size / 2, cy + size / 2);
        strokeWith(cr, width, width > 10 ? palette::kLine : palette::kWhite);
    }
}

// A waste bin: delete.
void bin(cairo_t* cr, double cx, double cy, double size)
{
    // The body narrows downwards: at size 56 it is 35.84 wide at the top and 28 at the bottom. The
    // lid is wider than both and is drawn after it.
    draw::part(cr, [&](cairo_t* c) {
        draw::roundedPolygon(c, {{cx - size * 0.32, cy - size * 0.28}, {cx + size * 0.32, cy - size * 0.28},
                                 {cx + size * 0.25, cy + size * 0.45}, {cx - size * 0.25, cy + size * 0.45}}, 5);
    }, palette::kWhite);
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, cx - size * 0.42, cy - size * 0.42, size * 0.84, size * 0.12, 4); }, palette::kWhite);
    // The three ribs lean inwards with the body's taper. At size 56 the outer two run from 7.28
    // off the centre at the top to 6.16 at the bottom.
    for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + i * size * 0.13, cy - size * 0.15);
        cairo_line_to(cr, cx + i * size * 0.11, cy + size * 0.35);
        strokeWith(cr, 3, palette::kLine);
    }
}

// A box with an arrow leaving it: share.
void shareMark(cairo_t* cr, double cx, double cy, double size)
{
    // One path holds three open strokes: the box, whose top is left open between -0.2 and 0.2 of
    // the size, the shaft rising through that gap, and the arrow's point. Stroking them together
    // puts the whole dark rim beneath the white.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.2, cy - size * 0.05);
    cairo_line_to(cr, cx - size * 0.38, cy - size * 0.05);
    cairo_line_to(cr, cx - size * 0.38, cy + size * 0.45);
    cairo_line_to(cr, cx + size * 0.38, cy + size * 0.45);
    cairo_line_to(cr, cx + size * 0.38, cy - size * 0.05);
    cairo_line_to(cr, cx + size * 0.2, cy - size * 0.05);
    cairo_move_to(cr, cx, cy + size * 0.2);
    cairo_line_to(cr, cx, cy - size * 0.45);
    cairo_move_to(cr, cx - size * 0.18, cy - size * 0.28);
    cairo_line_to(cr, cx, cy - size * 0.47);
    cairo_line_to(cr, cx + size * 0.18, cy - size * 0.28);
    strokeWith(cr, 12, palette::kLine);
    // The first stroke emptied the path, so the same points are laid out again for the white pass.
    // A changed point has to change in both lists, or the rim no longer follows the mark.
    cairo_move_to(cr, cx - size * 0.2, cy - size * 0.05);
    cairo_line_to(cr, cx - size * 0.38, cy - size * 0.05);
    cairo_line_to(cr, cx - size * 0.38, cy + size * 0.45);
    cairo_line_to(cr, cx + size * 0.38, cy + size * 0.45);
    cairo_line_to(cr, cx + size * 0.38, cy - size * 0.05);
    cairo_line_to(cr, cx + size * 0.2, cy - size * 0.05);
    cairo_move_to(cr, cx, cy + size * 0.2);
    cairo_line_to(cr, cx, cy - size * 0.45);
    cairo_move_to(cr, cx - size * 0.18, cy - size * 0.28);
    cairo_line_to(cr, cx, cy - size * 0.47);
    cairo_line_to(cr, cx + size * 0.18, cy - size * 0.28);
    strokeWith(cr, 6, palette::kWhite);
}

// A photo album: a book with a small picture on its cover.
void book(cairo_t* cr, double cx, double cy, double size, const Rgb& cover)
{
    // Cover, picture and paw are painted back to front. Positions scale with size, but the corner
    // radii 10 and 6 are fixed, so a smaller book looks rounder.
    pieces::panel(cr, cx - size * 0.4, cy - size * 0.5, size * 0.8, size, 10, cover, cover.darker(0.3));
    pieces::panel(cr, cx - size * 0.24, cy - size * 0.28, size * 0.48, size * 0.4, 6, palette::kSky.lighter(0.4), palette::kWhite);
    pieces::paw(cr, cx, cy - size * 0.08, size * 0.28, palette::kPink);
}

// Builds descriptions only; nothing is painted until a job calls the stored painter. Each painter
// uses literal coordinates that belong to the width and height given beside it, so resizing a
// piece means changing both.
std::vector<Piece> pieceList()
{
    std::vector<Piece> list;
    // The path is relative to the output directory and must be unique, since AssetSink refuses a
    // name it has already seen and fails the run.
    auto add = [&list](std::string path, int w, int h, Painter paint) { list.push_back({std::move(path), w, h, std::move(paint)}); };

    // The album board: a soft wooden board holding the six cells.
    add("album/board.png", 600, 860, [](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 588, 848, 40, palette::kCream, palette::kWood);
        for (int i = 0; i < 40; ++i) {
            // Each paw has its own generator, seeded from its index alone (5, 18, 31 and so on up
            // to 512), so raising the count leaves the seeds of the earlier paws as they were.
            draw::Rng rng(static_cast<unsigned>(i) * 13 + 5);
            draw::setColor(cr, palette::kPink.withAlpha(0.12));
            pieces::paw(cr, rng.range(40, 560), rng.range(40, 820), 26, palette::kBlush.withAlpha(0.25));
        }
    });
    add("album/photo_frame.png", 176, 200, [](cairo_t* cr) {
        // The inner window leaves 10 units of paper at the top and sides but 52 below it (144 to
        // 196), like an instant photo.
        pieces::panel(cr, 4, 4, 168, 192, 16, palette::kWhite, palette::kWoodDeep);
        pieces::panel(cr, 14, 14, 148, 130, 8, palette::kSky.lighter(0.6), palette::kSilver);
    });
    // Only strokes, no fill, so the middle stays unpainted. The picture is 20 larger each way than
    // the photo frame, which leaves 10 around it when centred. The orange line covers 1 to 11 from
    // the edge and the yellow one 10.5 to 13.5, so no gap shows between them.
    add("album/highlight.png", 196, 220, [](cairo_t* cr) {
        cairo_new_path(cr);
        draw::roundedRect(cr, 6, 6, 184, 208, 22);
        strokeWith(cr, 10, palette::kOrange);
        cairo_new_path(cr);
        draw::roundedRect(cr, 12, 12, 172, 196, 18);
        strokeWith(cr, 3, palette::kYellow);
    });
    add("album/banner.png", 520, 110, [](cairo_t* cr) {
        pieces::ribbon(cr, 10, 14, 500, 82, palette::kCoral);
        book(cr, 70, 55, 64, palette::kSkyDeep);
        book(cr, 450, 55, 64, palette::kLeaf);
    });
    add("album/best_mark.png", 150, 40, [](cairo_t* cr) {
        // Radius 18 is half the height of 36, which makes a pill. The star sits in its left end
        // and the rest stays free.
        pieces::panel(cr, 2, 2, 146, 36, 18, palette::kGold, palette::kGoldDeep);
        draw::setColor(cr, palette::kWhite);
        draw::star(cr, 20, 20, 13, 6, 5, 0, 1);
        cairo_fill(cr);
    });
    // Each round adds one album arrow and one help arrow. The painters capture right by value
    // because they run after the loop variable is gone.
    for (bool right : {true, false}) {
        add(right ? "album/button_next.png" : "album/button_previous.png", 96, 96, [right](cairo_t* cr) {
            roundFace(cr, 96, 96, palette::kSkyDeep);
            // A triangle's weight lies towards its flat back, here about 5 units behind cx at size
            // 44. Moving it 3 towards the tip makes it look centred on the round face.
            arrowHead(cr, 48 + (right ? 3 : -3), 48, 44, right, palette::kWhite);
        });
        add(right ? "help/button_next.png" : "help/button_previous.png", 110, 110, [right](cairo_t* cr) {
            roundFace(cr, 110, 110, palette::kOrange);
            arrowHead(cr, 55 + (right ? 4 : -4), 55, 52, right, palette::kWhite);
        });
    }
    add("album/button_delete.png", 150, 90, [](cairo_t* cr) {
        roundFace(cr, 150, 90, palette::kCoral);
        bin(cr, 75, 45, 56);
    });
    add("album/button_share.png", 150, 90, [](cairo_t* cr) {
        roundFace(cr, 150, 90, palette::kTeal);
        shareMark(cr, 75, 45, 56);
    });
    add("common/button_close_round.png", 96, 96, [](cairo_t* cr) {
        roundFace(cr, 96, 96, palette::kWoodDeep);
        cross(cr, 48, 48, 36);
    });
    add("common/button_yes.png", 200, 96, [](cairo_t* cr) {
        roundFace(cr, 200, 96, palette::kLeaf);
        check(cr, 100, 48, 48);
    });
    add("common/button_no.png", 200, 96, [](cairo_t* cr) {
        roundFace(cr, 200, 96, palette::kSilverDeep);
        cross(cr, 100, 48, 38);
    });
    add("common/button_share.png", 200, 96, [](cairo_t* cr) {
        roundFace(cr, 200, 96, palette::kTeal);
        shareMark(cr, 100, 48, 56);
    });
    // The photo popup: a paper frame with a camera at its top.
    add("photo/popup_frame.png", 560, 760, [](cairo_t* cr) {
        // The paper starts at y 40 instead of 6 to leave a band above it for the camera, which is
        // painted last and so lies over the paper's edge.
        pieces::panel(cr, 6, 40, 548, 714, 40, palette::kPaper, palette::kWood);
        pieces::panel(cr, 40, 190, 480, 460, 16, palette::kWhite, palette::kSilver);
        pieces::camera(cr, 280, 50, 76);
    });
    // The menu's way into the album.
    add("menu/item_album.png", 220, 110, [](cairo_t* cr) {
        roundFace(cr, 220, 110, palette::kCoral.lighter(0.15));
        book(cr, 110, 55, 70, palette::kSkyDeep);
    });
    // The help book choice.
    add("help/selection_panel.png", 520, 560, [](cairo_t* cr) {
        pieces::panel(cr, 6, 6, 508, 548, 40, palette::kCream, palette::kSkyDeep);
        pieces::paw(cr, 260, 70, 60, palette::kPink);
    });
    add("help/button_field.png", 420, 130, [](cairo_t* cr) {
        // The symbol keeps to the left end, around x 70 of 420, leaving the rest of the face for a
        // label. The water goes down before the bobber so that the bobber floats on top.
        roundFace(cr, 420, 130, palette::kLeaf.lighter(0.2));
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 70, 70, 44, 26); }, palette::kWater);
        pieces::bobber(cr, 70, 36, 30, false);
    });
    add("help/button_house.png", 420, 130, [](cairo_t* cr) {
        roundFace(cr, 420, 130, palette::kPink.lighter(0.2));
        draw::part(cr, [](cairo_t* c) {
            // The roof runs from 30 to 110 and the walls from 40 to 100, so the eaves stand out 10
            // on each side.
            draw::roundedPolygon(c, {{30, 66}, {70, 28}, {110, 66}, {100, 66}, {100, 104}, {40, 104}, {40, 66}}, 6);
        }, palette::kCoral);
    });
    return list;
}

} // namespace

void addAlbumJobs(Context& context, JobList& jobs)
{
    addPictureJobs(context, jobs, pieceList(), "pictures", 1000);
}

} // namespace assetgen
