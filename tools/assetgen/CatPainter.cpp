/*
 * Draws a cat with cairo from its look and a pose, back to front, so that later shapes cover
 * earlier ones. The entry points pick a geometry, settle the line widths for their scale and then
 * paint either the whole figure or the head alone. The figure uses frame coordinates with y
 * growing downwards, while ears, face and head markings use a space whose origin is the head's
 * centre. An extra painter is asked at fixed points what it adds, hides or recolours. The drawing
 * steps share one cairo state, so transforms and clips sit between save and restore.
 */
#include "CatPainter.h"

#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Poses give angles in degrees; cairo takes radians.
constexpr double kDeg = kPi / 180.0;

using draw::Point;

// A soft, slightly square head: an ellipse with a fuller bottom (cheeks).
void headPath(cairo_t* cr, double rx, double ry)
{
    // Both lie above the 0.55 or so that gives a true quarter ellipse, which makes the outline
    // squarer. The widest point sits 0.05 ry below the centre: with ry 49 that is 2.45.
    const double kTop = 0.58;
    const double kBottom = 0.66;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0.0, -ry);
    cairo_curve_to(cr, rx * kTop, -ry, rx, -ry * kTop, rx, ry * 0.05);
    cairo_curve_to(cr, rx, ry * (0.05 + kBottom), rx * kBottom, ry, 0.0, ry);
    cairo_curve_to(cr, -rx * kBottom, ry, -rx, ry * (0.05 + kBottom), -rx, ry * 0.05);
    cairo_curve_to(cr, -rx, -ry * kTop, -rx * kTop, -ry, 0.0, -ry);
    cairo_close_path(cr);
}

void blob(cairo_t* cr, const Rgb& color, double x, double y, double rx, double ry)
{
    draw::setColor(cr, color);
    draw::ellipse(cr, x, y, rx, ry);
    cairo_fill(cr);
}

// Strokes and clears the path the caller has just built. Width, round caps and round joins stay
// set in the context afterwards, until the caller restores it.
void strokeColor(cairo_t* cr, const Rgb& color, double width)
{
    draw::setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

struct TailCurve {
    Point p0, c1, c2, p1;
};

// Sway moves the second control point a little and the tip further, while the root and first
// control point stay put. For a Normal tail, sway 1 moves c2 by 5 and the tip by 14 to the right.
// The root sits at 0.72 of bodyRx, close to the haunch at 0.74, which is painted later and covers
// the joint.
TailCurve tailCurve(const CatGeometry& g, TailShape shape, double sway)
{
    const double bx = g.cx + g.bodyRx * 0.72;
    const double by = g.groundY - 12.0;
    switch (shape) {
    case TailShape::Long:
        return {{bx, by},
                {bx + 44.0, by + 4.0},
                {bx + 62.0 + sway * 6.0, by - 60.0},
                {bx + 34.0 + sway * 16.0, by - 104.0 - std::abs(sway) * 4.0}};
    case TailShape::Short:
        return {{bx, by}, {bx + 20.0, by + 2.0}, {bx + 30.0 + sway * 3.0, by - 16.0}, {bx + 24.0 + sway * 6.0, by - 30.0}};
    // Fluffy follows the Normal curve; its bulk comes from the stroke width in paintTail.
    case TailShape::Fluffy:
    case TailShape::Normal:
    default:
        return {{bx, by},
                {bx + 36.0, by + 4.0},
                {bx + 50.0 + sway * 5.0, by - 40.0},
                {bx + 28.0 + sway * 14.0, by - 72.0}};
    }
}

} // namespace

CatPainter::CatPainter(const CatLook& look) : m_look(look), m_extra(look) {}

CatGeometry CatPainter::geometry(bool kitten) const
{
    CatGeometry g;
    g.kitten = kitten;
    switch (m_look.body) {
    case BodyShape::Round:
        g.bodyRx = 53.0;
        g.bodyRy = 42.0;
        break;
    case BodyShape::Slim:
        g.bodyRx = 39.0;
        g.bodyRy = 40.0;
        break;
    case BodyShape::Normal:
        break;
    }
    if (kitten) {
        // Kitties are mostly head.
        g.bodyRx *= 0.78;
        g.bodyRy *= 0.72;
        g.headRx = 60.0;
        g.headRy = 49.0;
    }
    // Has to follow the kitten scaling. With the adult radius, a Round kitten's body would sit
    // 11.76 too high and float above its feet.
    g.bodyCy = g.groundY - 6.0 - g.bodyRy;
    g.headCy = g.bodyCy - g.bodyRy - (kitten ? 10.0 : 18.0);
    return g;
}

Rgb CatPainter::earColor(int side) const
{
    switch (m_look.pattern) {
    case CoatPattern::Tuxedo:
    case CoatPattern::Points:
    case CoatPattern::Panda:
        return m_look.marking;
    case CoatPattern::Calico:
        return side < 0 ? m_look.patch : m_look.marking;
    default:
        return m_look.coat;
    }
}

// Also the fallback for pawColor, so a change here reaches the paws of the patterns without white
// feet.
Rgb CatPainter::legColor() const
{
    switch (m_look.pattern) {
    case CoatPattern::Tuxedo:
    case CoatPattern::Points:
    case CoatPattern::Panda:
        return m_look.marking;
    case CoatPattern::Calico:
        return m_look.white;
    default:
        return m_look.coat;
    }
}

// Lists the patterns with white feet and leaves the rest to legColor, which makes paw and leg one
// colour.
Rgb CatPainter::pawColor() const
{
    switch (m_look.pattern) {
    case CoatPattern::Tuxedo:
    case CoatPattern::Socks:
    case CoatPattern::Bicolor:
    case CoatPattern::Calico:
        return m_look.white;
    default:
        return legColor();
    }
}

