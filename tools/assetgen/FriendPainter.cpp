/*
 * Draws friends as vector art with cairo and queues the jobs that turn data records into images.
 * addFriendJobs makes a job for each usable record; the job has FriendPainter::paint draw on a
 * square canvas, then hands the bitmap to the sink. paint picks the drawing by id: fish-shaped
 * friends fill in a FishDesign and go through fish, others have a function with fixed coordinates,
 * built from the helpers for eyes, cheeks and mouths. Pictures are layered back to front, so call
 * order decides what hides what, and the cairo context carries path, colour and line settings
 * between calls.
 */
#include "FriendPainter.h"

#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
using draw::Point;

void fillPath(cairo_t* cr, const Rgb& color)
{
    draw::setColor(cr, color);
    cairo_fill(cr);
}

// Strokes the current path and clears it, so a line needed twice has to be built twice. Width,
// cap, join and colour stay set on the context afterwards.
void strokeLine(cairo_t* cr, double width = palette::kLineWidth, const Rgb& color = palette::kLine)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Three fills scaled from r: a dark oval slightly narrower than tall, a large highlight up and to
// the left, and a small one down and to the right.
void eye(cairo_t* cr, double x, double y, double r)
{
    draw::setColor(cr, palette::kInk);
    draw::ellipse(cr, x, y, r * 0.86, r);
    cairo_fill(cr);
    draw::setColor(cr, palette::kWhite);
    draw::ellipse(cr, x - r * 0.28, y - r * 0.35, r * 0.34, r * 0.34);
    cairo_fill(cr);
    draw::ellipse(cr, x + r * 0.3, y + r * 0.35, r * 0.15, r * 0.15);
    cairo_fill(cr);
}

// cairo's y axis points down, so the arc from 0.2 pi to 0.8 pi passes through the bottom of the
// circle and gives a sagging lid. The centre is raised by 0.3 r, which puts the lowest point 0.7 r
// below y: 7.7 for r = 11.
void closedEye(cairo_t* cr, double x, double y, double r)
{
    // cairo_arc adds a line from the current point, if there is one, to the start of the arc, so
    // old path data has to go first.
    cairo_new_path(cr);
    cairo_arc(cr, x, y - r * 0.3, r, 0.2 * kPi, 0.8 * kPi);
    strokeLine(cr, palette::kDetailWidth + 0.5);
}

void blush(cairo_t* cr, double x, double y, double r)
{
    draw::setColor(cr, palette::kBlush);
    draw::ellipse(cr, x, y, r, r * 0.62);
    cairo_fill(cr);
}

void smile(cairo_t* cr, double x, double y, double w)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - w, y);
    cairo_curve_to(cr, x - w * 0.5, y + w * 0.7, x + w * 0.5, y + w * 0.7, x + w, y);
    strokeLine(cr, palette::kDetailWidth);
}

// Two mirrored curves meet at (x, y) in an upward point between two round lobes; the outer ends
// sit 0.2 w higher.
void omega(cairo_t* cr, double x, double y, double w)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - w, y - w * 0.2);
    cairo_curve_to(cr, x - w, y + w * 0.6, x, y + w * 0.6, x, y);
    cairo_curve_to(cr, x, y + w * 0.6, x + w, y + w * 0.6, x + w, y - w * 0.2);
    strokeLine(cr, palette::kDetailWidth);
}

// A face: two eyes, cheeks and a mouth, `gap` between the eye centres.
void face(cairo_t* cr, double x, double y, double gap, double eyeR, bool sleepy = false)
{
    // Cheeks and mouth are placed by multiples of eyeR, so they scale with the eyes. For the
    // otter, x = 160, gap = 54 and eyeR = 12 put the eyes at 133 and 187 and the cheeks at 125.8
    // and 194.2.
    if (sleepy) {
        closedEye(cr, x - gap / 2, y, eyeR);
        closedEye(cr, x + gap / 2, y, eyeR);
    } else {
        eye(cr, x - gap / 2, y, eyeR);
        eye(cr, x + gap / 2, y, eyeR);
    }
    blush(cr, x - gap / 2 - eyeR * 0.6, y + eyeR * 1.6, eyeR * 0.9);
    blush(cr, x + gap / 2 + eyeR * 0.6, y + eyeR * 1.6, eyeR * 0.9);
    smile(cr, x, y + eyeR * 1.3, eyeR * 0.6);
}

// Marks rarity: nothing below 4, two gold sparkles at 4, four in another colour from 5 up. Even
// positions get size 15 and odd ones 11.
void sparkles(cairo_t* cr, int rare)
{
    if (rare < 4)
        return;
    const Rgb color = rare >= 5 ? palette::kRare5 : palette::kGold;
    const Point at[] = {{40, 60}, {282, 80}, {270, 230}, {30, 200}};
    for (int i = 0; i < (rare >= 5 ? 4 : 2); ++i) {
        draw::sparkle(cr, at[i].x, at[i].y, i % 2 ? 11 : 15);
        fillPath(cr, color);
    }
}

// Fish, seen from the side and facing left.
struct FishDesign {
    Rgb body;
    Rgb belly;
    Rgb fin;
    double length = 1.0; // body rx factor
    double height = 1.0; // body ry factor
    // The order matters: paint's default case casts id % 4 to this enum, which reaches None,
    // Spots, Patches and Stripes (0 to 3). A value inserted among these changes how ids without a
    // case look.
    enum Pattern { None, Spots, Patches, Stripes, Parr, Bands } pattern = None;
    // Colour for Spots, Patches, Parr and Bands; None and Stripes don't read it.
    Rgb mark;
    bool barbels = false;
    bool crest = false;
    bool sleepy = false;
    bool spout = false;
    bool whiteEyePatch = false;
};

