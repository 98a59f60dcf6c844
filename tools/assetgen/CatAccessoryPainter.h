#pragma once

#include "CatLook.h"
#include "CatPose.h"

#include <cairo.h>

namespace assetgen {

// The costume layer of a cat: hats, hoods, collars, capes, props, and the sparkle of the rarest
// cats. CatPainter calls it at fixed points of its drawing order; "head space" has the head's
// centre at the origin, "frame space" is the 240 x 240 cat frame. Stateless; any thread.
class CatAccessoryPainter {
public:
    explicit CatAccessoryPainter(const CatLook& look) : m_look(look) {}

    bool hidesEars() const;
    // Ghosts float and daruma sit in their shell: no hind legs.
    bool hidesHaunches() const;
    // Mermaid, coelacanth and ghost bring their own tail (paintTail).
    bool replacesTail() const;
    // Costumes that cover the body (raincoat, sheet, daruma): the body's fill instead of the coat.
    bool overridesBody(Rgb& fill) const;
    // The beckoning cat always holds up a paw.
    bool raisesLeftPaw() const;

    // Frame space, before anything else (aura, cape, shell, veil).
    void paintBehind(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    // Frame space, in place of the cat's own tail.
    void paintTail(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    // Inside the body's clip, after the coat pattern.
    void decorateBody(cairo_t* cr, const CatGeometry& g) const;
    // Frame space, after the body and the resting legs, before the head (collars, straps).
    void paintOnBody(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    // Head space, before the ears and the head (hoods around the face).
    void paintBehindHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    // Head space, after the face (hats, glasses, masks).
    void paintOnHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    // Frame space, last (props held in front, sparkles).
    void paintFront(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;

private:
    void crown(cairo_t* cr, const CatGeometry& g, double scale) const;
    void halo(cairo_t* cr, const CatGeometry& g) const;
    void bow(cairo_t* cr, double x, double y, double size, const Rgb& color, double line) const;
    void flower(cairo_t* cr, double x, double y, double size, const Rgb& petal, double line) const;
    void hood(cairo_t* cr, const CatGeometry& g, const Rgb& color, bool earBumps) const;
    void foreheadBand(cairo_t* cr, const CatGeometry& g, const Rgb& color, double depth) const;

    CatLook m_look;
};

} // namespace assetgen
