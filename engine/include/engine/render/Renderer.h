#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/Image.h"

namespace engine {

class Texture2D;

// How a quad's colour combines with what is already drawn. Colours are straight (not
// premultiplied) alpha throughout.
enum class BlendMode {
    Alpha, // result = src × srcAlpha + dst × (1 − srcAlpha); the default
    Additive, // result = src × srcAlpha + dst
    Opaque, // result = src (alpha copied, no blending)
};

// What the scene graph draws through. The director calls beginFrame, visits the running scene
// (each node's draw issues its primitives in world design points, origin bottom-left, y up) and
// then endFrame. Mapping design points to pixels is the renderer's business: on screen the design
// area is letterboxed into the output by the director's resolution policy; while an offscreen
// image is open, drawing goes into that image instead. A backend must draw solid quads; the
// rest has defaults that suit a renderer drawing nowhere (tests that record calls): textured
// quads are dropped, the output is the design area at one pixel per point, and offscreen images
// are refused. Main thread only.
class Renderer {
public:
    virtual ~Renderer();

    // A frame on the output: beginFrame clears it (black bars around the design area),
    // endFrame shows it (window) or keeps it for reading (headless).
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // A filled quadrilateral; corners in world design points, in order around the shape
    // (bottom-left, bottom-right, top-right, top-left for an untransformed rectangle).
    virtual void drawSolidQuad(const Vec2 corners[4], Color4B color) = 0;

    // A textured quadrilateral. Corners as for drawSolidQuad; texCoords[i] is the texture point
    // shown at corners[i], normalised (0, 0) at the texture's top-left and (1, 1) at its
    // bottom-right. The texel colour is multiplied by `color` (tint and opacity). The texture
    // only needs to outlive the call.
    virtual void drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                                  BlendMode blend);

    // The part of the world (design points) the current output covers: the screen's design
    // area, or the area of the innermost open offscreen image.
    virtual Rect getOutputArea() const;
    // Pixels per design point of the current output (x and y may differ in offscreen images).
    virtual Vec2 getPixelScale() const;

    // Offscreen images, for masks and render-to-texture. beginOffscreen redirects drawing into a
    // fresh transparent image of widthPx × heightPx pixels showing `worldArea`; endOffscreen
    // returns it (straight alpha, rows top first) and drawing goes back to where it was. They
    // nest. beginOffscreen returns false (and opens nothing) for an empty or oversized request;
    // endOffscreen without a matching begin returns an empty image. May be used inside a frame
    // or between frames.
    virtual bool beginOffscreen(const Rect& worldArea, int widthPx, int heightPx);
    virtual Image endOffscreen();

    // `area` grown to whole pixels of the current output and cut to the output; pixelWidth and
    // pixelHeight receive its size in pixels (0 when nothing of it is on the output). Drawing an
    // offscreen image of exactly that area back on the output maps texels to pixels one to one.
    virtual Rect alignToOutputPixels(const Rect& area, int& pixelWidth, int& pixelHeight) const;

    // Clip rectangles: until the matching pop, drawing only touches the part of the output inside
    // `worldArea` (design points, axis-aligned) and inside every rectangle pushed before it.
    // Each offscreen image starts unclipped. The defaults clip nothing.
    virtual void pushClipRect(const Rect& worldArea);
    virtual void popClipRect();

    // While set, textured quads draw as solid white over their whole geometry, ignoring the
    // texture (the stencil of a clipping node without alpha test). Solid quads are unaffected.
    void setCoverageOnly(bool coverageOnly) { m_coverageOnly = coverageOnly; }
    bool isCoverageOnly() const { return m_coverageOnly; }

private:
    bool m_coverageOnly = false;
};

} // namespace engine
