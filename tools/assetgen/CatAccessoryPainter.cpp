/*
 * Draws the accessory selected by m_look.extra in several passes, so that its parts can lie
 * behind, on and in front of the cat. The passes for body and surroundings use the absolute
 * positions in CatGeometry, while those for the head take (0, 0) as the head's centre, so the
 * caller must have moved the origin there. Predicates report which stock parts an accessory
 * displaces. One accessory is often spread over several passes that share colours and positions,
 * so a change in one may need its match in another. An accessory without a case in a pass adds
 * nothing there.
 */
#include "CatAccessoryPainter.h"

#include "Draw.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

using draw::Point;

// cairo_fill paints and then clears the current path, so the path should be empty on entry;
// leftovers would be filled in the same colour.
void fillBlob(cairo_t* cr, const Rgb& color, double x, double y, double rx, double ry)
{
    draw::setColor(cr, color);
    draw::ellipse(cr, x, y, rx, ry);
    cairo_fill(cr);
}

// Strokes whatever path the caller has built and clears it, which is why two-tone lines below
// trace their path twice. Caps and joins are set on each call so that the result does not hang on
// earlier state; colour and width stay set afterwards.
void strokeWith(cairo_t* cr, const Rgb& color, double width)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The chin in body coordinates, where the bell, the scarf and the Teruteru bow are hung. It does
// not suit the head passes, whose origin is the head's centre.
double headBottom(const CatGeometry& g)
{
    return g.headCy + g.headRy;
}

} // namespace

// Covers the accessories whose hood, hat or shell takes the place of the ears. halo() asks too, to
// choose its height. A new hood needs an entry here as well as its drawing cases.
bool CatAccessoryPainter::hidesEars() const
{
    switch (m_look.extra) {
    case CatExtra::NightCap:
    case CatExtra::Raincoat:
    case CatExtra::FrogHood:
    case CatExtra::Earmuffs:
    case CatExtra::PenguinHood:
    case CatExtra::OctopusHat:
    case CatExtra::JellyHat:
    case CatExtra::DolphinHood:
    case CatExtra::Teruteru:
    case CatExtra::Daruma:
        return true;
    default:
        return false;
    }
}

// Both have a lower body of their own: the Ghost's wisp from paintTail and the Daruma's shell from
// paintBehind.
bool CatAccessoryPainter::hidesHaunches() const
{
    return m_look.extra == CatExtra::Ghost || m_look.extra == CatExtra::Daruma;
}

// Mermaid, Coelacanth and Ghost get their substitute from paintTail. Daruma has no case there, so
// it ends up with no tail from this class.
bool CatAccessoryPainter::replacesTail() const
{
    return m_look.extra == CatExtra::Mermaid || m_look.extra == CatExtra::Coelacanth || m_look.extra == CatExtra::Ghost ||
           m_look.extra == CatExtra::Daruma;
}

// Writes to fill only when it returns true, so a caller can preset the normal coat colour and
// ignore the result. The colours equal those used for the matching hood, shell or mask in the
// other passes; changing one alone would split the costume into two shades.
bool CatAccessoryPainter::overridesBody(Rgb& fill) const
{
    switch (m_look.extra) {
    case CatExtra::Raincoat: fill = m_look.extraColor; return true;
    case CatExtra::Teruteru: fill = Rgb::hex(0xfbfbf8); return true;
    case CatExtra::Daruma: fill = m_look.extraColor; return true;
    case CatExtra::Ninja: fill = m_look.extraColor; return true;
    default: return false;
    }
}

bool CatAccessoryPainter::raisesLeftPaw() const
{
    return m_look.extra == CatExtra::Maneki;
}

void CatAccessoryPainter::paintBehind(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    (void)pose;
    // Glows come before the accessory, so a cape, shell or sash lies on top of them. Divine gets
    // the strong pair at any rarity, and since that test comes first, a Divine cat with rare == 4
    // does not fall through to the weaker single glow.
    const double L = g.line;
    if (m_look.rare >= 5 || m_look.extra == CatExtra::Divine) {
        draw::glow(cr, g.cx, g.headCy + 30.0, 118.0, palette::kYellow.withAlpha(0.55));
        draw::glow(cr, g.cx, g.headCy + 30.0, 80.0, palette::kWhite.withAlpha(0.6));
    } else if (m_look.rare == 4) {
        draw::glow(cr, g.cx, g.headCy + 34.0, 100.0, palette::kYellow.withAlpha(0.3));
    }
    switch (m_look.extra) {
    case CatExtra::KingCape: {
        // Starts at 0.6 of the head's half-height below its centre, which is above the chin, so
        // the head covers the straight upper edge once it is painted over the cape.
        const double top = g.headCy + g.headRy * 0.6;
        auto cape = [&](cairo_t* c) {
            cairo_move_to(c, g.cx - 26.0, top);
            cairo_curve_to(c, g.cx - 70.0, top + 30.0, g.cx - 82.0, g.groundY - 20.0, g.cx - 76.0, g.groundY - 4.0);
            cairo_line_to(c, g.cx + 76.0, g.groundY - 4.0);
            cairo_curve_to(c, g.cx + 82.0, g.groundY - 20.0, g.cx + 70.0, top + 30.0, g.cx + 26.0, top);
            cairo_close_path(c);
        };
        draw::part(cr, cape, m_look.extraColor, {}, 1.0, L);
        // Ermine hem.
        draw::part(
            cr, [&](cairo_t* c) { draw::roundedRect(c, g.cx - 80.0, g.groundY - 18.0, 160.0, 16.0, 8.0); },
            palette::kWhite,
            [&](cairo_t* c) {
                // The spots run from cx - 64 to cx + 66 in steps of 26. Their y of groundY - 10 is
                // the middle of the hem, which spans groundY - 18 to groundY - 2.
                for (int i = 0; i < 6; ++i)
                    fillBlob(c, palette::kInk, g.cx - 64.0 + i * 26.0, g.groundY - 10.0, 2.5, 3.5);
            },
            0.5, L);
        break;
    }
    case CatExtra::TurtleShell: {
        // The shell exceeds the body radii by 18 and 20 and sits 10 higher, so a rim stays visible
        // around a body painted over it.
        const double cy = g.bodyCy - 10.0;
        draw::part(
            cr, [&](cairo_t* c) { draw::ellipse(c, g.cx, cy, g.bodyRx + 18.0, g.bodyRy + 20.0); }, m_look.extraColor.lighter(0.1),
            [&](cairo_t* c) {
                draw::setColor(c, palette::kLine.withAlpha(0.45));
                cairo_set_line_width(c, g.detail);
                // Five hexagons with centres from cx - 52 to cx + 52. Each is 36 wide at a spacing
                // of 26, so neighbours overlap by 10. Colour and width are set once before the
                // loop because a stroke clears the path but keeps both.
                for (int i = -2; i <= 2; ++i) {
                    const double x = g.cx + i * 26.0;
                    draw::roundedPolygon(c,
                                         {{x - 12.0, cy - 40.0}, {x + 12.0, cy - 40.0}, {x + 18.0, cy - 28.0},
                                          {x + 12.0, cy - 16.0}, {x - 12.0, cy - 16.0}, {x - 18.0, cy - 28.0}},
                                         3.0);
                    cairo_stroke(c);
                }
            },
            1.0, L);
        break;
    }
    case CatExtra::Ryugu: {
        // An open curve, rising from one side near the ground, passing over the head and coming
        // down mirrored on the other side. It is stroked as a ribbon, so the path must not be
        // closed.
        auto sash = [&](cairo_t* c) {
            cairo_move_to(c, g.cx - 86.0, g.groundY - 26.0);
            cairo_curve_to(c, g.cx - 104.0, g.headCy - 10.0, g.cx - 60.0, g.headCy - 76.0, g.cx, g.headCy - 70.0);
            cairo_curve_to(c, g.cx + 60.0, g.headCy - 76.0, g.cx + 104.0, g.headCy - 10.0, g.cx + 86.0, g.groundY - 26.0);
        };
        draw::outlinedStroke(cr, sash, 11.0, palette::kPink.lighter(0.35).withAlpha(0.95), g.detail);
        break;
    }
    case CatExtra::Coelacanth:
        // side takes the values -1 and 1; multiplying the x offsets by it mirrors a shape about
        // the centre line. The same loop is used throughout this class. Here the root of the fin
        // lies at bodyRx - 2 and bodyRx, touching the body's edge, and the tip reaches bodyRx +
        // 38.
        for (int side = -1; side <= 1; side += 2) {
            const double x = g.cx + side * (g.bodyRx + 4.0);
            const double y = g.bodyCy - 4.0;
            draw::part(
                cr,
                [&](cairo_t* c) {
                    draw::roundedPolygon(c, {{x - side * 6.0, y - 14.0}, {x + side * 34.0, y - 2.0}, {x - side * 4.0, y + 16.0}},
                                         10.0);
                },
                m_look.extraColor, {}, 0.8, L);
        }
        break;
    case CatExtra::Daruma: {
        // A closed egg around the whole cat: it begins 18 above the head, is widest at 74 to
        // either side and ends on the ground. The four curves run clockwise from the top, and the
        // left pair repeats the right pair's offsets with the sign turned.
        auto shell = [&](cairo_t* c) {
            cairo_new_sub_path(c);
            const double top = g.headCy - g.headRy - 18.0;
            const double mid = g.bodyCy - 10.0;
            cairo_move_to(c, g.cx, top);
            cairo_curve_to(c, g.cx + 62.0, top, g.cx + 74.0, mid - 40.0, g.cx + 74.0, mid + 6.0);
            cairo_curve_to(c, g.cx + 74.0, g.groundY - 4.0, g.cx + 40.0, g.groundY, g.cx, g.groundY);
            cairo_curve_to(c, g.cx - 40.0, g.groundY, g.cx - 74.0, g.groundY - 4.0, g.cx - 74.0, mid + 6.0);
            cairo_curve_to(c, g.cx - 74.0, mid - 40.0, g.cx - 62.0, top, g.cx, top);
            cairo_close_path(c);
        };
        draw::part(cr, shell, m_look.extraColor, {}, 1.0, L);
        break;
    }
    default:
        break;
    }
}