// Parts are placed relative to the body centre and the radii rx and ry, so length and height
// stretch the fish without moving it. Tail and dorsal fin are painted before the body, which
// covers their roots, while the pectoral fin and face go on top. The seed only affects Spots and
// Patches.
void fish(cairo_t* cr, const FishDesign& d, unsigned seed)
{
    const double cx = 158, cy = 178;
    const double rx = 112 * d.length, ry = 66 * d.height;
    draw::groundShadow(cr, cx, 306, rx * 0.9, 10);
    // Tail fin.
    const double tx = cx + rx * 0.86;
    // The first corner lies under the body and the third is the notch of the fork. At length 1, tx
    // is 158 + 96.32 = 254.32. The callbacks here and below capture locals by reference, so
    // draw::part has to run them before it returns.
    draw::part(cr, [&](cairo_t* c) {
        draw::roundedPolygon(c, {{tx - 10, cy}, {tx + 58, cy - 58 * d.height}, {tx + 44, cy}, {tx + 58, cy + 58 * d.height}}, 14);
    }, d.fin);
    // Dorsal fin.
    if (!d.crest) {
        draw::part(cr, [&](cairo_t* c) {
            draw::roundedPolygon(c, {{cx - rx * 0.35, cy - ry * 0.8}, {cx + rx * 0.05, cy - ry - 40}, {cx + rx * 0.45, cy - ry * 0.75}}, 12);
        }, d.fin);
    } else {
        for (int i = 0; i < 6; ++i) {
            // The row runs from 0.6 rx in front of the centre to 0.7 rx behind it. The first plume
            // is the tall one: its centre is 32 above the body's top with a half-height of 34,
            // against 14 and 18 for the rest.
            const double x = cx - rx * 0.6 + i * rx * 0.26;
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, cy - ry - 6 - (i == 0 ? 26 : 8), 10, i == 0 ? 34 : 18); }, palette::kRed);
        }
    }
    // Body with belly and pattern inside its clip.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx, cy, rx, ry); }, d.body, [&](cairo_t* c) {
        // The belly reaches 1.3 ry below the centre and is wider than the body, so the clip is
        // what gives it the body's outline.
        draw::setColor(c, d.belly);
        draw::ellipse(c, cx - rx * 0.1, cy + ry * 0.75, rx * 1.1, ry * 0.55);
        cairo_fill(c);
        // Made anew from the seed on each call, so the marks do not depend on which fish were
        // drawn before.
        draw::Rng rng(seed);
        switch (d.pattern) {
        case FishDesign::Spots:
            // Positions come from a rectangle, so some spots can land outside the oval, where the
            // clip cuts them off.
            for (int i = 0; i < 22; ++i) {
                draw::setColor(c, d.mark);
                draw::ellipse(c, cx + rng.range(-rx, rx), cy + rng.range(-ry, ry * 0.4), 6 + rng.range(0, 4), 6 + rng.range(0, 4));
                cairo_fill(c);
            }
            break;
        case FishDesign::Patches:
            for (int i = 0; i < 4; ++i) {
                draw::setColor(c, d.mark);
                draw::ellipse(c, cx + rng.range(-rx * 0.6, rx * 0.8), cy + rng.range(-ry, 0), 24 + rng.range(0, 16), 18 + rng.range(0, 12));
                cairo_fill(c);
            }
            break;
        case FishDesign::Stripes:
            for (int i = 0; i < 3; ++i) {
                // Centres are at -0.45, 0.10 and 0.65 rx. For the clownfish rx is 112 * 0.8 =
                // 89.6, which gives x of 117.68, 166.96 and 216.24.
                const double x = cx - rx * 0.45 + i * rx * 0.55;
                draw::setColor(c, palette::kWhite);
                // The rectangle sticks out 4 above and below the body, so its short edges lie
                // outside the clip.
                cairo_rectangle(c, x - 12, cy - ry - 4, 24, ry * 2 + 8);
                // Keeps the path after filling so that strokeLine can outline the same rectangle.
                cairo_fill_preserve(c);
                strokeLine(c, palette::kDetailWidth);
            }
            break;
        case FishDesign::Parr:
            for (int i = 0; i < 6; ++i) {
                draw::setColor(c, d.mark);
                draw::ellipse(c, cx - rx * 0.6 + i * rx * 0.27, cy, 10, 20);
                cairo_fill(c);
            }
            break;
        case FishDesign::Bands:
            for (int i = 0; i < 5; ++i) {
                draw::setColor(c, d.mark);
                draw::ellipse(c, cx - rx * 0.5 + i * rx * 0.28, cy - ry * 0.2, 6, ry * 0.9);
                cairo_fill(c);
            }
            break;
        case FishDesign::None:
            break;
        }
        // Painted after the pattern and before the eye, which lands partly on it. For the orca, rx
        // 123.2 and ry 66 put the patch centre at (90.2, 158.2) and the eye at (86.5, 163.5).
        if (d.whiteEyePatch) {
            draw::setColor(c, palette::kWhite);
            draw::ellipse(c, cx - rx * 0.55, cy - ry * 0.3, 26, 14);
            cairo_fill(c);
        }
    });
    // Pectoral fin.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx - rx * 0.2, cy + ry * 0.35, 26, 14); }, d.fin);
    // Face.
    const double ex = cx - rx * 0.58, ey = cy - ry * 0.22;
    if (d.sleepy)
        closedEye(cr, ex, ey, 11);
    else
        eye(cr, ex, ey, 13);
    blush(cr, ex + 4, ey + 26, 11);
    smile(cr, cx - rx * 0.86, cy + ry * 0.18, 8);
    if (d.barbels) {
        // Both whiskers start at one point by the mouth; s = -1 ends 46 above cy and s = 1 ends 66
        // below it.
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - rx * 0.88, cy + ry * 0.05);
            cairo_curve_to(cr, cx - rx - 30, cy + s * 10, cx - rx - 40, cy + s * 40 + 10, cx - rx - 20, cy + s * 56 + 10);
            strokeLine(cr, 4.5);
        }
    }
    if (d.spout) {
        for (int s = -1; s <= 1; ++s) {
            // Subtracting a negative lowers the outer drops: the middle one is centred 40 above
            // the body's top, the two beside it 30.
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx - rx * 0.2 + s * 22, cy - ry - 40 - std::abs(s) * -10, 12, 18); },
                       palette::kSky, {}, 0.5, 3.0);
        }
    }
}

