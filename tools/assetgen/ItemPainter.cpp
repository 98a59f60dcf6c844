// The shop's goods: foods for the lords, the big bag of silver fish, house furniture and toys.
// "items/<file>.png" and the highlighted "items/highlight/<file>.png" (the same goods on a glow,
// shown for the selected one).
#include "ItemPainter.h"

#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The side of an item picture. The shapes in paintItem use fixed coordinates for a 160 square with
// its centre at 80, so changing this value alone moves the edges but does not scale the drawings.
constexpr int kSize = 160;

// Strokes the path built so far and clears it, so a second stroke needs the path built again.
// Colour, width and round caps stay set on the context afterwards.
void stroke(cairo_t* cr, double width, const Rgb& color = palette::kLine)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Reaches down to y 140 and is meant to be painted before the food, which then stands on it. The
// tinted inner oval sits 4 higher than the plate's own centre.
void plate(cairo_t* cr, const Rgb& color = palette::kWhite)
{
    draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 80, 116, 64, 24); }, color, [](cairo_t* c) {
        draw::setColor(c, palette::kSky.withAlpha(0.5));
        draw::ellipse(c, 80, 112, 46, 14);
        cairo_fill(c);
    }, 0.5);
}

} // namespace

// Paints over whatever the context already holds and clears nothing, which lets addItemJobs put a
// glow underneath. No randomness is involved: the same id takes the same steps, so the plain and
// highlighted pictures line up. Within a case, later parts cover earlier ones, so the order of
// calls is the order of depth.
void paintItem(cairo_t* cr, int id)
{
    switch (id) {
    case 1: // dried sardines
        // The fish step down to the right, at (50, 60), (80, 86) and (110, 112), while the last
        // argument goes from -20 over 0 to 20.
        for (int i = 0; i < 3; ++i)
            pieces::moneyFish(cr, 50 + i * 30, 60 + i * 26, 70, false, -20 + i * 20);
        break;
    case 2: // bonito flakes in a bowl
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 24, 80);
            cairo_curve_to(c, 30, 140, 130, 140, 136, 80);
            cairo_close_path(c);
        }, palette::kBlue);
        // Painted after the bowl, so the lowest flakes, reaching y 83, hang over the rim at y 80.
        // The remainder by 3 repeats the heights 74, 66 and 58.
        for (int i = 0; i < 7; ++i)
            draw::part(cr, [i](cairo_t* c) { draw::ellipse(c, 40 + i * 13, 74 - (i % 3) * 8, 14, 9); }, Rgb::hex(0xf0b49a), {}, 0.4, 2.5);
        break;
    case 3: // rice with bonito, the cat's dinner
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 80, 70, 52, 30); }, palette::kWhite, [](cairo_t* c) {
            draw::setColor(c, Rgb::hex(0xf0b49a));
            for (int i = 0; i < 5; ++i) {
                draw::ellipse(c, 56 + i * 12, 60 + (i % 2) * 8, 8, 5);
                cairo_fill(c);
            }
        });
        // The bowl follows the rice and hides its lower part: the rice reaches y 100, the rim is
        // at y 74.
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 22, 74);
            cairo_curve_to(c, 30, 140, 130, 140, 138, 74);
            cairo_close_path(c);
        }, palette::kRed);
        pieces::paw(cr, 80, 104, 26, palette::kWhite);
        break;
    case 4: // chikuwa
        draw::part(cr, [](cairo_t* c) {
            // cairo_restore undoes the turn but not the path, which is not part of the saved
            // state. The tube therefore stays tilted while later drawing uses the normal axes.
            cairo_save(c);
            cairo_translate(c, 80, 84);
            cairo_rotate(c, -0.5);
            draw::roundedRect(c, -60, -20, 120, 40, 20);
            cairo_restore(c);
        }, Rgb::hex(0xf6e3b0), [](cairo_t* c) {
            // Repeats the tube's move and turn, because those were undone after its outline was
            // built. Keep the two sets equal or the browned band slips off the tube.
            cairo_save(c);
            cairo_translate(c, 80, 84);
            cairo_rotate(c, -0.5);
            draw::setColor(c, Rgb::hex(0xc98f44));
            draw::roundedRect(c, -44, -20, 88, 40, 16);
            cairo_fill(c);
            cairo_restore(c);
        });
        // The open end. The middle of the tube's right end, 60 along its axis, falls at about
        // (133, 55) after the turn, so this oval sits just inside it. It must move if the angle
        // changes.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 130, 56, 9, 12); }, Rgb::hex(0xfffaf0), {}, 0.2, 3.0);
        break;
    case 5: // jerky sticks
        // The sticks turn about their own middles by -0.3, 0 and 0.3 radians, so they fan out
        // upwards: the tops stand near x 41, 80 and 119, the bottoms near 71, 80 and 89.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [i](cairo_t* c) {
                cairo_save(c);
                cairo_translate(c, 56 + i * 24, 84);
                cairo_rotate(c, -0.3 + i * 0.3);
                draw::roundedRect(c, -10, -50, 20, 100, 8);
                cairo_restore(c);
            }, Rgb::hex(0xc97a4a));
        break;
    case 6: // milk pudding
        plate(cr);
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 48, 110);
            cairo_line_to(c, 58, 50);
            cairo_curve_to(c, 70, 40, 90, 40, 102, 50);
            cairo_line_to(c, 112, 110);
            cairo_close_path(c);
        }, palette::kCream);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 80, 104, 18, 8); }, palette::kPink, {}, 0.3, 2.5);
        break;
    case 7: // tuna sashimi
        plate(cr, palette::kNavy.lighter(0.6));
        // Slices are 30 wide at steps of 34, which leaves gaps of 4, and the middle one lies 6
        // lower. The pale stripe repeats the same offsets to stay 14 below the top of its slice.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [i](cairo_t* c) { draw::roundedRect(c, 32 + i * 34, 64 + (i % 2) * 6, 30, 46, 8); }, Rgb::hex(0xf0606a), [i](cairo_t* c) {
                draw::setColor(c, palette::kWhite.withAlpha(0.5));
                cairo_rectangle(c, 32 + i * 34, 78 + (i % 2) * 6, 30, 3);
                cairo_fill(c);
            });
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 130, 108, 12, 8); }, palette::kLeaf, {}, 0.3, 2.5);
        break;
    case 8: // butter-grilled scallop
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 80, 130);
            cairo_curve_to(c, 10, 100, 20, 30, 80, 26);
            cairo_curve_to(c, 140, 30, 150, 100, 80, 130);
            cairo_close_path(c);
        }, Rgb::hex(0xffc9a8));
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 80, 84, 30, 24); }, palette::kCream, {}, 0.5, 3.0);
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 70, 64, 24, 16, 4); }, palette::kYellow, {}, 0.3, 2.5);
        break;
    case 9: // taiyaki
        // Body and tail are built in one path so that they form a single shape. The tail starts at
        // x 106, inside the body, which ends at x 120.
        draw::part(cr, [](cairo_t* c) {
            draw::ellipse(c, 70, 80, 50, 34);
            draw::roundedPolygon(c, {{106, 80}, {146, 46}, {140, 80}, {146, 114}}, 10);
        }, Rgb::hex(0xd99a5a), [](cairo_t* c) {
            draw::setColor(c, Rgb::hex(0xb87a3a));
            for (int i = 0; i < 4; ++i) {
                // Without a fresh path cairo_arc would add a line from any current point to the
                // start of the scale. From 0 to pi the arc is the lower half of the circle, as y
                // grows downwards.
                cairo_new_path(c);
                cairo_arc(c, 60 + i * 14, 84, 8, 0, kPi);
                cairo_set_line_width(c, 3);
                cairo_stroke(c);
            }
        });
        draw::setColor(cr, palette::kInk);
        draw::ellipse(cr, 36, 72, 5, 5);
        cairo_fill(cr);
        break;
    case 10: // eel on rice, in a lacquer box
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 18, 60, 124, 70, 12); }, Rgb::hex(0x2b2b3a), [](cairo_t* c) {
            draw::setColor(c, palette::kRed);
            cairo_rectangle(c, 18, 60, 124, 12);
            cairo_fill(c);
        });
        // The eel comes after the box and rises 16 above its top edge, from y 44 against 60. The
        // grill marks use the same y and height as the fillet.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 28, 44, 104, 34, 10); }, Rgb::hex(0xb8652a), [](cairo_t* c) {
            draw::setColor(c, Rgb::hex(0x8a4a1a));
            for (int i = 0; i < 4; ++i) {
                cairo_rectangle(c, 40 + i * 24, 44, 4, 34);
                cairo_fill(c);
            }
        });
        draw::setColor(cr, palette::kGold);
        draw::sparkle(cr, 130, 34, 12);
        cairo_fill(cr);
        break;
    case 11: // a big bag of silver fish
        draw::part(cr, [](cairo_t* c) {
            cairo_move_to(c, 50, 40);
            cairo_curve_to(c, 0, 80, 20, 146, 80, 146);
            cairo_curve_to(c, 140, 146, 160, 80, 110, 40);
            cairo_close_path(c);
        }, palette::kSand);
        // The tie covers the bag's flat top edge: both run from x 50 to 110, and the edge at y 40
        // lies within the tie's y 26 to 46.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 50, 26, 60, 20, 8); }, palette::kRed, {}, 0.5, 3.0);
        pieces::moneyFish(cr, 80, 100, 70, false, -10);
        break;
    case 12: // kotatsu
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 14, 66, 132, 66, 18); }, palette::kCoral, [](cairo_t* c) {
            draw::setColor(c, palette::kWhite.withAlpha(0.4));
            for (int i = 0; i < 5; ++i) {
                draw::ellipse(c, 30 + i * 26, 100, 6, 6);
                cairo_fill(c);
            }
        });
        // The table top overlaps the quilt by 4, from y 66 to 70, and the orange ends at y 53,
        // just above the board.
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 20, 54, 120, 16, 6); }, palette::kWood, {}, 0.6, 3.0);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 100, 42, 12, 11); }, palette::kOrange, {}, 0.8, 2.5);
        break;
    case 13: // cat tower
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 70, 20, 18, 120, 6); }, palette::kSand);
        // Shelves narrow downwards but stay centred on x 80: x 30 to 130, 42 to 118 and 54 to 106,
        // at y 30, 74 and 118. They are painted after the post and so cross in front of it.
        for (int i = 0; i < 3; ++i)
            draw::part(cr, [i](cairo_t* c) { draw::roundedRect(c, 30 + i * 12, 30 + i * 44, 100 - i * 24, 16, 7); }, palette::kWoodDeep, {}, 0.6, 3.0);
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 30, 136, 100, 14, 6); }, palette::kWoodDeep, {}, 0.6, 3.0);
        break;
    case 14: // underwater garden set: a bowl with weed and shells
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 80, 88, 62, 56); }, palette::kSky.withAlpha(0.8), [](cairo_t* c) {
            draw::setColor(c, palette::kSand);
            // The sand is as wide as the picture while the bowl spans x 18 to 142, so this relies
            // on draw::part keeping the detail inside the bowl. Weed and shell follow the sand, as
            // both reach a little below its top at y 120.
            cairo_rectangle(c, 0, 120, 160, 40);
            cairo_fill(c);
            draw::setColor(c, palette::kLeafDeep);
            draw::ellipse(c, 60, 100, 8, 26);
            cairo_fill(c);
            draw::setColor(c, palette::kCoral);
            draw::ellipse(c, 100, 112, 14, 12);
            cairo_fill(c);
        });
        break;
    case 15: { // cat teaser
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 146);
        cairo_curve_to(cr, 60, 100, 80, 70, 110, 50);
        stroke(cr, 6, palette::kLine);
        // The first stroke cleared the path, so the same curve is built again. The 3 wide green
        // over the 6 wide line colour leaves a border of 1.5 on either side; both curves must stay
        // identical.
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 146);
        cairo_curve_to(cr, 60, 100, 80, 70, 110, 50);
        stroke(cr, 3, palette::kLeafDeep);
        // The head is painted last and covers the stem's end at (110, 50).
        draw::part(cr, [](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, 116, 40);
            cairo_rotate(c, 0.8);
            draw::ellipse(c, 0, 0, 16, 34);
            cairo_restore(c);
        }, Rgb::hex(0xd9e6a0), [](cairo_t* c) {
            draw::setColor(c, Rgb::hex(0xb9c670));
            for (int i = 0; i < 6; ++i) {
                draw::ellipse(c, 104 + i * 5, 28 + i * 5, 3, 3);
                cairo_fill(c);
            }
        });
        break;
    }
    case 16: // fluffy cushion
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 16, 60, 128, 70, 34); }, palette::kLilac, [](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, 80, 66);
            cairo_line_to(c, 80, 124);
            draw::setColor(c, palette::kPurple);
            cairo_set_line_width(c, 3);
            cairo_stroke(c);
        });
        // Sits over the middle of the seam, which runs from y 66 to 124.
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 80, 94, 9, 9); }, palette::kPurple, {}, 0.4, 2.5);
        break;
    // An id without a case of its own gets a wrapped parcel, so a newly added item still has a
    // picture.
    default:
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 30, 40, 100, 90, 16); }, palette::kGold);
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 74, 40, 12, 90, 3); }, palette::kRed, {}, 0.3, 3.0);
        break;
    }
}