void CatAccessoryPainter::paintTail(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    const double L = g.line;
    // Only the free end of a tail moves with the pose; the root stays fixed at the body. A
    // pose.tail of 0.5 shifts the end by 3 units.
    const double sway = pose.tail * 6.0;
    const double gy = g.groundY;
    switch (m_look.extra) {
    case CatExtra::Mermaid:
    case CatExtra::Coelacanth: {
        const Rgb color = m_look.extraColor;
        // The end is a short edge between cx + 92 and cx + 100, both moved by sway, while the
        // curves start and finish at cx + 10 near the ground.
        auto tail = [&](cairo_t* c) {
            cairo_move_to(c, g.cx + 10.0, gy - 30.0);
            cairo_curve_to(c, g.cx + 60.0, gy - 34.0, g.cx + 84.0, gy - 40.0, g.cx + 92.0 + sway, gy - 62.0);
            cairo_line_to(c, g.cx + 100.0 + sway, gy - 56.0);
            cairo_curve_to(c, g.cx + 96.0, gy - 26.0, g.cx + 70.0, gy - 2.0, g.cx + 10.0, gy - 3.0);
            cairo_close_path(c);
        };
        draw::part(
            cr, tail, color,
            [&](cairo_t* c) {
                for (int i = 0; i < 4; ++i) {
                    // cairo_arc draws a straight line from an existing current point to its start,
                    // so the path is emptied first. Angles 0 to pi give the lower half of the
                    // circle, since y grows downwards; each scale sits 14 further right and 5
                    // higher than the last.
                    cairo_new_path(c);
                    cairo_arc(c, g.cx + 36.0 + i * 14.0, gy - 20.0 - i * 5.0, 6.0, 0.0, kPi);
                    strokeWith(c, color.darker(0.2), g.detail);
                }
                // The term i % 2 makes a zigzag: dots 0, 2 and 4 lie at gy - 12, dots 1 and 3 at
                // gy - 21.
                if (m_look.extra == CatExtra::Coelacanth)
                    for (int i = 0; i < 5; ++i)
                        fillBlob(c, palette::kWhite.withAlpha(0.9), g.cx + 30.0 + i * 13.0, gy - 12.0 - (i % 2) * 9.0, 3.0, 3.0);
            },
            1.0, L);
        // Halfway between the two end points of the tail, 92 and 100, and with the same sway, so
        // the fin stays attached as the tail moves. It is painted second to cover the tail's blunt
        // end.
        const double fx = g.cx + 96.0 + sway;
        const double fy = gy - 60.0;
        draw::part(
            cr,
            [&](cairo_t* c) {
                draw::roundedPolygon(c, {{fx - 4.0, fy + 4.0}, {fx + 8.0, fy - 34.0}, {fx + 10.0, fy - 2.0}, {fx + 34.0, fy - 8.0}},
                                     6.0);
            },
            color.lighter(0.2), {}, 0.8, L);
        break;
    }
    case CatExtra::Ghost: {
        // Starts and ends on a flat edge at gy - 46, which closes the path, and tapers to a
        // swaying tip on the right. The coat colour is used slightly translucent.
        auto wisp = [&](cairo_t* c) {
            cairo_move_to(c, g.cx - 36.0, gy - 46.0);
            cairo_curve_to(c, g.cx - 36.0, gy - 4.0, g.cx + 30.0, gy + 2.0, g.cx + 62.0 + sway, gy - 34.0);
            cairo_curve_to(c, g.cx + 46.0, gy - 22.0, g.cx + 20.0, gy - 30.0, g.cx + 30.0, gy - 46.0);
            cairo_close_path(c);
        };
        draw::part(cr, wisp, m_look.coat.withAlpha(0.92), {}, 1.0, L);
        break;
    }
    default:
        break;
    }
}