Rgb CatPainter::tailColor() const
{
    switch (m_look.pattern) {
    case CoatPattern::Tuxedo:
    case CoatPattern::Points:
    case CoatPattern::Panda:
    case CoatPattern::Calico:
        return m_look.marking;
    default:
        return m_look.coat;
    }
}

void CatPainter::paintCat(cairo_t* cr, const CatPose& pose) const
{
    const CatGeometry g = geometry(false);
    paintFigure(cr, g, pose);
}

void CatPainter::paintKitten(cairo_t* cr, const CatPose& pose) const
{
    const double scale = static_cast<double>(kKittenSize) / kFrameSize;
    CatGeometry g = geometry(true);
    g.line = palette::kLineWidth * 0.85 / scale;
    g.detail = palette::kDetailWidth * 0.85 / scale;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    paintFigure(cr, g, pose);
    cairo_restore(cr);
}

// Draws the head alone, around the icon's centre. transformToHead is not run, so the pose's tilt,
// headDy and breathing do not move the head here.
void CatPainter::paintIcon(cairo_t* cr, const CatPose& pose) const
{
    CatGeometry g = geometry(false);
    const double scale = 0.82;
    g.line = palette::kLineWidth / scale;
    g.detail = palette::kDetailWidth / scale;
    cairo_save(cr);
    // Translate comes before scale, so the 8 is in icon units. It lowers the head to leave room
    // for the ears, whose tips reach 1.42 headRy above its centre.
    cairo_translate(cr, kIconSize / 2.0, kIconSize / 2.0 + 8.0);
    cairo_scale(cr, scale, scale);
    paintHead(cr, g, pose);
    cairo_restore(cr);
}

// Places a kitten's head with its centre at (cx, cy) in the caller's coordinates. Line widths come
// out the same in the caller's units whatever the scale, which must not be 0 because it is a
// divisor here.
void CatPainter::paintKittenHead(cairo_t* cr, double cx, double cy, double scale, const CatPose& pose) const
{
    CatGeometry g = geometry(true);
    g.line = palette::kLineWidth * 0.85 / scale;
    g.detail = palette::kDetailWidth * 0.85 / scale;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    paintHead(cr, g, pose);
    cairo_restore(cr);
}

// Paints the full figure in a fixed stacking order, with things held or raised in front of the
// face coming after the head. Moving a step changes what covers what: a raised paw drawn before
// paintHead would end up behind the cheek.
void CatPainter::paintFigure(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    // The shadow is drawn before the transform below, so it stays on the ground while the cat
    // hops. It shrinks with height: hop 10 gives 0.75, hop 20 or more stays at 0.5.
    const double shadowShrink = std::clamp(1.0 - pose.hop / 40.0, 0.5, 1.0);
    draw::groundShadow(cr, g.cx, g.groundY - 3.0, (g.bodyRx + 18.0) * shadowShrink, 7.0 * shadowShrink);

    cairo_save(cr);
    // Whole-body moves: hop, lean and squash all pivot on the feet.
    cairo_translate(cr, g.cx, g.groundY - pose.hop);
    // Points pass through these calls in reverse: feet to the origin, squash, lean, then back to
    // the ground with the hop added. A squash of 1 gives 1.08 width and 0.92 height without moving
    // the feet.
    cairo_rotate(cr, pose.lean * kDeg);
    cairo_scale(cr, 1.0 + pose.squash * 0.08, 1.0 - pose.squash * 0.08);
    cairo_translate(cr, -g.cx, -g.groundY);

    m_extra.paintBehind(cr, g, pose);
    if (m_extra.replacesTail())
        m_extra.paintTail(cr, g, pose);
    else
        paintTail(cr, g, pose);
    if (!m_extra.hidesHaunches())
        paintHaunches(cr, g);
    paintBody(cr, g, pose);

    // A negative cup means no cup; 0 is already a cup held at the chest. While one is held both
    // legs are skipped, since paintCup draws the paws itself.
    const bool holdingCup = pose.cup >= 0.0;
    // An extra that raises the left paw sets a floor of 0.85, so a pose may lift it further but
    // not put it down.
    const double leftRaise = holdingCup ? 0.0 : std::max(pose.pawLeft, m_extra.raisesLeftPaw() ? 0.85 : 0.0);
    const double rightRaise = holdingCup ? 0.0 : pose.pawRight;
    // Extras that hide the haunches hide the resting legs too, with the Ghost as the exception.
    // Raised paws further down are drawn regardless.
    if (!m_extra.hidesHaunches() || m_look.extra == CatExtra::Ghost) {
        if (leftRaise <= 0.0 && !holdingCup)
            paintLeg(cr, g, pose, -1, 0.0);
        if (rightRaise <= 0.0 && !holdingCup)
            paintLeg(cr, g, pose, 1, 0.0);
    }
    m_extra.paintOnBody(cr, g, pose);

    cairo_save(cr);
    transformToHead(cr, g, pose);
    paintHead(cr, g, pose);
    cairo_restore(cr);

    if (leftRaise > 0.0)
        paintLeg(cr, g, pose, -1, leftRaise);
    if (rightRaise > 0.0)
        paintLeg(cr, g, pose, 1, rightRaise);
    if (holdingCup)
        paintCup(cr, g, pose);
    if (pose.bowl)
        paintBowl(cr, g);
    m_extra.paintFront(cr, g, pose);
    if (pose.zzz)
        paintZzz(cr, g);
    // Placed outside the head transform, so the heart hops and leans with the cat but does not
    // tilt with its head.
    if (pose.heart) {
        const double hx = g.cx + g.headRx * 0.9;
        const double hy = g.headCy - g.headRy * 1.05;
        draw::part(cr, [&](cairo_t* c) { draw::heart(c, hx, hy, 22.0); }, palette::kPink, {}, 0.6, g.detail);
    }
    cairo_restore(cr);
}

