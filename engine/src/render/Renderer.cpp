/*
 * Baseline behaviour with one output pixel per design point: textured quads and clipping do
 * nothing, offscreen drawing is refused, and pixel alignment works against the design area.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

Renderer::~Renderer() = default;

void Renderer::drawTexturedQuad(Texture2D&, const Vec2[4], const Vec2[4], Color4B, BlendMode) {}

Rect Renderer::getOutputArea() const
{
    const Size& design = Director::getInstance().getWinSize();
    return Rect(0.0f, 0.0f, design.width, design.height);
}

Vec2 Renderer::getPixelScale() const
{
    return Vec2(1.0f, 1.0f);
}

bool Renderer::beginOffscreen(const Rect&, int, int)
{
    return false;
}

Image Renderer::endOffscreen()
{
    return Image();
}

Rect Renderer::alignToOutputPixels(const Rect& area, int& pixelWidth, int& pixelHeight) const
{
    const Rect output = getOutputArea();
    // Cut to the output first, then widened to whole pixels: x from 10.3 to 20.2 becomes 10 to 21,
    // 11 pixels wide.
    float left = std::floor(std::max(area.getMinX(), output.getMinX()));
    float bottom = std::floor(std::max(area.getMinY(), output.getMinY()));
    float right = std::ceil(std::min(area.getMaxX(), output.getMaxX()));
    float top = std::ceil(std::min(area.getMaxY(), output.getMaxY()));
    // Negated so that NaN edges, which fail every comparison, also end as an empty area with zero
    // sizes.
    if (!(right > left && top > bottom)) {
        pixelWidth = pixelHeight = 0;
        return Rect();
    }
    pixelWidth = static_cast<int>(right - left);
    pixelHeight = static_cast<int>(top - bottom);
    return Rect(left, bottom, right - left, top - bottom);
}

void Renderer::pushClipRect(const Rect& /*worldArea*/) {}

void Renderer::popClipRect() {}

} // namespace engine