// A round creature facing us: body, head and what makes it itself is drawn by `extra`.
void roundBody(cairo_t* cr, const Rgb& body, const Rgb& belly, double rx, double ry, double cy)
{
    // Only the shadow and the body with its belly patch are drawn here, centred on x 160. otter,
    // kappa and bear call this first and then paint head and limbs over it. The belly reaches 1.05
    // ry below cy, so the clip cuts its lower rim.
    draw::groundShadow(cr, 160, 306, rx * 0.9, 10);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, cy, rx, ry); }, body, [&](cairo_t* c) {
        draw::setColor(c, belly);
        draw::ellipse(c, 160, cy + ry * 0.45, rx * 0.62, ry * 0.6);
        cairo_fill(c);
    });
}

// The eyes sit on mounds above the body, so the face is placed by hand instead of through face().
// Each mound is layered from the back forward: green skin, white ball, then the eye. The leaf
// comes last because it overlaps the inner side of both mounds.
void frog(cairo_t* cr)
{
    const Rgb green = Rgb::hex(0x8fd16a);
    draw::groundShadow(cr, 160, 306, 110, 10);
    for (int s = -1; s <= 1; s += 2)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 90, 282, 40, 20); }, green);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 210, 120, 90); }, green, [&](cairo_t* c) {
        draw::setColor(c, Rgb::hex(0xf3f7d6));
        draw::ellipse(c, 160, 262, 80, 50);
        cairo_fill(c);
    });
    for (int s = -1; s <= 1; s += 2) {
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 62, 122, 40, 38); }, green);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 62, 122, 26, 26); }, palette::kWhite, {}, 0.3, 3.0);
        eye(cr, 160 + s * 62, 124, 15);
    }
    blush(cr, 90, 200, 16);
    blush(cr, 230, 200, 16);
    cairo_new_path(cr);
    cairo_move_to(cr, 110, 192);
    cairo_curve_to(cr, 130, 222, 190, 222, 210, 192);
    strokeLine(cr, palette::kDetailWidth + 0.5);
    // A lily leaf hat.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 86, 52, 16); }, palette::kLeafDeep, {}, 0.6, 3.0);
}

// Draws three birds from one body. gull turns the wing grey and adds a dark tip, pelican swaps the
// beak for a bill and pouch, and the ribbon appears only when both flags are off.
void duck(cairo_t* cr, const Rgb& body, const Rgb& beak, bool pelican, bool gull)
{
    draw::groundShadow(cr, 160, 306, 100, 10);
    // Body and tail.
    draw::part(cr, [&](cairo_t* c) {
        draw::roundedPolygon(c, {{70, 220}, {150, 170}, {282, 170}, {300, 140}, {290, 230}, {230, 296}, {110, 296}}, 40);
    }, body);
    // Wing.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 200, 232, 62, 34); }, gull ? Rgb::hex(0xb9c4d4) : body.darker(0.06));
    if (gull) {
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 240, 236, 26, 18); }, palette::kInk);
    }
    // Neck and head.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 118, 128, 62, 58); }, body);
    // Beak.
    if (pelican) {
        // The pouch hangs under a long flat bill.
        draw::part(cr, [&](cairo_t* c) {
            // Drawn before the bill, which spans y 136 to 152 and hides the pouch's straight upper
            // edge at y 150.
            cairo_move_to(c, 90, 150);
            cairo_curve_to(c, 60, 220, 10, 200, 6, 150);
            cairo_close_path(c);
        }, palette::kYellow);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 0, 136, 100, 16, 8); }, beak);
    } else {
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 58, 146, 34, 14); }, beak);
        cairo_new_path(cr);
        cairo_move_to(cr, 28, 146);
        cairo_line_to(cr, 80, 146);
        strokeLine(cr, palette::kDetailWidth);
    }
    eye(cr, 108, 116, 11);
    eye(cr, 146, 116, 11);
    blush(cr, 92, 142, 10);
    blush(cr, 160, 142, 10);
    if (!pelican && !gull) {
        // A little blue ribbon.
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 134, 186, 16, 10); }, palette::kBlue, {}, 0.5, 3.0);
    }
}

void heron(cairo_t* cr)
{
    draw::groundShadow(cr, 170, 306, 70, 9);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 170 + s * 16, 230);
        cairo_line_to(cr, 170 + s * 18, 300);
        // A wide dark stroke followed by a narrow orange one leaves an outline of (8 - 3) / 2 =
        // 2.5 on both sides of the leg. strokeLine clears the path, so the same line is built
        // again in between.
        strokeLine(cr, 8, palette::kLine);
        cairo_new_path(cr);
        cairo_move_to(cr, 170 + s * 16, 230);
        cairo_line_to(cr, 170 + s * 18, 300);
        strokeLine(cr, 3, palette::kOrange);
    }
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{110, 180}, {250, 170}, {300, 210}, {190, 250}}, 34); }, palette::kWhite);
    draw::outlinedStroke(cr, [](cairo_t* c) {
        cairo_move_to(c, 140, 190);
        cairo_curve_to(c, 110, 150, 170, 120, 140, 80);
    }, 22, palette::kWhite);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 138, 74, 34, 28); }, palette::kWhite);
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{110, 72}, {40, 84}, {110, 86}}, 4); }, palette::kYellow, {}, 0.5, 3.0);
    cairo_new_path(cr);
    cairo_move_to(cr, 160, 60);
    cairo_curve_to(cr, 190, 50, 210, 60, 226, 50);
    strokeLine(cr, 4);
    eye(cr, 138, 70, 9);
    blush(cr, 150, 90, 8);
}