// Moves the origin to the head's centre, but turns about a point 0.75 headRy below it, so a tilt
// swings the top of the head more than the chin. With no tilt, headDy or breath the origin is
// exactly (g.cx, g.headCy). Positive headDy lowers the head; a breath of 1 lifts it by 2. The
// caller must save and restore the context.
void CatPainter::transformToHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    const double neckY = g.headCy + g.headRy * 0.75;
    cairo_translate(cr, g.cx, neckY + pose.headDy - pose.breathe * 2.0);
    cairo_rotate(cr, pose.headTilt * kDeg);
    cairo_translate(cr, 0.0, -g.headRy * 0.75);
}

void CatPainter::paintTail(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    const TailCurve t = tailCurve(g, m_look.tail, pose.tail);
    double width = m_look.tail == TailShape::Fluffy ? 22.0 : (m_look.tail == TailShape::Short ? 17.0 : 14.0);
    if (g.kitten)
        width *= 0.85;
    // A stroke consumes the path, so each pass below calls this again to rebuild it.
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, t.p0.x, t.p0.y);
        cairo_curve_to(c, t.c1.x, t.c1.y, t.c2.x, t.c2.y, t.p1.x, t.p1.y);
    };
    const Rgb color = tailColor();
    draw::outlinedStroke(cr, path, width, color, g.line);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (m_look.pattern == CoatPattern::Tabby) {
        const double dash[] = {6.0, 9.0};
        cairo_set_dash(cr, dash, 2, 4.0);
        path(cr);
        strokeColor(cr, m_look.marking, width);
        cairo_set_dash(cr, nullptr, 0, 0.0);
    } else if (m_look.pattern == CoatPattern::Rainbow) {
        // Six dashes of 7 make one 42-unit period, and the negative offset moves colour i along by
        // 7 * i. The dash of colour 2 therefore starts 14 from the root and again at 56.
        for (int i = 0; i < 6; ++i) {
            const double dash[] = {7.0, 35.0};
            cairo_set_dash(cr, dash, 2, -i * 7.0);
            path(cr);
            strokeColor(cr, palette::kRainbow[i], width);
        }
        cairo_set_dash(cr, nullptr, 0, 0.0);
    } else if (m_look.pattern == CoatPattern::Starry) {
        draw::setColor(cr, palette::kYellow);
        draw::star(cr, t.c2.x - 6.0, (t.c2.y + t.p1.y) / 2.0, 4.5, 2.0, 5, 0.0, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // A light tip on most coats.
    if (m_look.pattern == CoatPattern::Spots || m_look.pattern == CoatPattern::Bicolor ||
        m_look.pattern == CoatPattern::Socks) {
        // The radius is half a unit under the tail's half width, which keeps the tip off the
        // outline: 6.5 for a width of 14.
        blob(cr, m_look.pattern == CoatPattern::Spots ? m_look.marking : m_look.white, t.p1.x, t.p1.y, width / 2.0 - 0.5,
             width / 2.0 - 0.5);
    }
}

// Later choices win: the pattern, then Calico's white, then a costume's colour, and last the
// Mermaid's extraColor. overrideFill counts only when overridesBody returns true.
void CatPainter::paintHaunches(cairo_t* cr, const CatGeometry& g) const
{
    Rgb fill = m_look.pattern == CoatPattern::Panda || m_look.pattern == CoatPattern::Tuxedo ? m_look.marking
               : m_look.pattern == CoatPattern::Points                                       ? m_look.marking
                                                                                             : m_look.coat;
    if (m_look.pattern == CoatPattern::Calico)
        fill = m_look.white;
    Rgb overrideFill;
    if (m_extra.overridesBody(overrideFill))
        fill = overrideFill;
    if (m_look.extra == CatExtra::Mermaid)
        fill = m_look.extraColor;
    const double rx = g.kitten ? 17.0 : 22.0;
    const double ry = g.kitten ? 12.0 : 15.0;
    for (int side = -1; side <= 1; side += 2) {
        const double x = g.cx + side * g.bodyRx * 0.74;
        const double y = g.groundY - ry + 1.0;
        draw::part(
            cr, [&](cairo_t* c) { draw::ellipse(c, x, y, rx, ry); }, fill,
            [&](cairo_t* c) {
                if (m_look.pattern == CoatPattern::Tabby) {
                    cairo_move_to(c, x - side * 4.0, y - ry);
                    cairo_curve_to(c, x + side * 2.0, y - ry * 0.4, x + side * 2.0, y, x - side * 2.0, y + ry * 0.4);
                    strokeColor(c, m_look.marking, 5.0);
                }
            },
            0.8, g.line);
    }
}

// Breathing swells the body upwards from a fixed base. With bodyRy 40 and breathe 1, ry becomes
// 41.2 and the centre rises by 1.2, so the bottom edge stays 40 below g.bodyCy while the top rises
// by 2.4.
void CatPainter::paintBody(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    const double swell = 1.0 + pose.breathe * 0.03;
    Rgb fill = m_look.pattern == CoatPattern::Tuxedo ? m_look.marking : m_look.coat;
    Rgb overrideFill;
    const bool costume = m_extra.overridesBody(overrideFill);
    if (costume)
        fill = overrideFill;
    const double bodyCy = g.bodyCy - (swell - 1.0) * g.bodyRy;
    const double rx = g.bodyRx * (1.0 + pose.breathe * 0.015);
    const double ry = g.bodyRy * swell;
    draw::part(
        cr,
        [&](cairo_t* c) {
            // A pear: narrower at the shoulders.
            cairo_new_sub_path(c);
            cairo_move_to(c, g.cx, bodyCy - ry);
            // The sides are widest 0.35 ry below the centre. The last two curves mirror these two,
            // so change them in pairs.
            cairo_curve_to(c, g.cx + rx * 0.55, bodyCy - ry, g.cx + rx, bodyCy - ry * 0.1, g.cx + rx, bodyCy + ry * 0.35);
            cairo_curve_to(c, g.cx + rx, bodyCy + ry * 0.85, g.cx + rx * 0.6, bodyCy + ry, g.cx, bodyCy + ry);
            cairo_curve_to(c, g.cx - rx * 0.6, bodyCy + ry, g.cx - rx, bodyCy + ry * 0.85, g.cx - rx, bodyCy + ry * 0.35);
            cairo_curve_to(c, g.cx - rx, bodyCy - ry * 0.1, g.cx - rx * 0.55, bodyCy - ry, g.cx, bodyCy - ry);
            cairo_close_path(c);
        },
        fill,
        [&](cairo_t* c) {
            // A costume replaces the fur pattern, while the extra's own decoration runs either
            // way. Fur marks are placed from g, not the swollen radii, so they hold still as the
            // outline breathes.
            if (!costume)
                decorateBody(c, g);
            m_extra.decorateBody(c, g);
        },
        1.0, g.line);
}

// Blends the foot from its place on the ground to a spot beside the face: raise 0 leaves it down,
// 1 brings it fully up, 0.85 covers 85 percent of the way. The shoulder stays fixed, so the leg
// stretches to reach.
void CatPainter::paintLeg(cairo_t* cr, const CatGeometry& g, const CatPose& pose, int side, double raise) const
{
    const double legW = g.kitten ? 16.0 : 21.0;
    const double rest = g.kitten ? 11.0 : 15.0;
    const double shoulderX = g.cx + side * rest;
    const double shoulderY = g.bodyCy - g.bodyRy * 0.35;
    double footX = g.cx + side * (rest - 1.0);
    double footY = g.groundY - 8.0;
    const double step = side < 0 ? pose.stepLeft : pose.stepRight;
    footY -= step * 10.0;
    if (raise > 0.0) {
        // Up beside the face; pawWave moves it along a short arc (grooming, beckoning).
        const double wave = pose.pawWave;
        const double upX = g.cx + side * (g.headRx * 0.78 - wave * 6.0);
        const double upY = g.headCy + g.headRy * 0.55 - wave * 12.0 + pose.headDy;
        footX = footX + (upX - footX) * raise;
        footY = footY + (upY - footY) * raise;
    }
    Rgb overrideFill;
    Rgb color = legColor();
    // A costume colours the leg like the body; the Daruma keeps the leg colour of its fur.
    if (m_extra.overridesBody(overrideFill) && m_look.extra != CatExtra::Daruma)
        color = overrideFill;
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, shoulderX, shoulderY);
        cairo_line_to(c, footX, footY - 4.0);
    };
    draw::outlinedStroke(cr, path, legW, color, g.line);
    // The paw keeps its fur colour even when a costume has recoloured the leg.
    const Rgb paw = pawColor();
    const double pawRx = g.kitten ? 9.5 : 12.5;
    const double pawRy = g.kitten ? 7.0 : 8.5;
    // A raised leg shows its bare paw even when the pose has boots. Boot and cuff overlap by 5
    // units, from footY - 22 to footY - 17, so no gap shows, and the return skips paw and toes.
    if (pose.boots && raise <= 0.0) {
        // Boots: a tall rounded boot with a cuff.
        const Rgb boot = Rgb::hex(0xc0634a);
        draw::part(
            cr, [&](cairo_t* c) { draw::roundedRect(c, footX - 13.0, footY - 22.0, 26.0, 28.0, 9.0); }, boot, {}, 0.9,
            g.line);
        draw::part(
            cr, [&](cairo_t* c) { draw::roundedRect(c, footX - 15.0, footY - 26.0, 30.0, 9.0, 4.0); },
            palette::kGold, {}, 0.6, g.detail);
        return;
    }
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, footX, footY - 1.0, pawRx, pawRy); }, paw, {}, 0.6, g.line);
    // Toe lines.
    cairo_save(cr);
    for (int t = -1; t <= 1; t += 2) {
        cairo_move_to(cr, footX + t * pawRx * 0.3, footY + pawRy * 0.1);
        cairo_line_to(cr, footX + t * pawRx * 0.3, footY + pawRy * 0.75);
    }
    strokeColor(cr, palette::kLine.withAlpha(0.7), g.detail * 0.8);
    cairo_restore(cr);
}

