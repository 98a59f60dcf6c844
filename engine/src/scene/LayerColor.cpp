/*
 * Fills a node's content rectangle with one colour, using the node's displayed colour and opacity;
 * the shorter init overloads funnel into the one that takes a size.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color)
{
    return createObject<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createObject<LayerColor>(color, width, height);
}

bool LayerColor::init()
{
    // With zero alpha, draw returns early until the opacity is raised.
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(const Color4B& color)
{
    const Size& size = Director::getInstance().getWinSize();
    return init(color, size.width, size.height);
}

bool LayerColor::init(const Color4B& color, float width, float height)
{
    if (!Layer::init())
        return false;
    setColor(color.rgb());
    setOpacity(color.a);
    // Replaces the window size that Layer::init has just set, so it must come after that call.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (getDisplayedOpacity() == 0)
        return;
    const Size& size = getContentSize();
    // The corners follow the outline in order, so consecutive entries share an edge.
    Vec2 corners[4] = {
        nodeToWorld.apply(Vec2(0.0f, 0.0f)),
        nodeToWorld.apply(Vec2(size.width, 0.0f)),
        nodeToWorld.apply(Vec2(size.width, size.height)),
        nodeToWorld.apply(Vec2(0.0f, size.height)),
    };
    renderer.drawSolidQuad(corners, Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace engine
