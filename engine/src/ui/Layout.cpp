/*
 * Draws a container widget with an optional solid background and optional clipping of its content.
 * visit wraps the base traversal in a clip rectangle, and draw paints the background before the
 * base class draws. Both map the corners to world space first, so rotation and scale are taken
 * into account.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine::ui {

Layout* Layout::create()
{
    return createObject<Layout>();
}

bool Layout::init()
{
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::zero());
    return true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!m_clippingEnabled || !isVisible()) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    // parentToWorld ends at the parent, so this node's own transform must be added before its
    // corners can be mapped.
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const Size& size = getContentSize();
    const Vec2 corners[4] = {toWorld.apply(Vec2(0.0f, 0.0f)), toWorld.apply(Vec2(size.width, 0.0f)),
                             toWorld.apply(Vec2(size.width, size.height)), toWorld.apply(Vec2(0.0f, size.height))};
    // The clip area is the upright box around the four corners: a 100 by 100 layout turned by 45
    // degrees is clipped to about 141 by 141.
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = Vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = Vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    renderer.pushClipRect(Rect(low.x, low.y, high.x - low.x, high.y - low.y));
    Widget::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (m_backgroundType == BackgroundColorType::Solid) {
        // The integer division rounds down: opacity 128 under a displayed opacity of 128 gives 64,
        // and a product below 255 gives 0, which skips the quad.
        const auto alpha = static_cast<std::uint8_t>(m_backgroundOpacity * getDisplayedOpacity() / 255);
        if (alpha > 0) {
            const Size& size = getContentSize();
            const Vec2 corners[4] = {
                nodeToWorld.apply(Vec2(0.0f, 0.0f)),
                nodeToWorld.apply(Vec2(size.width, 0.0f)),
                nodeToWorld.apply(Vec2(size.width, size.height)),
                nodeToWorld.apply(Vec2(0.0f, size.height)),
            };
            const Color3B& tint = getDisplayedColor();
            const Color4B color(static_cast<std::uint8_t>(m_backgroundColor.r * tint.r / 255),
                                static_cast<std::uint8_t>(m_backgroundColor.g * tint.g / 255),
                                static_cast<std::uint8_t>(m_backgroundColor.b * tint.b / 255), alpha);
            renderer.drawSolidQuad(corners, color);
        }
    }
    Widget::draw(renderer, nodeToWorld);
}

} // namespace engine::ui