// The lower corners of each ear lie inside the head shape, which is painted afterwards and covers
// them.
void CatPainter::paintEars(cairo_t* cr, const CatGeometry& g) const
{
    const double rx = g.headRx;
    const double ry = g.headRy;
    const double tipLift = g.kitten ? 1.32 : 1.42;
    for (int side = -1; side <= 1; side += 2) {
        const std::vector<Point> outer = {
            {side * rx * 0.93, -ry * 0.22}, {side * rx * 0.78, -ry * tipLift}, {side * rx * 0.22, -ry * 0.92}};
        const std::vector<Point> inner = {
            {side * rx * 0.80, -ry * 0.38}, {side * rx * 0.73, -ry * (tipLift - 0.2)}, {side * rx * 0.38, -ry * 0.86}};
        draw::part(cr, [&](cairo_t* c) { draw::roundedPolygon(c, outer, 10.0); }, earColor(side), {}, 0.7, g.line);
        // Tints the inner pink with the ear's own colour, so a Calico's two ears differ inside as
        // well.
        const Rgb innerColor = palette::kPink.mix(earColor(side), 0.25);
        draw::setColor(cr, innerColor);
        draw::roundedPolygon(cr, inner, 7.0);
        cairo_fill(cr);
    }
}

// Expects the origin at the head's centre: paintFigure sets it through transformToHead, paintIcon
// and paintKittenHead with a plain translate. Head extras go last and so lie over the face.
void CatPainter::paintHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    m_extra.paintBehindHead(cr, g, pose);
    if (!m_extra.hidesEars())
        paintEars(cr, g);
    draw::part(
        cr, [&](cairo_t* c) { headPath(c, g.headRx, g.headRy); },
        m_look.pattern == CoatPattern::Tuxedo ? m_look.marking : m_look.coat,
        [&](cairo_t* c) { decorateHead(c, g); }, 1.0, g.line);
    paintFace(cr, g, pose);
    m_extra.paintOnHead(cr, g, pose);
}