void kingfisher(cairo_t* cr)
{
    const Rgb blue = Rgb::hex(0x3fa7d6);
    // The branch is painted next so that tail and body sit in front of it. The body's lowest
    // point, 210 + 66 = 276, meets the upper side of the branch, whose middle is near y 283 there
    // and whose stroke is 14 wide.
    draw::groundShadow(cr, 160, 306, 80, 9);
    // Branch.
    draw::outlinedStroke(cr, [](cairo_t* c) { cairo_move_to(c, 40, 286); cairo_line_to(c, 290, 280); }, 14, palette::kWood);
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{200, 200}, {280, 270}, {250, 276}}, 8); }, blue.darker(0.1));
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 170, 210, 70, 66); }, blue, [&](cairo_t* c) {
        draw::setColor(c, palette::kOrange);
        draw::ellipse(c, 160, 250, 56, 46);
        cairo_fill(c);
    });
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 150, 132, 60, 54); }, blue, [&](cairo_t* c) {
        draw::setColor(c, palette::kOrange);
        draw::ellipse(c, 130, 150, 34, 18);
        cairo_fill(c);
        draw::setColor(c, palette::kWhite);
        draw::ellipse(c, 170, 158, 20, 14);
        cairo_fill(c);
    });
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{104, 126}, {20, 142}, {104, 150}}, 4); }, palette::kInk, {}, 0.3, 3.0);
    eye(cr, 126, 122, 11);
    eye(cr, 168, 122, 11);
    blush(cr, 184, 146, 9);
}

// One drawing for two friends: sea chooses the colours, flippers instead of feet, and a flower
// instead of glasses. Limbs, shell, rim and head are painted in that order, so the later ones
// cover the joins.
void turtle(cairo_t* cr, bool sea)
{
    const Rgb skin = sea ? Rgb::hex(0xa9d98a) : Rgb::hex(0xb8d98f);
    const Rgb shell = sea ? Rgb::hex(0x5aa86a) : Rgb::hex(0x8b6a45);
    draw::groundShadow(cr, 160, 306, 120, 10);
    for (int s = -1; s <= 1; s += 2) {
        if (sea)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 120, 250, 44, 18); }, skin);
        else
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 80, 286, 26, 18); }, skin);
    }
    draw::part(cr, [&](cairo_t* c) {
        // Keeps the arc from being joined to a leftover point. From pi to 2 pi it goes over the
        // top, since y points down, and closing the path gives the dome its flat base at y 262.
        cairo_new_sub_path(c);
        cairo_arc(c, 170, 262, 110, kPi, 2 * kPi);
        cairo_close_path(c);
    }, shell, [&](cairo_t* c) {
        draw::setColor(c, shell.lighter(0.3));
        for (int i = -1; i <= 1; ++i) {
            // Plates are centred at x 106, 170 and 234 and end at y 250, just above the rim that
            // starts at 252. Writing 170.0 makes the sums double; an int variable inside these
            // braces would be a narrowing conversion, which C++ rejects.
            draw::roundedPolygon(c, {{170.0 + i * 64 - 22, 250}, {170.0 + i * 64 - 28, 214}, {170.0 + i * 64, 196},
                                     {170.0 + i * 64 + 28, 214}, {170.0 + i * 64 + 22, 250}}, 8);
            cairo_fill(c);
        }
    });
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 60, 252, 220, 30, 15); }, skin.lighter(0.4));
    // Head.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 72, 206, 56, 50); }, skin);
    face(cr, 72, 200, 40, 11);
    if (!sea) {
        // The teacher's round glasses.
        for (int s = -1; s <= 1; s += 2) {
            // Each lens is centred on an eye: face was given a gap of 40, so the eyes are at 72 -
            // 20 and 72 + 20. With radius 17 the inner rims are at x 69 and 75, where the bridge
            // below starts and ends. These numbers have to change together.
            cairo_new_path(cr);
            cairo_arc(cr, 72 + s * 20, 200, 17, 0, 2 * kPi);
            strokeLine(cr, 3.5);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 69, 200);
        cairo_line_to(cr, 75, 200);
        strokeLine(cr, 3.5);
    } else {
        // The old lady's flower.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2.0 * kPi / 5.0;
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 104 + 10 * std::cos(a), 162 + 10 * std::sin(a), 8, 8); },
                       palette::kPink, {}, 0.3, 2.5);
        }
        draw::setColor(cr, palette::kYellow);
        draw::ellipse(cr, 104, 162, 6, 6);
        cairo_fill(cr);
    }
}

// Arms, claws and legs are painted before the body, so it covers the parts that reach under it.
// The headband fits just above the eyes: it ends at y 206, and the eyes, centred at 222 with
// radius 14, begin at 208.
void crayfish(cairo_t* cr)
{
    const Rgb red = Rgb::hex(0xf0605d);
    draw::groundShadow(cr, 160, 306, 110, 10);
    for (int s = -1; s <= 1; s += 2) {
        draw::outlinedStroke(cr, [s](cairo_t* c) { cairo_move_to(c, 160 + s * 40, 220); cairo_line_to(c, 160 + s * 90, 150); }, 16, red);
        draw::part(cr, [&](cairo_t* c) {
            // The claw is built around the origin, then moved and turned into place. Restoring
            // afterwards drops the transform but keeps the path, because cairo stores path points
            // already transformed and does not save the path with the state.
            cairo_save(c);
            cairo_translate(c, 160 + s * 100, 110);
            cairo_rotate(c, s * 0.35);
            cairo_new_sub_path(c);
            // The arc covers 1.7 pi and the lines to the centre close it, leaving an open wedge of
            // 0.3 pi, or 54 degrees, as the gap of the claw.
            cairo_arc(c, 0, 0, 42, 0.15 * kPi, 1.85 * kPi);
            cairo_line_to(c, 0, 0);
            cairo_close_path(c);
            cairo_restore(c);
        }, red);
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, 160 + s * 60, 260 + k * 12);
            cairo_line_to(cr, 160 + s * 110, 270 + k * 14);
            strokeLine(cr, 5, red.darker(0.3));
        }
    }
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 240, 80, 62); }, red, [&](cairo_t* c) {
        draw::setColor(c, red.lighter(0.35));
        draw::ellipse(c, 160, 280, 50, 28);
        cairo_fill(c);
    });
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 160 + s * 18, 186);
        cairo_curve_to(cr, 160 + s * 30, 120, 160 + s * 80, 80, 160 + s * 130, 60);
        strokeLine(cr, 3.5);
    }
    face(cr, 160, 222, 56, 14);
    // Headband of the samurai.
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 98, 190, 124, 16, 8); }, palette::kWhite, {}, 0.3, 3.0);
}