// Markings on the torso, placed from bodyCy. No clip is set here: the Mermaid and Ninja rectangles
// paint their full 160 units unless the caller has limited drawing to the body's shape.
void CatAccessoryPainter::decorateBody(cairo_t* cr, const CatGeometry& g) const
{
    switch (m_look.extra) {
    case CatExtra::Raincoat:
        for (int i = 0; i < 2; ++i)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, g.cx, g.bodyCy - 12.0 + i * 18.0, 4.5, 4.5); },
                       palette::kWhite, {}, 0.0, g.detail);
        break;
    case CatExtra::Teruteru:
        // Three folds that fan out slightly, from i * 18 at the top to i * 20 at the bottom. For i
        // = 0 all the x offsets vanish and the fold is a straight vertical line.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, g.cx + i * 18.0, g.bodyCy - 20.0);
            cairo_curve_to(cr, g.cx + i * 22.0, g.bodyCy, g.cx + i * 16.0, g.bodyCy + 20.0, g.cx + i * 20.0, g.bodyCy + 40.0);
            strokeWith(cr, palette::kSilverDeep.withAlpha(0.5), g.detail);
        }
        break;
    case CatExtra::Daruma:
        draw::setColor(cr, palette::kGold);
        // The stroke of 5 is centred on the radius of 16, so the ring covers 13.5 to 18.5 and its
        // middle keeps the body colour.
        cairo_arc(cr, g.cx, g.bodyCy + 4.0, 16.0, 0.0, 2.0 * kPi);
        cairo_set_line_width(cr, 5.0);
        cairo_stroke(cr);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, g.cx + side * 30.0, g.bodyCy + 20.0);
            cairo_curve_to(cr, g.cx + side * 40.0, g.bodyCy + 4.0, g.cx + side * 26.0, g.bodyCy - 4.0, g.cx + side * 34.0,
                           g.bodyCy - 16.0);
            strokeWith(cr, palette::kGold, 4.0);
        }
        break;
    case CatExtra::Mermaid: {
        // Uses the same extraColor as the tail in paintTail, so that the lower body runs into it.
        // The pearls follow afterwards because they are centred on the upper edge and overlap the
        // coloured area by half.
        draw::setColor(cr, m_look.extraColor);
        cairo_rectangle(cr, g.cx - 80.0, g.bodyCy + 8.0, 160.0, 80.0);
        cairo_fill(cr);
        for (int i = -3; i <= 3; ++i)
            fillBlob(cr, palette::kWhite, g.cx + i * 10.0, g.bodyCy + 8.0, 3.5, 3.5);
        break;
    }
    case CatExtra::Ninja:
        draw::setColor(cr, palette::kRed.darker(0.1));
        cairo_rectangle(cr, g.cx - 80.0, g.bodyCy + 2.0, 160.0, 9.0);
        cairo_fill(cr);
        break;
    default:
        break;
    }
}

void CatAccessoryPainter::paintOnBody(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    (void)pose;
    // A little above the chin, at 0.88 of the head's half-height. The collar's curve dips 7 below
    // this y: with headRy at 50 its middle lies at headCy + 51, and the bell that paintFront adds
    // at headCy + 56 hangs over it.
    const double y = g.headCy + g.headRy * 0.88;
    switch (m_look.extra) {
    case CatExtra::Bell:
    case CatExtra::Maneki:
        draw::outlinedStroke(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, g.cx - 34.0, y - 2.0);
                cairo_curve_to(c, g.cx - 16.0, y + 10.0, g.cx + 16.0, y + 10.0, g.cx + 34.0, y - 2.0);
            },
            9.0, m_look.extraColor, g.line);
        break;
    case CatExtra::KingCape:
        // A tuft of white fur on either side of the neck, over the upper corners of the cape from
        // paintBehind.
        for (int side = -1; side <= 1; side += 2)
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, g.cx + side * 30.0, y + 2.0, 16.0, 11.0); }, palette::kWhite,
                       {}, 0.5, g.line);
        break;
    default:
        break;
    }
}

// The back of a hood, centred on the head and 1.14 times its size: with headRx at 50 it reaches
// 57, leaving a rim of 7 on each side. The bumps overlap the main ellipse, so the winding rule is
// set to fill the union; an even-odd fill would punch holes where they overlap.
void CatAccessoryPainter::hood(cairo_t* cr, const CatGeometry& g, const Rgb& color, bool earBumps) const
{
    const double rx = g.headRx * 1.14;
    const double ry = g.headRy * 1.14;
    auto shape = [&](cairo_t* c) {
        draw::ellipse(c, 0.0, -2.0, rx, ry);
        if (earBumps) {
            draw::ellipse(c, -g.headRx * 0.66, -g.headRy * 0.98, 16.0, 16.0);
            draw::ellipse(c, g.headRx * 0.66, -g.headRy * 0.98, 16.0, 16.0);
        }
    };
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Fill every piece first, then one outline around the union (stroke, then cover the inside).
    draw::outline(cr, shape, g.line * 2.0);
    // Begins with an empty path so that the fill covers the shape alone. The outline was stroked
    // at twice the line width, centred on the edge; the fill hides its inner half, and a line of
    // 3, stroked at 6, shows as 3.
    cairo_new_path(cr);
    shape(cr);
    draw::setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A crescent whose outer edge peaks at about -0.84 ry and whose inner edge peaks at -ry + depth.
// The depth is thus measured from the top of the head and must exceed roughly 0.16 ry, or the
// edges would cross in the middle. Callers pass 0.38 to 0.45 ry, and the same colour that they
// give to hood() in paintBehindHead, so that rim and back match.
void CatAccessoryPainter::foreheadBand(cairo_t* cr, const CatGeometry& g, const Rgb& color, double depth) const
{
    // The front rim of a hood, over the top of the face.
    auto band = [&](cairo_t* c) {
        const double rx = g.headRx;
        const double ry = g.headRy;
        cairo_move_to(c, -rx * 1.02, -ry * 0.05);
        cairo_curve_to(c, -rx * 1.02, -ry * 1.1, rx * 1.02, -ry * 1.1, rx * 1.02, -ry * 0.05);
        cairo_curve_to(c, rx * 0.8, -ry * 0.05 - depth * 0.4, rx * 0.5, -ry + depth, 0.0, -ry + depth);
        cairo_curve_to(c, -rx * 0.5, -ry + depth, -rx * 0.8, -ry * 0.05 - depth * 0.4, -rx * 1.02, -ry * 0.05);
        cairo_close_path(c);
    };
    draw::part(cr, band, color, {}, 0.8, g.line);
}

void CatAccessoryPainter::paintBehindHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    (void)pose;
    const double rx = g.headRx;
    const double ry = g.headRy;
    switch (m_look.extra) {
    case CatExtra::FrogHood:
        // The hood goes first because the eyes sit on its upper edge. Each eye is then stacked
        // from large to small: socket, white, pupil, glint. The glint's offset is not multiplied
        // by side, so both eyes catch light from the same direction.
        hood(cr, g, m_look.extraColor, false);
        for (int side = -1; side <= 1; side += 2) {
            const double x = side * rx * 0.5;
            const double y = -ry * 1.08;
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, y, 17.0, 16.0); }, m_look.extraColor, {}, 0.8, g.line);
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, y - 1.0, 11.0, 11.0); }, palette::kWhite, {}, 0.0, g.detail);
            fillBlob(cr, palette::kInk, x, y, 6.0, 7.0);
            fillBlob(cr, palette::kWhite, x + 2.0, y - 3.0, 2.2, 2.2);
        }
        break;
    case CatExtra::Raincoat:
        // The one hood with ear bumps; the ears proper are reported as hidden by hidesEars().
        hood(cr, g, m_look.extraColor, true);
        break;
    case CatExtra::PenguinHood:
        hood(cr, g, Rgb::hex(0x3f3b4d), false);
        break;
    case CatExtra::DolphinHood:
        // The fin precedes the hood, which then covers its base. With ry at 50 the base lies near
        // -52, below the hood's top at -59, and the tip rises to about -87.
        draw::part(
            cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{-14.0, -ry * 1.05}, {18.0, -ry * 1.75}, {22.0, -ry * 1.02}}, 8.0); },
            m_look.extraColor, {}, 0.8, g.line);
        hood(cr, g, m_look.extraColor, false);
        break;
    case CatExtra::Teruteru:
        hood(cr, g, Rgb::hex(0xfbfbf8), false);
        break;
    case CatExtra::JellyHat:
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 2; ++k) {
                // Two tentacles to a side, rooted at 0.72 and 0.94 of the head's half-width.
                const double x = side * rx * (0.72 + 0.22 * k);
                cairo_move_to(cr, x, -ry * 0.4);
                cairo_curve_to(cr, x + side * 10.0, ry * 0.2, x - side * 8.0, ry * 0.6, x + side * 6.0, ry * 1.15);
                // The dark pass is wider by one line on each side, and the coloured pass on top
                // leaves that margin as an outline. The curve between them has to repeat the first
                // one exactly, since the stroke has cleared the path.
                strokeWith(cr, palette::kLine, 7.0 + 2.0 * g.line);
                cairo_move_to(cr, x, -ry * 0.4);
                cairo_curve_to(cr, x + side * 10.0, ry * 0.2, x - side * 8.0, ry * 0.6, x + side * 6.0, ry * 1.15);
                strokeWith(cr, m_look.extraColor.mix(palette::kPink, 0.3), 7.0);
            }
        }
        break;
    case CatExtra::Coelacanth:
        // The base lies lower than the top of the head, about 0.9 ry above the centre, so the head
        // hides it and the fin seems to grow out of it.
        draw::part(
            cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{-20.0, -ry * 0.92}, {6.0, -ry * 1.6}, {24.0, -ry * 0.9}}, 8.0); },
            m_look.extraColor, {}, 0.8, g.line);
        break;
    default:
        break;
    }
}

