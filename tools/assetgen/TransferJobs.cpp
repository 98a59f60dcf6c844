// The data transfer's popups: their frames and title ribbon, the transfer menu's three wide
// buttons (instructions, save to the server, take over from the server), the restore form's
// text fields and the picture over the instructions page. Symbols only: every word on these
// screens comes from the game's localisation.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

namespace {

using Piece = PictureJob;

void strokeWith(cairo_t* cr, double width, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The wooden rim and paper face every popup of the field wears.
void transferFrame(cairo_t* cr, double w, double h)
{
    pieces::panel(cr, 6, 6, w - 12, h - 12, 36, palette::kWood, palette::kWoodDeep);
    pieces::panel(cr, 22, 22, w - 44, h - 44, 26, palette::kPaper, palette::kSand.darker(0.1));
}

// An arrow along a vertical shaft, pointing up or down, white with the outline colour around it.
void verticalArrow(cairo_t* cr, double cx, double top, double bottom, bool up)
{
    const double tip = up ? top : bottom;
    const double tail = up ? bottom : top;
    const double d = up ? 1.0 : -1.0;
    for (const auto& [width, color] : {std::pair{16.0, palette::kLine}, std::pair{9.0, palette::kWhite}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, tail);
        cairo_line_to(cr, cx, tip + d * 4);
        cairo_move_to(cr, cx - 14, tip + d * 16);
        cairo_line_to(cr, cx, tip);
        cairo_line_to(cr, cx + 14, tip + d * 16);
        strokeWith(cr, width, color);
    }
}

// A cloud with an arrow going into it (up) or coming out of it (down).
void cloudArrow(cairo_t* cr, double cx, double cy, bool up)
{
    pieces::cloud(cr, cx, cy - 8, 78, 50, palette::kWhite);
    verticalArrow(cr, cx, cy - 12, cy + 34, up);
}

// An open book with a question mark: how a transfer works.
void instructions(cairo_t* cr, double cx, double cy)
{
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - 36, cy - 26, 36, 52, 6); }, palette::kWhite);
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx, cy - 26, 36, 52, 6); }, palette::kWhite);
    draw::setColor(cr, palette::kSkyDeep);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, cx + 18, cy - 8, 8, 3.4, 7.0);
    cairo_line_to(cr, cx + 18, cy + 6);
    cairo_stroke(cr);
    draw::ellipse(cr, cx + 18, cy + 16, 3.5, 3.5);
    cairo_fill(cr);
    for (int row = 0; row < 3; ++row) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 28, cy - 12 + row * 12);
        cairo_line_to(cr, cx - 8, cy - 12 + row * 12);
        strokeWith(cr, 3, palette::kSilverDeep);
    }
}

// A wide button face: the icon in a round badge on the left, room for two lines of text on the
// right.
void wideButton(cairo_t* cr, double w, double h, const Rgb& face, const std::function<void(cairo_t*)>& icon)
{
    pieces::panel(cr, 4, 4, w - 8, h - 8, 30, face, face.darker(0.25));
    draw::setColor(cr, palette::kWhite.withAlpha(0.3));
    draw::roundedRect(cr, 20, 12, w - 40, h * 0.28, 14);
    cairo_fill(cr);
    draw::part(cr, [h](cairo_t* c) { draw::ellipse(c, 70, h / 2, 50, 50); }, face.darker(0.15));
    cairo_save(cr);
    icon(cr);
    cairo_restore(cr);
}

// A phone with a cat-face screen.
void phone(cairo_t* cr, double cx, double cy, const Rgb& screen)
{
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - 28, cy - 46, 56, 92, 12); }, palette::kSilverDeep);
    draw::part(cr, [=](cairo_t* c) { draw::roundedRect(c, cx - 20, cy - 34, 40, 64, 6); }, screen);
    pieces::paw(cr, cx, cy - 2, 28, palette::kWhite);
}

std::vector<Piece> pieceList()
{
    std::vector<Piece> list;
    auto add = [&list](std::string path, int w, int h, std::function<void(cairo_t*)> paint) {
        list.push_back(Piece{std::move(path), w, h, std::move(paint)});
    };
    add("setting/transfer_frame.png", 600, 820, [](cairo_t* cr) { transferFrame(cr, 600, 820); });
    add("setting/transfer_notice_frame.png", 620, 1060, [](cairo_t* cr) { transferFrame(cr, 620, 1060); });
    add("setting/transfer_ribbon.png", 470, 96, [](cairo_t* cr) { pieces::ribbon(cr, 6, 8, 458, 80, palette::kCoral); });
    add("setting/button_transfer_detail.png", 480, 130, [](cairo_t* cr) {
        wideButton(cr, 480, 130, palette::kSkyDeep, [](cairo_t* c) { instructions(c, 70, 65); });
    });
    add("setting/button_transfer_upload.png", 480, 130, [](cairo_t* cr) {
        wideButton(cr, 480, 130, palette::kOrange, [](cairo_t* c) { cloudArrow(c, 70, 65, true); });
    });
    add("setting/button_transfer_download.png", 480, 130, [](cairo_t* cr) {
        wideButton(cr, 480, 130, palette::kLeaf, [](cairo_t* c) { cloudArrow(c, 70, 65, false); });
    });
    add("setting/textfield_bg.png", 460, 80, [](cairo_t* cr) {
        pieces::panel(cr, 4, 4, 452, 72, 18, palette::kWhite, palette::kWood);
    });
    // Over the instructions page: one phone handing its cat over to another.
    add("setting/transfer_title.png", 360, 120, [](cairo_t* cr) {
        phone(cr, 70, 60, palette::kSkyDeep);
        phone(cr, 290, 60, palette::kLeaf);
        for (const auto& [width, color] : {std::pair{16.0, palette::kLine}, std::pair{9.0, palette::kYellow}}) {
            cairo_new_path(cr);
            cairo_move_to(cr, 125, 60);
            cairo_line_to(cr, 230, 60);
            cairo_move_to(cr, 212, 44);
            cairo_line_to(cr, 232, 60);
            cairo_line_to(cr, 212, 76);
            strokeWith(cr, width, color);
        }
    });
    return list;
}

} // namespace

void addTransferJobs(Context& context, JobList& jobs)
{
    addPictureJobs(context, jobs, pieceList(), "pictures", 1400);
}

} // namespace assetgen