void otter(cairo_t* cr)
{
    const Rgb brown = Rgb::hex(0xa8703f);
    roundBody(cr, brown, Rgb::hex(0xf3dca6), 84, 78, 228);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 128, 74, 62); }, brown, [&](cairo_t* c) {
        draw::setColor(c, Rgb::hex(0xf3dca6));
        draw::ellipse(c, 160, 160, 50, 32);
        cairo_fill(c);
    });
    for (int s = -1; s <= 1; s += 2)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 64, 86, 16, 14); }, brown);
    face(cr, 160, 124, 54, 12);
    draw::setColor(cr, palette::kInk);
    draw::ellipse(cr, 160, 146, 12, 8);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2)
        for (int k = 0; k < 2; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, 160 + s * 24, 152 + k * 8);
            cairo_line_to(cr, 160 + s * 60, 148 + k * 14);
            strokeLine(cr, 2);
        }
    // The chief's shell and paws holding it.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 224, 36, 28); }, palette::kPink);
    // Painted after the shell so the paws grip it: the shell spans x 124 to 196, and the paws are
    // centred at 126 and 194, two units inside its ends.
    for (int s = -1; s <= 1; s += 2)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 34, 226, 16, 14); }, brown);
}

void salamander(cairo_t* cr)
{
    const Rgb body = Rgb::hex(0x8f7a5e);
    draw::groundShadow(cr, 160, 306, 130, 10);
    draw::part(cr, [&](cairo_t* c) {
        draw::roundedPolygon(c, {{20, 240}, {120, 200}, {250, 210}, {310, 260}, {250, 290}, {40, 296}}, 40);
    }, body, [&](cairo_t* c) {
        // A fixed seed, so the speckles do not depend on what was painted before. The ranges span
        // the body's bounding box, and the clip trims what falls outside the outline.
        draw::Rng rng(9);
        for (int i = 0; i < 26; ++i) {
            draw::setColor(c, body.darker(0.25));
            draw::ellipse(c, rng.range(20, 310), rng.range(200, 296), rng.range(5, 11), rng.range(4, 9));
            cairo_fill(c);
        }
    });
    for (int s = 0; s < 2; ++s)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 100 + s * 120, 292, 24, 12); }, body.darker(0.1));
    eye(cr, 62, 232, 8);
    eye(cr, 96, 226, 8);
    smile(cr, 60, 262, 18);
    // The old man's long eyebrows and beard.
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 216);
    cairo_curve_to(cr, 60, 206, 80, 204, 104, 212);
    strokeLine(cr, 4, palette::kWhite);
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{40, 272}, {70, 276}, {54, 306}}, 6); }, palette::kWhite, {}, 0.2, 3.0);
}

void kappa(cairo_t* cr)
{
    const Rgb green = Rgb::hex(0x7fcf8a);
    // This has to come first: the green ellipse at (160, 130) that follows is the head, and its
    // lower edge at y 196 overlaps the body's top at y 158.
    roundBody(cr, green, Rgb::hex(0xf6e7a8), 78, 74, 232);
    // Shell on the back peeks out.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 130, 76, 66); }, green);
    // Beak.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 158, 24, 14); }, palette::kYellow, {}, 0.5, 3.0);
    eye(cr, 134, 126, 12);
    eye(cr, 186, 126, 12);
    blush(cr, 114, 150, 12);
    blush(cr, 206, 150, 12);
    // The plate and its hair.
    draw::part(cr, [&](cairo_t* c) {
        for (int i = 0; i < 9; ++i) {
            // Tufts in steps of pi / 8 follow the upper half of an ellipse centred at (160, 92):
            // the first is at (94, 92), the middle one at (160, 62), the last at (226, 92). The
            // plate is then painted over them.
            const double a = kPi + i * kPi / 8;
            draw::ellipse(c, 160 + 66 * std::cos(a), 86 + 30 * std::sin(a) + 6, 14, 10);
        }
    }, Rgb::hex(0x3b7a4a), {}, 0.3, 3.0);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 74, 40, 14); }, palette::kWhite, {}, 0.3, 3.0);
    // A cucumber.
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 210, 200, 26, 80, 13); }, palette::kLeafDeep);
}

// Ears come before the head so that it covers their lower part. Eyes and cheeks are placed one by
// one because face() always adds a smile, and this muzzle gets the omega() mouth instead. The paws
// are painted after the fish they hold.
void bear(cairo_t* cr)
{
    const Rgb brown = Rgb::hex(0x9b6a43);
    roundBody(cr, brown, Rgb::hex(0xe6c193), 96, 84, 222);
    for (int s = -1; s <= 1; s += 2) {
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 66, 62, 28, 26); }, brown);
        draw::setColor(cr, Rgb::hex(0xe6c193));
        draw::ellipse(cr, 160 + s * 66, 64, 14, 12);
        cairo_fill(cr);
    }
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 120, 86, 70); }, brown, [&](cairo_t* c) {
        draw::setColor(c, Rgb::hex(0xe6c193));
        draw::ellipse(c, 160, 146, 36, 26);
        cairo_fill(c);
    });
    draw::setColor(cr, palette::kInk);
    draw::ellipse(cr, 160, 136, 12, 9);
    cairo_fill(cr);
    eye(cr, 124, 112, 11);
    eye(cr, 196, 112, 11);
    blush(cr, 106, 140, 13);
    blush(cr, 214, 140, 13);
    omega(cr, 160, 150, 12);
    // A fish in its paws.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 220, 46, 18); }, palette::kSilver);
    for (int s = -1; s <= 1; s += 2)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 44, 222, 20, 18); }, brown);
}