// Paints the fur pattern over the filled head. The generator is rebuilt from the seed on each
// call, so random marks land in the same place in each frame.
void CatPainter::decorateHead(cairo_t* cr, const CatGeometry& g) const
{
    const double rx = g.headRx;
    const double ry = g.headRy;
    draw::Rng rng(m_look.seed);
    switch (m_look.pattern) {
    case CoatPattern::Tabby:
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, i * 11.0, -ry - 3.0);
            cairo_line_to(cr, i * 13.0, -ry + 17.0 - std::abs(i) * 5.0);
            strokeColor(cr, m_look.marking, 5.5);
        }
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 2; ++k) {
                cairo_move_to(cr, side * (rx + 3.0), 2.0 + k * 11.0);
                cairo_line_to(cr, side * (rx - 13.0), 5.0 + k * 11.0);
                strokeColor(cr, m_look.marking, 5.0);
            }
        }
        break;
    case CoatPattern::Calico: {
        // An odd seed mirrors the patches. Cat 3 has seed 23774, so its marking patch is on the
        // right; cat 44 has 348453, so it is on the left.
        const bool flip = (m_look.seed & 1u) != 0;
        const double s = flip ? -1.0 : 1.0;
        blob(cr, m_look.marking, s * rx * 0.52, -ry * 0.62, rx * 0.52, ry * 0.55);
        blob(cr, m_look.patch, -s * rx * 0.62, -ry * 0.72, rx * 0.34, ry * 0.38);
        break;
    }
    case CoatPattern::Tuxedo: {
        draw::setColor(cr, m_look.white);
        // A white blaze, 10 units wide above the eyes, that spreads to 0.78 rx each side below the
        // chin.
        draw::roundedPolygon(cr, {{-5.0, -ry * 0.42}, {5.0, -ry * 0.42}, {rx * 0.78, ry + 6.0}, {-rx * 0.78, ry + 6.0}},
                             6.0);
        cairo_fill(cr);
        break;
    }
    case CoatPattern::Points: {
        // Strongest around the muzzle, fading out at 0.72 rx. Cairo extends a gradient's last stop
        // outwards, and its alpha is 0, so painting everything leaves the rest of the face as it
        // was.
        cairo_pattern_t* p = cairo_pattern_create_radial(0.0, ry * 0.3, 0.0, 0.0, ry * 0.3, rx * 0.72);
        const Rgb& m = m_look.marking;
        cairo_pattern_add_color_stop_rgba(p, 0.0, m.r, m.g, m.b, 0.95);
        cairo_pattern_add_color_stop_rgba(p, 0.55, m.r, m.g, m.b, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1.0, m.r, m.g, m.b, 0.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        break;
    }
    case CoatPattern::Spots:
        blob(cr, m_look.marking, rx * (rng.unit() > 0.5 ? 0.55 : -0.55), -ry * 0.62, rx * 0.3, ry * 0.3);
        blob(cr, m_look.marking, rx * (rng.unit() > 0.5 ? 0.8 : -0.85), ry * 0.3, rx * 0.17, ry * 0.2);
        break;
    case CoatPattern::Socks:
        blob(cr, m_look.white, 0.0, ry * 0.48, rx * 0.46, ry * 0.4);
        break;
    case CoatPattern::Bicolor:
        blob(cr, m_look.white, 0.0, ry * 0.62, rx * 0.78, ry * 0.56);
        draw::setColor(cr, m_look.white);
        draw::roundedPolygon(cr, {{-3.0, -ry * 0.5}, {3.0, -ry * 0.5}, {rx * 0.3, ry * 0.2}, {-rx * 0.3, ry * 0.2}}, 4.0);
        cairo_fill(cr);
        break;
    case CoatPattern::Starry:
        for (int i = 0; i < 6; ++i) {
            // Stars take a further draw for rng.unit() and dots do not, so turning one into the
            // other moves all the marks after it.
            const double x = rng.range(-rx * 0.85, rx * 0.85);
            const double y = rng.range(-ry * 0.9, -ry * 0.2);
            draw::setColor(cr, i % 2 == 0 ? palette::kYellow : palette::kWhite.withAlpha(0.85));
            if (i % 2 == 0)
                draw::star(cr, x, y, 5.5, 2.4, 5, rng.unit(), 0.8);
            else
                draw::ellipse(cr, x, y, 2.0, 2.0);
            cairo_fill(cr);
        }
        break;
    case CoatPattern::Rainbow:
        for (int i = 0; i < 5; ++i) {
            cairo_new_path(cr);
            // Angles from 1.12 to 1.88 pi run over the top, as y grows downwards. Radii step by 6
            // with a width of 6.5, so neighbouring bands overlap slightly and leave no gap.
            cairo_arc(cr, 0.0, 8.0, ry * 0.95 + i * 6.0, kPi * 1.12, kPi * 1.88);
            strokeColor(cr, palette::kRainbow[i].withAlpha(0.85), 6.5);
        }
        break;
    case CoatPattern::Panda:
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            // 0.40 rx matches eyeX in paintFace; move both together or the eyes leave their
            // patches. The opposite rotations point the lower ends outwards.
            cairo_translate(cr, side * rx * 0.40, ry * 0.06);
            cairo_rotate(cr, side * -22.0 * kDeg);
            blob(cr, m_look.marking, 0.0, 0.0, rx * 0.25, ry * 0.33);
            cairo_restore(cr);
        }
        break;
    case CoatPattern::Solid:
        break;
    }
}