// Two rounded triangles meet with their points at (x, y), and the knot is painted last to cover
// the join. The size is the reach to one side: at 17 each loop is 17 long and 18.7 high at its
// outer edge.
void CatAccessoryPainter::bow(cairo_t* cr, double x, double y, double size, const Rgb& color, double line) const
{
    for (int side = -1; side <= 1; side += 2) {
        draw::part(
            cr,
            [&](cairo_t* c) {
                draw::roundedPolygon(c, {{x, y}, {x + side * size, y - size * 0.55}, {x + side * size, y + size * 0.55}},
                                     size * 0.28);
            },
            color, {}, 0.7, line);
    }
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x, y, size * 0.28, size * 0.3); }, color.darker(0.1), {}, 0.4, line);
}

// Petal centres lie at 0.55 of size, 72 degrees apart, beginning straight up. With a radius of
// 0.42 neighbouring petals overlap, so they are outlined as one union. They leave a small hole in
// the middle, at most about 0.18 of size from the centre, which the yellow disc of 0.26 covers.
void CatAccessoryPainter::flower(cairo_t* cr, double x, double y, double size, const Rgb& petal, double line) const
{
    auto petals = [&](cairo_t* c) {
        for (int i = 0; i < 5; ++i) {
            const double a = -kPi / 2.0 + i * 2.0 * kPi / 5.0;
            draw::ellipse(c, x + std::cos(a) * size * 0.55, y + std::sin(a) * size * 0.55, size * 0.42, size * 0.42);
        }
    };
    draw::outline(cr, petals, line * 2.0);
    cairo_new_path(cr);
    petals(cr);
    draw::setColor(cr, petal);
    cairo_fill(cr);
    fillBlob(cr, palette::kYellow, x, y, size * 0.26, size * 0.26);
}

// A seven-point outline with three spikes, standing on a base line at 0.86 of the head's
// half-height. scale enlarges the crown and its jewels but does not move the base, so the larger
// one of KingCape still sits on the head.
void CatAccessoryPainter::crown(cairo_t* cr, const CatGeometry& g, double scale) const
{
    const double w = 46.0 * scale;
    const double h = 30.0 * scale;
    const double base = -g.headRy * 0.86;
    auto shape = [&](cairo_t* c) {
        draw::roundedPolygon(c,
                             {{-w / 2.0, base}, {-w / 2.0 - 4.0 * scale, base - h}, {-w / 4.0, base - h * 0.55},
                              {0.0, base - h * 1.15}, {w / 4.0, base - h * 0.55}, {w / 2.0 + 4.0 * scale, base - h},
                              {w / 2.0, base}},
                             3.0 * scale);
    };
    draw::part(
        cr, shape, palette::kGold,
        [&](cairo_t* c) {
            fillBlob(c, palette::kRed, 0.0, base - h * 0.3, 5.0 * scale, 5.0 * scale);
            fillBlob(c, palette::kBlue, -w * 0.3, base - h * 0.22, 3.5 * scale, 3.5 * scale);
            fillBlob(c, palette::kLeaf, w * 0.3, base - h * 0.22, 3.5 * scale, 3.5 * scale);
        },
        1.0, g.line);
    // The pearls repeat the spike tips of the polygon above and must follow any change there. At
    // scale 1 they are centred at x = -27, 0 and 27, at heights of 30, 34.5 and 30 over the base.
    for (int i = -1; i <= 1; ++i)
        fillBlob(cr, palette::kWhite, i * (w / 2.0 + 4.0 * scale) * (i == 0 ? 0.0 : 1.0),
                 base - h * (i == 0 ? 1.15 : 1.0), 3.2 * scale, 3.2 * scale);
}

void CatAccessoryPainter::halo(cairo_t* cr, const CatGeometry& g) const
{
    // Measured up from the top of the head: 34 clears visible ears, while 18 is enough without
    // them.
    const double y = -g.headRy - (hidesEars() ? 18.0 : 34.0);
    draw::glow(cr, 0.0, y, 40.0, palette::kYellow.withAlpha(0.5));
    cairo_new_path(cr);
    // The ring is traced twice, first dark and wider by two detail lines, then gold. The glow
    // comes before both so that it does not wash over the gold.
    draw::ellipse(cr, 0.0, y, 30.0, 8.5);
    strokeWith(cr, palette::kLine, 7.0 + 2.0 * g.detail);
    draw::ellipse(cr, 0.0, y, 30.0, 8.5);
    strokeWith(cr, palette::kGold, 7.0);
}