void seal(cairo_t* cr)
{
    const Rgb grey = Rgb::hex(0xc9d3de);
    draw::groundShadow(cr, 160, 306, 120, 10);
    // Head and flippers are painted after the body because they overlap it; the dots are cut to
    // the body by its clip.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 170, 230, 130, 70); }, grey, [&](cairo_t* c) {
        draw::Rng rng(17);
        for (int i = 0; i < 14; ++i) {
            draw::setColor(c, grey.darker(0.15));
            draw::ellipse(c, rng.range(80, 290), rng.range(180, 250), 6, 5);
            cairo_fill(c);
        }
    });
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 300, 270, 26, 14); }, grey.darker(0.08));
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 100, 172, 70, 62); }, grey);
    face(cr, 100, 164, 46, 12);
    draw::setColor(cr, palette::kInk);
    draw::ellipse(cr, 100, 186, 8, 6);
    cairo_fill(cr);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 150, 262, 30, 14); }, grey.darker(0.08));
}

// king only matters together with squid, where it adds the crown; without squid it is not read.
void octopus(cairo_t* cr, const Rgb& color, bool squid, bool king)
{
    draw::groundShadow(cr, 160, 306, 110, 10);
    const int arms = squid ? 6 : 8;
    for (int i = 0; i < arms; ++i) {
        // Centres the arms on x 160. Dividing by 2.0 keeps the half: eight arms get offsets from
        // -3.5 to 3.5 times 24, so x runs from 76 to 244, and six squid arms run from 95 to 225.
        const double x = 160 + (i - (arms - 1) / 2.0) * (squid ? 26 : 24);
        const double sway = (i % 2 ? 1 : -1) * 14.0;
        draw::outlinedStroke(cr, [&](cairo_t* c) {
            cairo_move_to(c, x, 200);
            cairo_curve_to(c, x + sway, 240, x - sway, 270, x + sway * 1.4, 296);
        }, 20, color);
    }
    if (squid) {
        draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{160, 10}, {250, 140}, {70, 140}}, 20); }, color);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 150, 80, 70); }, color);
        face(cr, 160, 156, 52, 13);
        if (king) {
            draw::part(cr, [&](cairo_t* c) {
                draw::roundedPolygon(c, {{120, 70}, {128, 30}, {146, 56}, {160, 20}, {174, 56}, {192, 30}, {200, 70}}, 4);
            }, palette::kGold);
        }
    } else {
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 136, 90, 84); }, color, [&](cairo_t* c) {
            draw::setColor(c, palette::kWhite.withAlpha(0.35));
            draw::ellipse(c, 130, 100, 20, 14);
            cairo_fill(c);
        });
        face(cr, 160, 160, 60, 14);
        // A hachimaki.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 76, 112, 168, 18, 9); }, palette::kWhite, {}, 0.3, 3.0);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 182, 10, 8); }, color.darker(0.15), {}, 0.3, 3.0);
    }
}

// The fins go first: the bases of the upper and lower ones, at y 90 and 250, lie inside the body
// oval, which reaches from y 70 to 270 and hides the joins.
void sunfish(cairo_t* cr)
{
    const Rgb body = Rgb::hex(0xbfc9d6);
    draw::groundShadow(cr, 160, 306, 90, 9);
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{150, 90}, {180, 10}, {210, 90}}, 12); }, body.darker(0.1));
    draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{150, 250}, {180, 310}, {210, 250}}, 12); }, body.darker(0.1));
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 252, 120, 44, 120, 22); }, body.darker(0.05));
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 170, 110, 100); }, body, [&](cairo_t* c) {
        draw::setColor(c, palette::kWhite.withAlpha(0.6));
        draw::ellipse(c, 150, 230, 90, 40);
        cairo_fill(c);
    });
    closedEye(cr, 94, 150, 13);
    blush(cr, 100, 180, 14);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 62, 186, 10, 8); }, palette::kPink, {}, 0.3, 3.0);
    // Zzz.
    draw::setColor(cr, palette::kSkyDeep);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 30);
    // Sets where the baseline starts. Each letter needs its own move, as cairo_show_text leaves
    // the current point past the text it drew.
    cairo_move_to(cr, 40, 80);
    cairo_show_text(cr, "z");
    cairo_set_font_size(cr, 22);
    cairo_move_to(cr, 64, 56);
    cairo_show_text(cr, "z");
}

void gardenEel(cairo_t* cr)
{
    draw::groundShadow(cr, 160, 300, 110, 12);
    const Rgb sand = palette::kSand;
    for (int k = 0; k < 2; ++k) {
        // k picks what differs between the two eels. The first head leans 10 to the left and the
        // second 10 to the right, so the eye offsets of -22 and 2, or -2 and 22, are 12 either
        // side of the head's centre.
        const double x = k == 0 ? 120 : 220;
        const Rgb color = k == 0 ? palette::kWhite : Rgb::hex(0xffd9a0);
        draw::outlinedStroke(cr, [&](cairo_t* c) {
            cairo_move_to(c, x, 296);
            cairo_curve_to(c, x - 20, 220, x + 30, 160, x + (k == 0 ? -10 : 10), 90);
        }, 34, color);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x + (k == 0 ? -10 : 10), 86, 30, 28); }, color, [&](cairo_t* c) {
            draw::setColor(c, palette::kInk);
            draw::Rng rng(26 + k);
            for (int i = 0; i < 5; ++i) {
                draw::ellipse(c, x + rng.range(-18, 18), 70 + rng.range(0, 30), 3, 3);
                cairo_fill(c);
            }
        });
        eye(cr, x + (k == 0 ? -22 : -2), 84, 8);
        eye(cr, x + (k == 0 ? 2 : 22), 84, 8);
        blush(cr, x + (k == 0 ? -10 : 10), 100, 7);
    }
    // Painted last so the sand hides the lower ends of both eels at y 296.
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160, 300, 150, 22); }, sand);
}

