#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

// What the scene graph draws through. The director calls beginFrame, visits the running scene
// (each node's draw issues its primitives in world design points, origin bottom-left, y up) and
// then endFrame. Mapping design points to pixels is the renderer's business. Main thread only.
class Renderer {
public:
    virtual ~Renderer();

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // A filled quadrilateral; corners in world design points, in order around the shape
    // (bottom-left, bottom-right, top-right, top-left for an untransformed rectangle).
    // Straight (not premultiplied) alpha.
    virtual void drawSolidQuad(const Vec2 corners[4], Color4B color) = 0;
};

} // namespace engine
