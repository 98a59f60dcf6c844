#pragma once

#include "CatAccessoryPainter.h"
#include "CatLook.h"
#include "CatPose.h"

#include <cairo.h>

namespace assetgen {

// Draws one cat: the whole sitting cat for its animation and eating frames, its head for the
// icons, and its kitty. The coat, markings and accessories come from the CatLook; the moment of
// the animation from the CatPose. Stateless after construction; any thread.
class CatPainter {
public:
    // Cat frames are square, the cat's feet on the bottom edge (sprites anchor there).
    static constexpr int kFrameSize = 240;
    static constexpr int kIconSize = 120;
    // Kitty frames ("coneco"): square, feet on the bottom edge.
    static constexpr int kKittenSize = 120;

    explicit CatPainter(const CatLook& look);

    const CatLook& getLook() const { return m_look; }

    // The whole cat in a kFrameSize square at the origin.
    void paintCat(cairo_t* cr, const CatPose& pose) const;
    // The kitty of this cat in a kKittenSize square at the origin.
    void paintKitten(cairo_t* cr, const CatPose& pose) const;
    // The head alone, filling a kIconSize square at the origin.
    void paintIcon(cairo_t* cr, const CatPose& pose) const;
    // The kitty's head and shoulders curled up asleep, centred at (cx, cy), `scale` of the kitten.
    void paintKittenHead(cairo_t* cr, double cx, double cy, double scale, const CatPose& pose) const;

    // Geometry of the grown cat (kitten = false) or the kitty, in the 240 frame space.
    CatGeometry geometry(bool kitten) const;

private:
    void paintFigure(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    void paintTail(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    void paintHaunches(cairo_t* cr, const CatGeometry& g) const;
    void paintBody(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    void paintLeg(cairo_t* cr, const CatGeometry& g, const CatPose& pose, int side, double raise) const;
    void paintHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    void paintEars(cairo_t* cr, const CatGeometry& g) const;
    void paintFace(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    void paintEye(cairo_t* cr, const CatGeometry& g, double x, double y, EyeStyle style) const;
    void paintMouth(cairo_t* cr, const CatGeometry& g, MouthStyle style) const;
    void paintCup(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;
    void paintBowl(cairo_t* cr, const CatGeometry& g) const;
    void paintZzz(cairo_t* cr, const CatGeometry& g) const;
    void decorateHead(cairo_t* cr, const CatGeometry& g) const;
    void decorateBody(cairo_t* cr, const CatGeometry& g) const;
    void transformToHead(cairo_t* cr, const CatGeometry& g, const CatPose& pose) const;

    Rgb earColor(int side) const;
    Rgb legColor() const;
    Rgb pawColor() const;
    Rgb tailColor() const;

    CatLook m_look;
    CatAccessoryPainter m_extra;
};

} // namespace assetgen