void manta(cairo_t* cr)
{
    const Rgb top = Rgb::hex(0x4f6f9a);
    draw::groundShadow(cr, 160, 306, 120, 9);
    draw::part(cr, [&](cairo_t* c) {
        draw::roundedPolygon(c, {{160, 90}, {310, 160}, {220, 220}, {160, 250}, {100, 220}, {10, 160}}, 30);
    }, top, [&](cairo_t* c) {
        // The pale patch reaches y 260, below the body's lowest corner at 250, so the clip shapes
        // its edge.
        draw::setColor(c, palette::kWhite);
        draw::ellipse(c, 160, 230, 60, 30);
        cairo_fill(c);
    });
    draw::outlinedStroke(cr, [](cairo_t* c) { cairo_move_to(c, 160, 250); cairo_curve_to(c, 170, 280, 200, 290, 230, 296); }, 6, top);
    for (int s = -1; s <= 1; s += 2)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 160 + s * 34, 110, 12, 22); }, top.darker(0.1));
    face(cr, 160, 150, 50, 12);
}

void scallop(cairo_t* cr)
{
    const Rgb shell = Rgb::hex(0xffc9a8);
    draw::groundShadow(cr, 160, 306, 110, 10);
    draw::part(cr, [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 160, 290);
        cairo_curve_to(c, 20, 220, 40, 80, 160, 70);
        cairo_curve_to(c, 280, 80, 300, 220, 160, 290);
        cairo_close_path(c);
    }, shell, [&](cairo_t* c) {
        // Seven ribs fan out from the hinge at (160, 290) to x 40 through 280 at y 70. The outer
        // ones overshoot the shell and the clip trims them; the block painted next covers the
        // point where they meet.
        for (int i = -3; i <= 3; ++i) {
            cairo_new_path(c);
            cairo_move_to(c, 160, 290);
            cairo_line_to(c, 160 + i * 40, 70);
            strokeLine(c, 2.5, shell.darker(0.2));
        }
    });
    draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, 120, 270, 80, 30, 10); }, shell.darker(0.1));
    face(cr, 160, 176, 64, 14);
}

void whaleShark(cairo_t* cr)
{
    FishDesign d;
    d.body = Rgb::hex(0x5b7fb0);
    d.belly = palette::kWhite;
    d.fin = Rgb::hex(0x4a6a98);
    d.length = 1.05;
    d.height = 1.1;
    d.pattern = FishDesign::Spots;
    d.mark = palette::kWhite;
    fish(cr, d, 23);
}

void dragon(cairo_t* cr)
{
    const Rgb body = Rgb::hex(0x6fcfb0);
    // The glow has to be first to lie behind the rest. The head is painted after the coiled body
    // and covers part of its front end.
    draw::glow(cr, 160, 160, 160, palette::kGold.withAlpha(0.45));
    draw::outlinedStroke(cr, [](cairo_t* c) {
        cairo_move_to(c, 300, 290);
        cairo_curve_to(c, 200, 300, 320, 180, 230, 160);
        cairo_curve_to(c, 150, 140, 200, 240, 130, 240);
    }, 40, body);
    // Belly scales along the body.
    for (int i = 0; i < 4; ++i) {
        draw::setColor(cr, palette::kYellow);
        draw::ellipse(cr, 260 - i * 16, 250 - i * 24, 10, 6);
        cairo_fill(cr);
    }
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 120, 170, 84, 70); }, body, [&](cairo_t* c) {
        draw::setColor(c, palette::kYellow);
        draw::ellipse(c, 100, 210, 50, 26);
        cairo_fill(c);
    });
    // Antlers and whiskers.
    for (int s = -1; s <= 1; s += 2) {
        draw::outlinedStroke(cr, [s](cairo_t* c) {
            cairo_move_to(c, 120 + s * 34, 110);
            cairo_line_to(c, 120 + s * 48, 50);
            cairo_move_to(c, 120 + s * 44, 74);
            cairo_line_to(c, 120 + s * 70, 60);
        }, 10, palette::kGold);
        cairo_new_path(cr);
        cairo_move_to(cr, 120 + s * 40, 200);
        cairo_curve_to(cr, 120 + s * 90, 210, 120 + s * 100, 250, 120 + s * 120, 240);
        strokeLine(cr, 4);
    }
    face(cr, 120, 166, 60, 14);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 250, 70, 26, 26); }, palette::kPaper, [&](cairo_t* c) {
        draw::setColor(c, palette::kWhite);
        draw::ellipse(c, 242, 62, 8, 8);
        cairo_fill(c);
    });
}

} // namespace