// Uses figure coordinates, unlike decorateHead, and runs from paintBody when no costume covers the
// fur. The seed is offset by 5 to give the body a generator of its own, separate from the head's.
void CatPainter::decorateBody(cairo_t* cr, const CatGeometry& g) const
{
    const double cx = g.cx;
    const double cy = g.bodyCy;
    const double rx = g.bodyRx;
    const double ry = g.bodyRy;
    draw::Rng rng(m_look.seed + 5u);
    switch (m_look.pattern) {
    case CoatPattern::Tabby:
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 3; ++k) {
                // With ry 40 the stripes start 18 and 2 above the centre and 14 below it.
                const double y = cy - ry * 0.45 + k * ry * 0.4;
                cairo_move_to(cr, cx + side * (rx + 3.0), y);
                cairo_curve_to(cr, cx + side * (rx - 8.0), y + 1.0, cx + side * (rx - 14.0), y + 4.0,
                               cx + side * (rx - 18.0), y + 8.0);
                strokeColor(cr, m_look.marking, 6.0);
            }
        }
        break;
    case CoatPattern::Calico:
        blob(cr, m_look.marking, cx + rx * 0.62, cy - ry * 0.15, rx * 0.55, ry * 0.6);
        blob(cr, m_look.patch, cx - rx * 0.7, cy + ry * 0.25, rx * 0.38, ry * 0.42);
        break;
    case CoatPattern::Tuxedo:
        blob(cr, m_look.white, cx, cy - ry * 0.05, rx * 0.5, ry * 0.9);
        break;
    case CoatPattern::Spots:
        for (int i = 0; i < 4; ++i) {
            const double x = cx + rng.range(-rx * 0.85, rx * 0.85);
            const double y = cy + rng.range(-ry * 0.7, ry * 0.7);
            blob(cr, m_look.marking, x, y, rng.range(7.0, 12.0), rng.range(6.0, 10.0));
        }
        break;
    case CoatPattern::Socks:
        blob(cr, m_look.white, cx, cy, rx * 0.38, ry * 0.72);
        break;
    case CoatPattern::Bicolor:
        blob(cr, m_look.white, cx, cy + ry * 0.2, rx * 0.6, ry * 0.95);
        break;
    case CoatPattern::Starry:
        for (int i = 0; i < 7; ++i) {
            const double x = cx + rng.range(-rx * 0.8, rx * 0.8);
            const double y = cy + rng.range(-ry * 0.7, ry * 0.7);
            draw::setColor(cr, i % 3 == 0 ? palette::kYellow : palette::kWhite.withAlpha(0.8));
            if (i % 3 == 0)
                draw::star(cr, x, y, 6.0, 2.6, 5, rng.unit(), 0.8);
            else
                draw::ellipse(cr, x, y, 1.8, 1.8);
            cairo_fill(cr);
        }
        break;
    case CoatPattern::Rainbow:
        // Seven equal bands fill the height, about 11.4 each for ry 40. The extra 0.5 overlaps the
        // next band and hides the seam. This loop needs seven entries in kRainbow.
        for (int i = 0; i < 7; ++i) {
            draw::setColor(cr, palette::kRainbow[i].withAlpha(0.6));
            cairo_rectangle(cr, cx - rx - 4.0, cy - ry + i * (2.0 * ry / 7.0), 2.0 * rx + 8.0, 2.0 * ry / 7.0 + 0.5);
            cairo_fill(cr);
        }
        blob(cr, m_look.white.withAlpha(0.8), cx, cy + 4.0, rx * 0.42, ry * 0.7);
        break;
    case CoatPattern::Panda:
        blob(cr, m_look.marking, cx, cy - ry * 0.95, rx * 1.2, ry * 0.42);
        break;
    case CoatPattern::Points:
        blob(cr, m_look.white.withAlpha(0.5), cx, cy, rx * 0.45, ry * 0.7);
        break;
    case CoatPattern::Solid:
        blob(cr, m_look.coat.lighter(0.35), cx, cy + ry * 0.1, rx * 0.42, ry * 0.72);
        break;
    }
}

void CatPainter::paintFace(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    const double rx = g.headRx;
    const double ry = g.headRy;
    const double eyeX = rx * 0.40;
    const double eyeY = ry * 0.10;
    // Cheeks first, so the whiskers and eyes sit on them.
    const Rgb blush = pose.blush ? palette::kBlush.withAlpha(0.75) : palette::kBlush;
    for (int side = -1; side <= 1; side += 2)
        blob(cr, blush, side * rx * 0.63, ry * 0.40, rx * 0.15, ry * 0.10);

    // Wink is split here: the eye on the left stays open and the right one gets the Happy arc.
    if (pose.eyes == EyeStyle::Wink) {
        paintEye(cr, g, -eyeX, eyeY, EyeStyle::Open);
        paintEye(cr, g, eyeX, eyeY, EyeStyle::Happy);
    } else {
        paintEye(cr, g, -eyeX, eyeY, pose.eyes);
        paintEye(cr, g, eyeX, eyeY, pose.eyes);
    }

    // Nose.
    const double noseY = ry * 0.32;
    // paintMouth repeats the 0.32 ry and adds 4, which starts the mouth half a unit below the nose
    // tip at noseY + 3.5. Change them together.
    draw::part(
        cr, [&](cairo_t* c) { draw::roundedPolygon(c, {{-6.0, noseY - 3.5}, {6.0, noseY - 3.5}, {0.0, noseY + 3.5}}, 2.5); },
        palette::kNose, {}, 0.0, g.detail);
    paintMouth(cr, g, pose.mouth);

    // Whiskers.
    const bool dark = m_look.coat.luminance() < 0.45 || m_look.pattern == CoatPattern::Tuxedo;
    // A Tuxedo counts as dark whatever its coat, since its head is filled with the marking colour.
    const Rgb whisker = dark ? palette::kWhite.withAlpha(0.75) : palette::kLine.withAlpha(0.6);
    const int count = g.kitten ? 2 : 3;
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < count; ++k) {
            // The whiskers fan out: the first ends 0.12 ry higher than it starts, the second runs
            // level and the third ends 0.12 ry lower. Kittens have the first two.
            const double y0 = ry * (0.26 + 0.11 * k);
            cairo_move_to(cr, side * rx * 0.66, y0);
            cairo_line_to(cr, side * rx * 1.16, y0 - ry * 0.12 + k * ry * 0.12);
        }
        strokeColor(cr, whisker, g.detail * 0.75);
    }
}