// Queues one job per item that has a file name. The record is read here, and the job captures
// copies of the file name, id, label and position, so it does not need the record later. It does
// keep a plain pointer to the sink, which must outlive the jobs.
void addItemJobs(Context& context, JobList& jobs)
{
    const engine::VariantList& items = context.data.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const engine::VariantMap& record = items[i].asMap();
        const std::string file = recordText(record, "filename");
        const int id = recordInt(record, "id");
        if (file.empty())
            continue;
        const std::string name = recordText(record, "name");
        AssetSink* sink = &context.sink;
        // The position in the full item list, not a count of queued jobs. Skipped items leave
        // gaps, and the value does not depend on when a job runs.
        const int order = static_cast<int>(i);
        jobs.push_back([=]() {
            Canvas canvas(kSize, kSize);
            paintItem(canvas.cr(), id);
            Bitmap image = canvas.toBitmap();
            sink->writeImage("items/" + file + ".png", image);
            Canvas lit(kSize, kSize);
            cairo_t* cr = lit.cr();
            // Glow and frame go first so that the goods lie on top. The frame's 6 wide line is
            // centred 4 from the edge and covers 1 to 7, so it is not cut off.
            draw::glow(cr, 80, 80, 80, palette::kYellow.withAlpha(0.85));
            draw::setColor(cr, palette::kOrange);
            cairo_set_line_width(cr, 6);
            draw::roundedRect(cr, 4, 4, kSize - 8, kSize - 8, 24);
            cairo_stroke(cr);
            paintItem(cr, id);
            sink->writeImage("items/highlight/" + file + ".png", lit.toBitmap());
            ContactEntry entry;
            entry.section = "items";
            entry.order = order;
            entry.label = name;
            entry.sublabel = "items/" + file + ".png";
            // The plain picture, without glow, goes to the contact sheet. It is moved here, so the
            // write to "items/" has to come earlier.
            entry.image = std::move(image);
            sink->addContact(std::move(entry));
        });
    }
}

} // namespace assetgen