// The id selects one drawing, and the sparkles go on top of it. d starts fresh on each call with a
// cream belly, which the yamame, iwana and default fish keep and the other fish cases overwrite.
// Each fish is seeded with its own id, so fish that share a pattern do not share a seed.
void FriendPainter::paint(cairo_t* cr, int id, int rare)
{
    FishDesign d;
    d.belly = palette::kCream;
    switch (id) {
    case 1: // catfish boss
        d.body = Rgb::hex(0x7d7a72);
        d.fin = Rgb::hex(0x65625b);
        d.belly = Rgb::hex(0xd9d2c0);
        d.height = 0.85;
        d.barbels = true;
        d.sleepy = true;
        fish(cr, d, 1);
        break;
    case 2: frog(cr); break;
    case 3: duck(cr, palette::kWhite, palette::kOrange, false, false); break;
    case 4: turtle(cr, false); break;
    case 5: crayfish(cr); break;
    case 6: // koi
        d.body = palette::kWhite;
        d.fin = Rgb::hex(0xffe5dc);
        d.belly = palette::kWhite;
        d.pattern = FishDesign::Patches;
        d.mark = palette::kRed;
        d.barbels = false;
        fish(cr, d, 6);
        break;
    case 7: otter(cr); break;
    case 8: heron(cr); break;
    case 9: salamander(cr); break;
    case 10: kappa(cr); break;
    case 11: // yamame
        d.body = Rgb::hex(0xb8c6d0);
        d.fin = Rgb::hex(0x9aaab8);
        d.pattern = FishDesign::Parr;
        d.mark = Rgb::hex(0x6f7f99);
        d.height = 0.8;
        fish(cr, d, 11);
        break;
    case 12: kingfisher(cr); break;
    case 13: // iwana
        d.body = Rgb::hex(0x7f8f78);
        d.fin = Rgb::hex(0xe8a070);
        d.pattern = FishDesign::Spots;
        d.mark = Rgb::hex(0xf2e6c8);
        d.height = 0.8;
        fish(cr, d, 13);
        break;
    case 14: bear(cr); break;
    case 15: duck(cr, palette::kWhite, palette::kYellow, false, true); break;
    case 16: duck(cr, palette::kWhite, palette::kOrange, true, false); break;
    case 17: seal(cr); break;
    case 18: octopus(cr, Rgb::hex(0xf48a7e), false, false); break;
    case 19: turtle(cr, true); break;
    case 20: octopus(cr, Rgb::hex(0xf3e6ee), true, false); break;
    case 21: // whale
        d.body = Rgb::hex(0x6f9fd8);
        d.fin = Rgb::hex(0x5a88c0);
        d.belly = Rgb::hex(0xeaf4fb);
        d.length = 1.12;
        d.height = 1.15;
        d.spout = true;
        fish(cr, d, 21);
        break;
    case 22: sunfish(cr); break;
    case 23: whaleShark(cr); break;
    case 24: // oarfish princess
        d.body = Rgb::hex(0xe6ecf5);
        d.fin = palette::kRed;
        d.belly = palette::kWhite;
        d.length = 1.15;
        d.height = 0.55;
        d.crest = true;
        d.pattern = FishDesign::Bands;
        d.mark = Rgb::hex(0xb9c6dc);
        fish(cr, d, 24);
        break;
    case 25: // clownfish
        d.body = palette::kOrange;
        d.fin = Rgb::hex(0xff9a3a);
        d.belly = palette::kOrange;
        d.length = 0.8;
        d.height = 0.9;
        d.pattern = FishDesign::Stripes;
        fish(cr, d, 25);
        break;
    case 26: gardenEel(cr); break;
    case 27: // moray
        d.body = Rgb::hex(0xb5a65a);
        d.fin = Rgb::hex(0x998b45);
        d.belly = Rgb::hex(0xd8cd8a);
        d.length = 1.15;
        d.height = 0.6;
        d.pattern = FishDesign::Spots;
        d.mark = Rgb::hex(0x6b5f2a);
        fish(cr, d, 27);
        break;
    case 28: manta(cr); break;
    case 29: octopus(cr, Rgb::hex(0xe87a6a), true, true); break;
    case 30: scallop(cr); break;
    case 31: // orca
        d.body = Rgb::hex(0x3b3747);
        d.fin = Rgb::hex(0x2f2b3a);
        d.belly = palette::kWhite;
        d.length = 1.1;
        d.height = 1.0;
        d.whiteEyePatch = true;
        fish(cr, d, 31);
        break;
    case 32: dragon(cr); break;
    default: {
        static const Rgb kBodies[] = {palette::kSkyDeep, palette::kCoral, palette::kTeal, palette::kPurple, palette::kGold};
        // The unsigned cast keeps the index in range for a negative id too. Body and pattern
        // repeat together every 20 ids, as 5 and 4 share no factor: id 33 gives 33 % 5 = 3,
        // purple, and 33 % 4 = 1, Spots, and so does id 53.
        d.body = kBodies[static_cast<unsigned>(id) % 5];
        d.fin = d.body.darker(0.12);
        d.pattern = static_cast<FishDesign::Pattern>(static_cast<unsigned>(id) % 4);
        d.mark = d.body.darker(0.3);
        fish(cr, d, static_cast<unsigned>(id));
        break;
    }
    }
    sparkles(cr, rare);
}

// Only queues work; nothing is painted until a job runs. Records with an id below 1 or an empty
// filename get no job.
void addFriendJobs(Context& context, JobList& jobs)
{
    const engine::VariantList& friends = context.data.friends;
    for (std::size_t index = 0; index < friends.size(); ++index) {
        const engine::VariantMap& record = friends[index].asMap();
        const int id = recordInt(record, "id");
        const std::string file = recordText(record, "filename");
        if (id < 1 || file.empty())
            continue;
        const int rare = recordInt(record, "rare", 1);
        const std::string name = recordText(record, "name");
        // The job keeps a pointer to the sink, not a copy, so the sink has to stay alive until the
        // last job has run.
        AssetSink* sink = &context.sink;
        // The position counts skipped records too, so order can have gaps, but it follows the data
        // whatever sequence the jobs run in.
        const int order = static_cast<int>(index);
        // Captures by value, since record and the loop's locals are out of scope once this
        // iteration ends.
        jobs.push_back([=]() {
            Canvas canvas(FriendPainter::kFrameSize, FriendPainter::kFrameSize);
            FriendPainter::paint(canvas.cr(), id, rare);
            Bitmap image = canvas.toBitmap();
            ContactEntry entry;
            entry.section = "friends";
            entry.order = order;
            char label[16];
            // The precision pads to two digits, so 7 becomes "07 " and 123 stays "123 ". A 32-bit
            // id has at most ten digits, which with the space and the terminator needs 12 of the
            // 16 bytes.
            std::snprintf(label, sizeof label, "%.2d ", id);
            entry.label = label + name;
            entry.sublabel = file;
            // The bitmap goes to two places, so the entry takes its copy here; the move into
            // addFrame below has to stay after it.
            entry.image = image;
            entry.rare = rare;
            sink->addContact(std::move(entry));
            sink->addFrame("friend/friends1", file + "_a1.png", std::move(image));
        });
    }
}

} // namespace assetgen