void CatAccessoryPainter::paintOnHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    (void)pose;
    const double rx = g.headRx;
    const double ry = g.headRy;
    const double L = g.line;
    // Where the glasses and the brows of Moustache and Daruma expect the eyes. A face with its
    // eyes elsewhere would no longer line up with them.
    const double eyeX = rx * 0.40;
    const double eyeY = ry * 0.10;
    switch (m_look.extra) {
    case CatExtra::Ribbon:
        bow(cr, rx * 0.58, -ry * 0.82, 17.0, m_look.extraColor, L);
        break;
    case CatExtra::Flower:
        flower(cr, rx * 0.62, -ry * 0.8, 15.0, m_look.extraColor.lighter(0.3), L);
        break;
    case CatExtra::Crown:
        crown(cr, g, 1.0);
        break;
    case CatExtra::Halo:
    case CatExtra::Divine:
        halo(cr, g);
        // Divine is a halo plus a gold forehead mark; its glow comes from paintBehind and its
        // cloud from paintFront.
        if (m_look.extra == CatExtra::Divine)
            fillBlob(cr, palette::kGold, 0.0, -ry * 0.55, 5.0, 5.0);
        break;
    case CatExtra::NightCap: {
        // Runs from the left brim over the head to a drooping tip at 1.25 rx, back to the right
        // brim, and along a raised curve that leaves the face free.
        auto cap = [&](cairo_t* c) {
            cairo_move_to(c, -rx * 1.0, -ry * 0.35);
            cairo_curve_to(c, -rx * 0.9, -ry * 1.5, rx * 0.6, -ry * 1.7, rx * 1.25, -ry * 0.55);
            cairo_curve_to(c, rx * 0.9, -ry * 0.9, rx * 0.7, -ry * 0.7, rx * 1.0, -ry * 0.35);
            cairo_curve_to(c, rx * 0.4, -ry * 0.6, -rx * 0.4, -ry * 0.6, -rx * 1.0, -ry * 0.35);
            cairo_close_path(c);
        };
        draw::part(
            cr, cap, m_look.extraColor,
            [&](cairo_t* c) {
                // Slanted stripes, 30 apart and leaning 20 to the right. They run from -2 ry down
                // to 0, more than the height of the cap, so they cross it from edge to edge.
                for (int i = 0; i < 4; ++i) {
                    cairo_move_to(c, -rx + i * 30.0, -ry * 2.0);
                    cairo_line_to(c, -rx + 20.0 + i * 30.0, 0.0);
                    strokeWith(c, palette::kWhite.withAlpha(0.6), 6.0);
                }
            },
            1.0, L);
        // The pompom goes last, over the pointed tip of the cap.
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, rx * 1.25, -ry * 0.5, 10.0, 10.0); }, palette::kWhite, {}, 0.6, L);
        break;
    }
    case CatExtra::Raincoat:
        foreheadBand(cr, g, m_look.extraColor, ry * 0.42);
        break;
    case CatExtra::SailorHat: {
        cairo_save(cr);
        // The hat is described around its own origin and then tilted by 0.18 radians, about 10
        // degrees clockwise. The save and restore pair keeps that shift and tilt from carrying
        // over to whatever is drawn next.
        cairo_translate(cr, rx * 0.12, -ry * 0.9);
        cairo_rotate(cr, 0.18);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 0.0, -8.0, 30.0, 17.0); }, palette::kWhite, {}, 1.0, L);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -33.0, -4.0, 66.0, 12.0, 6.0); }, m_look.extraColor, {}, 0.6, L);
        fillBlob(cr, palette::kYellow, 0.0, 2.0, 4.0, 4.0);
        cairo_restore(cr);
        break;
    }
    case CatExtra::FrogHood:
        foreheadBand(cr, g, m_look.extraColor, ry * 0.38);
        break;
    case CatExtra::Glasses: {
        // With rx at 50 the radius is 14.8 and the lens centres lie at 20 to either side. The
        // lenses then end 5.2 from the middle, which is the gap the bridge spans; the radius must
        // stay below eyeX for there to be one.
        const double r = rx * 0.185 * 1.6;
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_arc(cr, side * eyeX, eyeY, r, 0.0, 2.0 * kPi);
            draw::setColor(cr, palette::kWhite.withAlpha(0.22));
            // Keeps the circle in the path, so that strokeWith can draw the rim along the same
            // curve.
            cairo_fill_preserve(cr);
            strokeWith(cr, m_look.extraColor, 3.5);
            cairo_new_path(cr);
            // A short glint at the upper left of either lens, on a circle of 0.7 the radius. The
            // new path before it prevents a connecting line.
            cairo_arc(cr, side * eyeX, eyeY, r * 0.7, -2.4, -1.8);
            strokeWith(cr, palette::kWhite.withAlpha(0.9), 2.5);
        }
        cairo_move_to(cr, -eyeX + r, eyeY - 2.0);
        cairo_curve_to(cr, -4.0, eyeY - 8.0, 4.0, eyeY - 8.0, eyeX - r, eyeY - 2.0);
        strokeWith(cr, m_look.extraColor, 3.5);
        break;
    }
    case CatExtra::Moustache: {
        const double y = ry * 0.38;
        for (int side = -1; side <= 1; side += 2) {
            // One half of the moustache; both halves start and end on the centre line at the same
            // y, so they meet without a gap.
            auto m = [&](cairo_t* c) {
                cairo_move_to(c, 0.0, y);
                cairo_curve_to(c, side * 10.0, y - 8.0, side * 26.0, y - 6.0, side * 30.0, y + 2.0);
                cairo_curve_to(c, side * 36.0, y - 6.0, side * 44.0, y - 8.0, side * 42.0, y - 16.0);
                cairo_curve_to(c, side * 50.0, y - 4.0, side * 34.0, y + 12.0, side * 22.0, y + 8.0);
                cairo_curve_to(c, side * 12.0, y + 6.0, side * 4.0, y + 6.0, 0.0, y);
                cairo_close_path(c);
            };
            draw::part(cr, m, m_look.extraColor, {}, 0.4, g.detail);
            // Bushy brows.
            cairo_move_to(cr, side * (eyeX - 12.0), eyeY - 20.0);
            cairo_curve_to(cr, side * eyeX, eyeY - 28.0, side * (eyeX + 10.0), eyeY - 24.0, side * (eyeX + 14.0), eyeY - 18.0);
            // The brow is stroked at 9 and then again at 7, which leaves an edge of 1 on each
            // side.
            strokeWith(cr, palette::kLine, 7.0 + 2.0);
            cairo_move_to(cr, side * (eyeX - 12.0), eyeY - 20.0);
            cairo_curve_to(cr, side * eyeX, eyeY - 28.0, side * (eyeX + 10.0), eyeY - 24.0, side * (eyeX + 14.0), eyeY - 18.0);
            strokeWith(cr, m_look.extraColor, 7.0);
        }
        break;
    }
    case CatExtra::Sakura:
        flower(cr, rx * 0.6, -ry * 0.82, 14.0, Rgb::hex(0xffc2d4), L);
        flower(cr, rx * 0.85, -ry * 0.45, 9.0, Rgb::hex(0xffd6e2), g.detail);
        break;
    case CatExtra::Earmuffs: {
        cairo_new_path(cr);
        // Only the upper part of the circle: the ends stop 0.08 pi, about 14 degrees, above its
        // horizontal axis. With both head radii at 50 they lie near (44.6, -21.4), within the cups
        // of radius 19 centred at (43, -27.5). The cups are therefore painted after the band.
        cairo_arc(cr, 0.0, -ry * 0.2, rx * 0.92, kPi * 1.08, kPi * 1.92);
        strokeWith(cr, palette::kLine, 8.0 + 2.0 * L);
        cairo_arc(cr, 0.0, -ry * 0.2, rx * 0.92, kPi * 1.08, kPi * 1.92);
        strokeWith(cr, m_look.extraColor, 8.0);
        for (int side = -1; side <= 1; side += 2) {
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, side * rx * 0.86, -ry * 0.55, 19.0, 19.0); }, palette::kWhite,
                       [&](cairo_t* c) { fillBlob(c, palette::kSky.withAlpha(0.5), side * rx * 0.86, -ry * 0.5, 10.0, 10.0); },
                       1.0, L);
        }
        draw::setColor(cr, palette::kWhite);
        draw::star(cr, -rx * 0.25, -ry * 0.7, 7.0, 3.0, 6, 0.0, 1.0);
        cairo_fill(cr);
        break;
    }
    case CatExtra::PenguinHood:
        // The dark colour is a literal here and in the hood() call of paintBehindHead, and the two
        // have to stay equal; extraColor goes to the beak alone.
        foreheadBand(cr, g, Rgb::hex(0x3f3b4d), ry * 0.45);
        draw::part(
            cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{-12.0, -ry * 0.62}, {12.0, -ry * 0.62}, {0.0, -ry * 0.35}}, 4.0); },
            m_look.extraColor, {}, 0.6, L);
        break;
    case CatExtra::OctopusHat: {
        // The name c holds the colour in this case, so the drawing callbacks call their context
        // cc.
        const Rgb c = m_look.extraColor;
        // The legs precede the head, which covers the roots of the inner pair. The outer pair
        // starts 16 further out and ends 8 lower.
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 2; ++k) {
                auto leg = [&](cairo_t* cc) {
                    const double x = side * (rx * 0.55 + k * 16.0);
                    cairo_move_to(cc, x, -ry * 0.7);
                    cairo_curve_to(cc, x + side * 16.0, -ry * 0.5, x + side * 14.0, -ry * 0.1, x + side * 4.0, ry * 0.05 + k * 8.0);
                };
                draw::outlinedStroke(cr, leg, 10.0, c.lighter(0.08), L);
            }
        }
        draw::part(
            cr, [&](cairo_t* cc) { draw::ellipse(cc, 0.0, -ry * 0.98, rx * 0.72, ry * 0.56); }, c,
            [&](cairo_t* cc) {
                fillBlob(cc, c.lighter(0.4), -rx * 0.35, -ry * 1.2, 6.0, 5.0);
                fillBlob(cc, c.lighter(0.4), rx * 0.3, -ry * 1.3, 5.0, 4.0);
            },
            1.0, L);
        for (int side = -1; side <= 1; side += 2) {
            fillBlob(cr, palette::kWhite, side * 12.0, -ry * 0.92, 6.5, 7.0);
            fillBlob(cr, palette::kInk, side * 12.0, -ry * 0.9, 3.5, 4.5);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 0.0, -ry * 0.8, 5.0, 0.2, kPi - 0.2);
        strokeWith(cr, palette::kLine, g.detail);
        break;
    }
    case CatExtra::JellyHat: {
        auto dome = [&](cairo_t* c) {
            cairo_move_to(c, -rx * 0.95, -ry * 0.55);
            cairo_curve_to(c, -rx * 0.95, -ry * 1.6, rx * 0.95, -ry * 1.6, rx * 0.95, -ry * 0.55);
            // The lower edge returns from right to left in six scallops, each a third of 0.95 rx
            // wide. With rx at 60 they meet at 57, 38, 19, 0, -19, -38 and -57, so the last one
            // ends where the dome began. The count and the divisor have to change together.
            for (int i = 0; i < 6; ++i) {
                const double x0 = rx * 0.95 - i * rx * 0.95 / 3.0;
                cairo_curve_to(c, x0 - 6.0, -ry * 0.4, x0 - rx * 0.95 / 3.0 + 6.0, -ry * 0.4, x0 - rx * 0.95 / 3.0, -ry * 0.55);
            }
            cairo_close_path(c);
        };
        draw::part(
            cr, dome, m_look.extraColor.mix(palette::kPink, 0.25).withAlpha(0.88),
            [&](cairo_t* c) { fillBlob(c, palette::kWhite.withAlpha(0.55), -rx * 0.4, -ry * 1.05, 10.0, 6.0); }, 0.8, L);
        break;
    }
    case CatExtra::KingCape:
        crown(cr, g, 1.25);
        break;
    case CatExtra::Coral:
        for (int side = -1; side <= 1; side += 2) {
            // A stem and two twigs as three separate lines in a single path. Stroking them
            // together gives the branch one common outline; separate calls would draw dark seams
            // across the forks.
            auto branch = [&](cairo_t* c) {
                const double x = side * rx * 0.35;
                cairo_move_to(c, x, -ry * 0.85);
                cairo_line_to(c, x + side * 6.0, -ry * 1.45);
                cairo_move_to(c, x + side * 3.0, -ry * 1.15);
                cairo_line_to(c, x + side * 18.0, -ry * 1.35);
                cairo_move_to(c, x + side * 5.0, -ry * 1.35);
                cairo_line_to(c, x - side * 6.0, -ry * 1.6);
            };
            draw::outlinedStroke(cr, branch, 7.0, m_look.extraColor, L);
        }
        break;
    case CatExtra::DolphinHood:
        foreheadBand(cr, g, m_look.extraColor, ry * 0.4);
        break;
    case CatExtra::Mermaid: {
        // A scallop clip by the ear.
        const double x = rx * 0.6;
        const double y = -ry * 0.8;
        auto shell = [&](cairo_t* c) {
            cairo_move_to(c, x, y + 10.0);
            cairo_line_to(c, x - 13.0, y - 4.0);
            cairo_curve_to(c, x - 10.0, y - 16.0, x + 10.0, y - 16.0, x + 13.0, y - 4.0);
            cairo_close_path(c);
        };
        draw::part(
            cr, shell, Rgb::hex(0xffd0dc),
            [&](cairo_t* c) {
                // The three ribs share their foot and are stroked as one path, so the translucent
                // colour does not darken where they meet.
                for (int i = -1; i <= 1; ++i) {
                    cairo_move_to(c, x, y + 8.0);
                    cairo_line_to(c, x + i * 8.0, y - 12.0);
                }
                strokeWith(c, palette::kLine.withAlpha(0.5), g.detail * 0.8);
            },
            0.6, L);
        break;
    }
    case CatExtra::Lantern: {
        auto stalk = [&](cairo_t* c) {
            cairo_move_to(c, 0.0, -ry * 0.85);
            cairo_curve_to(c, 4.0, -ry * 1.6, rx * 0.5, -ry * 1.9, rx * 0.62, -ry * 1.45);
        };
        // Stalk, glow, bulb, in that order: the glow shines over the stalk, and the bulb then
        // covers both the brightest spot and the stalk's end at -1.45 ry, which falls within its
        // radius for ordinary head sizes.
        draw::outlinedStroke(cr, stalk, 5.0, m_look.coat.lighter(0.1), g.detail);
        draw::glow(cr, rx * 0.62, -ry * 1.38, 34.0, palette::kYellow.withAlpha(0.75));
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, rx * 0.62, -ry * 1.38, 11.0, 11.0); }, m_look.extraColor.lighter(0.3),
                   {}, 0.4, L);
        break;
    }
    case CatExtra::Ryugu: {
        // A five-point tiara resting on this line, with a pearl and a flower to its left. The
        // ribbon that belongs to it is drawn by paintBehind.
        const double base = -ry * 0.9;
        draw::part(
            cr,
            [&](cairo_t* c) {
                draw::roundedPolygon(c, {{-24.0, base}, {-16.0, base - 16.0}, {0.0, base - 24.0}, {16.0, base - 16.0}, {24.0, base}},
                                     4.0);
            },
            palette::kGold, {}, 0.8, L);
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 0.0, base - 12.0, 6.0, 6.0); }, palette::kWhite, {}, 0.5, g.detail);
        flower(cr, -rx * 0.62, -ry * 0.78, 12.0, Rgb::hex(0xffc2d4), L);
        break;
    }
    case CatExtra::Wheat: {
        const double x = rx * 0.62;
        const double y = -ry * 0.7;
        cairo_move_to(cr, x - 6.0, y + 10.0);
        cairo_line_to(cr, x + 10.0, y - 34.0);
        strokeWith(cr, palette::kLine, 3.0 + 2.0 * g.detail);
        cairo_move_to(cr, x - 6.0, y + 10.0);
        cairo_line_to(cr, x + 10.0, y - 34.0);
        strokeWith(cr, palette::kGoldDeep, 3.0);
        // Four pairs of grains, each 7 higher and 1.9 further right than the last, to follow the
        // lean of the stalk. Working upwards lets a pair overlap the one below, and the top pair
        // reaches past the stalk's end.
        for (int i = 0; i < 4; ++i)
            for (int side = -1; side <= 1; side += 2)
                draw::part(
                    cr,
                    [&](cairo_t* c) {
                        draw::ellipse(c, x + 4.0 + i * 1.9 + side * 6.0, y - 10.0 - i * 7.0, 4.5, 7.0);
                    },
                    m_look.extraColor, {}, 0.4, g.detail);
        break;
    }
    case CatExtra::Sushi: {
        const double top = -ry * 0.9;
        // Rice, salmon and wrap are stacked in painting order. The wrap spans top - 28 to top + 2,
        // so it crosses both layers beneath it.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -30.0, top - 18.0, 60.0, 22.0, 10.0); }, palette::kWhite,
                   {}, 0.7, L);
        auto salmon = [&](cairo_t* c) {
            cairo_move_to(c, -38.0, top - 12.0);
            cairo_curve_to(c, -20.0, top - 34.0, 20.0, top - 34.0, 40.0, top - 14.0);
            cairo_curve_to(c, 20.0, top - 20.0, -20.0, top - 20.0, -38.0, top - 12.0);
            cairo_close_path(c);
        };
        draw::part(
            cr, salmon, Rgb::hex(0xff9a6a),
            [&](cairo_t* c) {
                for (int i = -2; i <= 2; ++i) {
                    cairo_move_to(c, i * 14.0 - 4.0, top - 32.0);
                    cairo_line_to(c, i * 14.0 + 4.0, top - 14.0);
                }
                strokeWith(c, palette::kWhite.withAlpha(0.8), 3.0);
            },
            0.8, L);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -7.0, top - 28.0, 14.0, 30.0, 3.0); }, Rgb::hex(0x3b5a3a), {},
                   0.3, g.detail);
        break;
    }
    case CatExtra::Ninja: {
        // The mask over the muzzle.
        auto mask = [&](cairo_t* c) {
            cairo_move_to(c, -rx * 1.0, ry * 0.2);
            cairo_curve_to(c, -rx * 0.4, ry * 0.28, rx * 0.4, ry * 0.28, rx * 1.0, ry * 0.2);
            cairo_curve_to(c, rx * 0.95, ry * 0.9, rx * 0.4, ry * 1.02, 0.0, ry * 1.02);
            cairo_curve_to(c, -rx * 0.4, ry * 1.02, -rx * 0.95, ry * 0.9, -rx * 1.0, ry * 0.2);
            cairo_close_path(c);
        };
        draw::part(cr, mask, m_look.extraColor, {}, 0.8, L);
        auto band = [&](cairo_t* c) {
            cairo_move_to(c, -rx * 0.98, -ry * 0.42);
            cairo_curve_to(c, -rx * 0.4, -ry * 0.6, rx * 0.4, -ry * 0.6, rx * 0.98, -ry * 0.42);
        };
        draw::outlinedStroke(cr, band, 11.0, m_look.extraColor, L);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -12.0, -ry * 0.66, 24.0, 12.0, 3.0); }, palette::kSilver, {},
                   0.6, g.detail);
        // Two loose ends of the headband leave from one point at its right. The k terms lift the
        // second: with ry at 50 the ends finish at y = -22.5 and -40.
        for (int k = 0; k < 2; ++k) {
            auto tailPiece = [&](cairo_t* c) {
                cairo_move_to(c, rx * 0.95, -ry * 0.45);
                cairo_curve_to(c, rx * 1.2, -ry * (0.5 + k * 0.3), rx * 1.35, -ry * (0.2 + k * 0.3), rx * 1.55,
                               -ry * (0.45 + k * 0.35));
            };
            draw::outlinedStroke(cr, tailPiece, 7.0, m_look.extraColor, g.detail);
        }
        break;
    }
    case CatExtra::Ghost: {
        // The ghost's white forehead triangle on its band.
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -rx * 0.62, -ry * 0.74, rx * 1.24, 7.0, 3.5); }, palette::kWhite, {}, 0.0,
                   g.detail);
        // The triangle's base, at -0.66 ry, falls on the band just painted, so the two white
        // shapes overlap and read as one piece.
        draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{-15.0, -ry * 0.66}, {0.0, -ry * 0.66 - 24.0}, {15.0, -ry * 0.66}}, 3.0); },
                   palette::kWhite, {}, 0.3, g.detail);
        break;
    }
    case CatExtra::KappaPlate: {
        for (int i = 0; i < 9; ++i) {
            // Angles from pi to 2 pi have a sine of zero or less, so the nine leaves follow the
            // back half of a flat ellipse, from -0.5 rx to 0.5 rx. The plate comes afterwards,
            // covers the feet of the inner leaves and leaves the outermost ones showing.
            const double a = kPi + i * kPi / 8.0;
            const double x = std::cos(a) * rx * 0.5;
            const double y = -ry * 0.95 + std::sin(a) * ry * 0.12;
            draw::part(
                cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{x - 6.0, y + 6.0}, {x, y - 10.0}, {x + 6.0, y + 6.0}}, 3.0); },
                palette::kLeafDeep, {}, 0.0, g.detail);
        }
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 0.0, -ry * 0.98, rx * 0.4, ry * 0.16); }, m_look.extraColor,
                   [&](cairo_t* c) { fillBlob(c, palette::kSky.withAlpha(0.6), 0.0, -ry * 0.96, rx * 0.3, ry * 0.09); }, 0.5, L);
        break;
    }
    case CatExtra::Tengu: {
        // A long nose that rises from below the face's centre and leans to the right. It takes a
        // darker shade of the coat, not extraColor, to look like part of the face. The leaf fan
        // follows in paintFront.
        auto nose = [&](cairo_t* c) {
            cairo_move_to(c, -8.0, ry * 0.34);
            cairo_curve_to(c, -8.0, ry * 0.0, 10.0, -ry * 0.32, 16.0, -ry * 0.36);
            cairo_curve_to(c, 22.0, -ry * 0.36, 12.0, ry * 0.1, 8.0, ry * 0.34);
            cairo_close_path(c);
        };
        draw::part(cr, nose, m_look.coat.darker(0.08), {}, 1.0, L);
        draw::part(cr, [&](cairo_t* c) { draw::roundedRect(c, -13.0, -ry * 1.12, 26.0, 18.0, 5.0); }, palette::kInk, {}, 0.5, L);
        fillBlob(cr, palette::kWhite, -8.0, -ry * 0.72, 5.0, 5.0);
        fillBlob(cr, palette::kWhite, 8.0, -ry * 0.72, 5.0, 5.0);
        break;
    }
    case CatExtra::Gem: {
        auto gem = [&](cairo_t* c) {
            draw::roundedPolygon(c, {{0.0, -ry * 0.82}, {12.0, -ry * 0.6}, {0.0, -ry * 0.36}, {-12.0, -ry * 0.6}}, 2.0);
        };
        draw::part(
            cr, gem, m_look.extraColor,
            [&](cairo_t* c) {
                draw::setColor(c, palette::kWhite.withAlpha(0.6));
                draw::roundedPolygon(c, {{0.0, -ry * 0.8}, {6.0, -ry * 0.62}, {-6.0, -ry * 0.62}}, 1.0);
                cairo_fill(c);
            },
            0.4, L);
        draw::setColor(cr, palette::kWhite);
        // Adds a path only; the colour set before it and the fill after it make it visible.
        draw::sparkle(cr, 16.0, -ry * 0.86, 7.0);
        cairo_fill(cr);
        break;
    }
    case CatExtra::Daruma:
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * (eyeX - 10.0), eyeY - 16.0);
            cairo_curve_to(cr, side * (eyeX - 2.0), eyeY - 26.0, side * (eyeX + 12.0), eyeY - 26.0, side * (eyeX + 16.0), eyeY - 14.0);
            strokeWith(cr, palette::kInk, 6.0);
        }
        break;
    default:
        break;
    }
}