void CatPainter::paintEye(cairo_t* cr, const CatGeometry& g, double x, double y, EyeStyle style) const
{
    const double irx = g.headRx * (g.kitten ? 0.20 : 0.185);
    const double iry = g.headRy * (g.kitten ? 0.31 : 0.28);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    switch (style) {
    case EyeStyle::Happy:
        cairo_move_to(cr, -irx, iry * 0.25);
        cairo_curve_to(cr, -irx * 0.6, -iry * 0.55, irx * 0.6, -iry * 0.55, irx, iry * 0.25);
        strokeColor(cr, palette::kLine, g.line * 0.95);
        break;
    case EyeStyle::Closed:
        cairo_move_to(cr, -irx, 0.0);
        cairo_curve_to(cr, -irx * 0.6, iry * 0.55, irx * 0.6, iry * 0.55, irx, 0.0);
        strokeColor(cr, palette::kLine, g.line * 0.95);
        break;
    case EyeStyle::Open:
    case EyeStyle::Sleepy:
    case EyeStyle::Sparkle:
    // Wink is handled as an open eye here, since paintFace splits it before calling.
    case EyeStyle::Wink: {
        const double scale = style == EyeStyle::Sparkle ? 1.08 : 1.0;
        cairo_save(cr);
        if (style == EyeStyle::Sleepy) {
            // Cuts off the eye above -0.05 iry, roughly its upper half. The inner restore drops
            // this clip before the lid line is drawn, as that line curves above the cut.
            cairo_rectangle(cr, -irx * 2.0, -iry * 0.05, irx * 4.0, iry * 3.0);
            cairo_clip(cr);
        }
        // Iris with a darker top, pupil, two highlights.
        cairo_pattern_t* p = cairo_pattern_create_linear(0.0, -iry, 0.0, iry);
        const Rgb top = m_look.eye.mix(palette::kInk, 0.55);
        cairo_pattern_add_color_stop_rgb(p, 0.0, top.r, top.g, top.b);
        // The gradient spans 2 * iry, so 0.75 lies half an iry below the centre.
        cairo_pattern_add_color_stop_rgb(p, 0.75, m_look.eye.r, m_look.eye.g, m_look.eye.b);
        const Rgb bottom = m_look.eye.lighter(0.3);
        cairo_pattern_add_color_stop_rgb(p, 1.0, bottom.r, bottom.g, bottom.b);
        draw::ellipse(cr, 0.0, 0.0, irx * scale, iry * scale);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        draw::setColor(cr, palette::kLine);
        cairo_set_line_width(cr, g.detail);
        cairo_stroke(cr);
        blob(cr, palette::kInk, 0.0, -iry * 0.08, irx * 0.6, iry * 0.72);
        // Both radii use irx, which keeps the highlights round in an oval eye.
        blob(cr, palette::kWhite, irx * 0.32, -iry * 0.4, irx * 0.40, irx * 0.40);
        blob(cr, palette::kWhite.withAlpha(0.9), -irx * 0.34, iry * 0.38, irx * 0.2, irx * 0.2);
        if (style == EyeStyle::Sparkle) {
            draw::setColor(cr, palette::kWhite);
            draw::sparkle(cr, -irx * 0.2, iry * 0.1, irx * 0.55);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        if (style == EyeStyle::Sleepy) {
            cairo_move_to(cr, -irx * 1.15, -iry * 0.05);
            cairo_curve_to(cr, -irx * 0.5, -iry * 0.25, irx * 0.5, -iry * 0.25, irx * 1.15, -iry * 0.05);
            strokeColor(cr, palette::kLine, g.line * 0.9);
        }
        break;
    }
    }
    cairo_restore(cr);
}

void CatPainter::paintMouth(cairo_t* cr, const CatGeometry& g, MouthStyle style) const
{
    const double y = g.headRy * 0.32 + 4.0;
    cairo_save(cr);
    switch (style) {
    case MouthStyle::Omega:
    case MouthStyle::Chew: {
        const double r = style == MouthStyle::Chew ? 3.6 : 4.8;
        cairo_new_path(cr);
        // Angles 0 to pi trace the lower half, and centres at -r and r make the arcs meet at x =
        // 0. Without the new sub-path, cairo would join the two arcs with a straight line across
        // the mouth.
        cairo_arc(cr, -r, y, r, 0.0, kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, r, y, r, 0.0, kPi);
        strokeColor(cr, palette::kLine, g.detail);
        break;
    }
    case MouthStyle::Smile: {
        cairo_new_path(cr);
        cairo_arc(cr, -6.0, y - 1.0, 6.0, 0.1, kPi - 0.1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 6.0, y - 1.0, 6.0, 0.1, kPi - 0.1);
        strokeColor(cr, palette::kLine, g.detail);
        break;
    }
    case MouthStyle::Open: {
        auto path = [&](cairo_t* c) {
            cairo_move_to(c, -8.0, y);
            cairo_line_to(c, 8.0, y);
            cairo_curve_to(c, 8.0, y + 10.0, -8.0, y + 10.0, -8.0, y);
            cairo_close_path(c);
        };
        draw::part(
            cr, path, Rgb::hex(0xb5475d),
            [&](cairo_t* c) { blob(c, palette::kPink, 0.0, y + 8.0, 6.0, 4.0); }, 0.0, g.detail);
        break;
    }
    case MouthStyle::Small:
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, 0.0, y + 3.0, 3.5, 4.0); }, Rgb::hex(0xb5475d), {}, 0.0, g.detail);
        break;
    }
    cairo_restore(cr);
}