// The last layer of an accessory, with positions taken from CatGeometry again instead of the
// head's centre. Things that hang at the chin or stand before the body belong here, and the rarity
// sparkles come after them.
void CatAccessoryPainter::paintFront(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    (void)pose;
    const double L = g.line;
    switch (m_look.extra) {
    case CatExtra::Bell:
    case CatExtra::Maneki: {
        // Set 6 below the chin, over the middle of the collar that paintOnBody draws for the same
        // two accessories. The slit follows the bell because it is drawn on its surface.
        const double by = headBottom(g) + 6.0;
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, g.cx, by, 9.0, 9.0); }, palette::kGold, {}, 1.0, L);
        cairo_move_to(cr, g.cx, by + 1.0);
        cairo_line_to(cr, g.cx, by + 7.0);
        strokeWith(cr, palette::kLine, g.detail);
        if (m_look.extra == CatExtra::Maneki) {
            const double x = g.cx + 26.0;
            const double y = g.groundY - 30.0;
            draw::part(
                cr, [&](cairo_t* c) { draw::ellipse(c, x, y, 14.0, 20.0); }, palette::kGold,
                [&](cairo_t* c) {
                    for (int i = -1; i <= 1; ++i) {
                        cairo_move_to(c, x - 8.0, y + i * 7.0);
                        cairo_line_to(c, x + 8.0, y + i * 7.0);
                    }
                    strokeWith(c, palette::kGoldDeep, 2.0);
                },
                1.0, L);
            // The paw goes over the lower left edge of the coin, so that the cat seems to hold it.
            // The other paw is the subject of raisesLeftPaw().
            draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, x - 10.0, y + 8.0, 11.0, 9.0); }, m_look.white, {}, 0.6, L);
        }
        break;
    }
    case CatExtra::Scarf: {
        const double y = headBottom(g) - 6.0;
        // The hanging end is painted before the band, which then hides its top edge. Its darker
        // shade sets it apart from the band.
        auto tail = [&](cairo_t* c) {
            draw::roundedPolygon(c, {{g.cx + 14.0, y}, {g.cx + 34.0, y + 4.0}, {g.cx + 30.0, y + 40.0}, {g.cx + 14.0, y + 38.0}},
                                 5.0);
        };
        draw::part(cr, tail, m_look.extraColor.darker(0.08), {}, 0.8, L);
        auto band = [&](cairo_t* c) {
            cairo_move_to(c, g.cx - 40.0, y - 6.0);
            cairo_curve_to(c, g.cx - 20.0, y + 8.0, g.cx + 20.0, y + 8.0, g.cx + 40.0, y - 6.0);
        };
        draw::outlinedStroke(cr, band, 14.0, m_look.extraColor, L);
        break;
    }
    case CatExtra::Teruteru:
        bow(cr, g.cx, headBottom(g) + 2.0, 15.0, m_look.extraColor, L);
        break;
    case CatExtra::Balloon: {
        const double bx = g.cx + 70.0;
        const double by = g.headCy - 44.0;
        // The string goes first and ends at by + 28, exactly the bottom of the balloon's ellipse.
        // The small knot, from by + 26 to by + 32, is painted last to hide the join.
        cairo_move_to(cr, g.cx + 18.0, g.groundY - 12.0);
        cairo_curve_to(cr, g.cx + 50.0, g.groundY - 50.0, bx - 20.0, by + 60.0, bx, by + 28.0);
        strokeWith(cr, palette::kLine, 2.5);
        draw::part(
            cr, [&](cairo_t* c) { draw::ellipse(c, bx, by, 24.0, 28.0); }, m_look.extraColor,
            [&](cairo_t* c) { fillBlob(c, palette::kWhite.withAlpha(0.6), bx - 8.0, by - 10.0, 6.0, 9.0); }, 1.0, L);
        draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{bx - 5.0, by + 32.0}, {bx + 5.0, by + 32.0}, {bx, by + 26.0}}, 1.5); },
                   m_look.extraColor, {}, 0.0, g.detail);
        break;
    }
    case CatExtra::Tengu: {
        const double x = g.cx - 50.0;
        const double y = g.groundY - 44.0;
        cairo_move_to(cr, x + 14.0, y + 30.0);
        cairo_line_to(cr, x, y);
        strokeWith(cr, palette::kWoodDeep, 4.0);
        auto leaf = [&](cairo_t* c) {
            for (int i = 0; i < 7; ++i) {
                // Seven lobes 0.42 radians, about 24 degrees, apart, spread evenly around straight
                // up from -162 to -18 degrees. The disc at the centre ties them together, and the
                // outline is drawn once around the union, as in hood() and flower().
                const double a = -kPi / 2.0 + (i - 3) * 0.42;
                draw::ellipse(c, x + std::cos(a) * 16.0, y + std::sin(a) * 16.0, 8.0, 8.0);
            }
            draw::ellipse(c, x, y, 12.0, 12.0);
        };
        draw::outline(cr, leaf, L * 2.0);
        cairo_new_path(cr);
        leaf(cr);
        draw::setColor(cr, palette::kLeafDeep);
        cairo_fill(cr);
        break;
    }
    case CatExtra::Divine: {
        auto cloud = [&](cairo_t* c) {
            // Seven overlapping puffs from cx - 60 to cx + 60, those with an even i raised by 4
            // for a bumpy top. The comparison with 0 also works for negative numbers, where -3 % 2
            // is -1.
            for (int i = -3; i <= 3; ++i)
                draw::ellipse(c, g.cx + i * 20.0, g.groundY - 8.0 - (i % 2 == 0 ? 4.0 : 0.0), 18.0, 12.0);
        };
        draw::outline(cr, cloud, L * 2.0);
        cairo_new_path(cr);
        cloud(cr);
        draw::setColor(cr, palette::kWhite);
        cairo_fill(cr);
        break;
    }
    default:
        break;
    }
    // Sparkles around the rarest cats.
    if (m_look.rare >= 4) {
        // Each row holds an x offset from cx, a y offset from headCy and a size. The count below
        // must not exceed the number of rows.
        const double positions[3][3] = {{-78.0, -40.0, 9.0}, {80.0, -10.0, 7.0}, {-70.0, 50.0, 6.0}};
        const int count = m_look.rare >= 5 ? 3 : 2;
        for (int i = 0; i < count; ++i) {
            const double x = g.cx + positions[i][0];
            const double y = g.headCy + positions[i][1];
            draw::setColor(cr, palette::kLine.withAlpha(0.8));
            // A darker sparkle, larger by 2.5, lies beneath each coloured one and shows as its
            // outline.
            draw::sparkle(cr, x, y, positions[i][2] + 2.5);
            cairo_fill(cr);
            // The && binds tighter than the ?:, so pink goes to the second sparkle at rarity 5 and
            // up, and yellow to the rest.
            draw::setColor(cr, i == 1 && m_look.rare >= 5 ? palette::kPink.lighter(0.3) : palette::kYellow);
            draw::sparkle(cr, x, y, positions[i][2]);
            cairo_fill(cr);
        }
    }
}

} // namespace assetgen