// Moves a cup from the chest at cup 0 to the mouth at 1; larger values stay at 1. It is drawn
// outside the head transform, so headDy is added by hand and a tilt is not followed.
void CatPainter::paintCup(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const
{
    const double t = std::clamp(pose.cup, 0.0, 1.0);
    const double chestY = g.bodyCy - g.bodyRy * 0.1;
    const double mouthY = g.headCy + g.headRy * 0.62 + pose.headDy;
    const double cx = g.cx + 4.0 * t;
    const double cy = chestY + (mouthY - chestY) * t;
    const double w = 30.0;
    const double h = 22.0;
    // The cup: a rounded bowl with a foot, a handle, green tea inside.
    auto body = [&](cairo_t* c) {
        cairo_move_to(c, cx - w / 2.0, cy - h / 2.0);
        cairo_line_to(c, cx + w / 2.0, cy - h / 2.0);
        cairo_curve_to(c, cx + w / 2.0, cy + h * 0.45, cx + w * 0.3, cy + h / 2.0, cx, cy + h / 2.0);
        cairo_curve_to(c, cx - w * 0.3, cy + h / 2.0, cx - w / 2.0, cy + h * 0.45, cx - w / 2.0, cy - h / 2.0);
        cairo_close_path(c);
    };
    draw::part(
        cr, body, Rgb::hex(0xf5efe6),
        [&](cairo_t* c) {
            cairo_rectangle(c, cx - w, cy - 2.0, 2.0 * w, 4.5);
            draw::setColor(c, palette::kTeal);
            cairo_fill(c);
        },
        0.8, g.line);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx, cy - h / 2.0, w / 2.0, 4.0); }, Rgb::hex(0x9ccf7a), {}, 0.0,
               g.detail);
    // Both paws hug the cup.
    const Rgb paw = pawColor();
    for (int side = -1; side <= 1; side += 2)
        draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx + side * (w / 2.0 + 3.0), cy + 2.0, 10.0, 9.0); }, paw, {}, 0.6,
                   g.line);
    // A count of 0 draws no steam. Wisps stand 12 apart, and each rises 4 further than the one
    // before: 22, then 26.
    for (int i = 0; i < pose.steam; ++i) {
        const double sx = cx - 6.0 + i * 12.0;
        const double sy = cy - h / 2.0 - 6.0;
        cairo_move_to(cr, sx, sy);
        cairo_curve_to(cr, sx - 6.0, sy - 8.0, sx + 6.0, sy - 14.0, sx, sy - 22.0 - i * 4.0);
        strokeColor(cr, palette::kWhite.withAlpha(0.9), 4.0);
    }
}

// Stacks from back to front: fish tail, oval opening, then the front wall, whose upper edge dips
// to top + 4.5 and leaves the opening in view.
void CatPainter::paintBowl(cairo_t* cr, const CatGeometry& g) const
{
    const double cx = g.cx;
    const double top = g.groundY - 30.0;
    const double w = 84.0;
    // Fish tail sticking out of the bowl.
    draw::part(
        cr,
        [&](cairo_t* c) {
            draw::roundedPolygon(c, {{cx + 14.0, top + 2.0}, {cx + 30.0, top - 16.0}, {cx + 36.0, top - 2.0}}, 3.0);
        },
        palette::kSilver, {}, 0.6, g.line);
    draw::part(cr, [&](cairo_t* c) { draw::ellipse(c, cx, top, w / 2.0, 8.0); }, Rgb::hex(0xfff2d6), {}, 0.0, g.line);
    auto bowl = [&](cairo_t* c) {
        cairo_move_to(c, cx - w / 2.0, top);
        cairo_curve_to(c, cx - w / 2.0, top + 26.0, cx + w / 2.0, top + 26.0, cx + w / 2.0, top);
        cairo_curve_to(c, cx + w / 4.0, top + 6.0, cx - w / 4.0, top + 6.0, cx - w / 2.0, top);
        cairo_close_path(c);
    };
    draw::part(
        cr, bowl, palette::kRed.lighter(0.15),
        [&](cairo_t* c) {
            for (int i = -2; i <= 2; ++i)
                blob(c, palette::kWhite.withAlpha(0.85), cx + i * 14.0, top + 12.0, 3.0, 3.0);
        },
        1.0, g.line);
}

// Each Z is stroked twice along the same path, first dark and 3 wider, then white, which leaves a
// dark rim of 1.5 on either side.
void CatPainter::paintZzz(cairo_t* cr, const CatGeometry& g) const
{
    const double x = g.cx + g.headRx * 0.75;
    const double y = g.headCy - g.headRy * 1.1;
    const double sizes[] = {14.0, 10.0};
    double px = x;
    double py = y;
    for (double s : sizes) {
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + s, py);
        cairo_line_to(cr, px, py + s);
        cairo_line_to(cr, px + s, py + s);
        cairo_set_source_rgba(cr, palette::kLine.r, palette::kLine.g, palette::kLine.b, 1.0);
        cairo_set_line_width(cr, g.detail + 3.0);
        cairo_stroke_preserve(cr);
        draw::setColor(cr, palette::kWhite);
        cairo_set_line_width(cr, g.detail);
        cairo_stroke(cr);
        // Moves on by the size just drawn: the first Z of 14 puts the second 18 to the right and
        // 16 higher.
        px += s + 4.0;
        py -= s + 2.0;
    }
}

} // namespace assetgen
