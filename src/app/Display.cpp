/*
 * Works out centred positions from the director's visible area, which need not start at (0, 0).
 */
#include "app/Display.h"

#include <engine/scene/Director.h>
#include <engine/scene/Node.h>

engine::Vec2 Display::getCenter()
{
    const engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    // A visible origin of (0, 70) and a size of 640 x 996 give (320, 568).
    return engine::Vec2(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
}

engine::Vec2 Display::getCenterForLayer(const engine::Node* layer)
{
    if (!layer)
        return engine::Vec2();
    const engine::Vec2 center = getCenter();
    const engine::Size& size = layer->getContentSize();
    // With the centre at (320, 568), a 200 x 100 layer goes to (220, 518).
    return engine::Vec2(center.x - size.width / 2.0f, center.y - size.height / 2.0f);
}

bool Display::isiOS3p5Inch()
{
    return false;
}

void Display::adjustPosition(engine::Node* node, bool downward, float offset)
{
    if (!node || !isiOS3p5Inch())
        return;
    const float distance = offset == 0.0f ? kTallScreenOffset : offset;
    node->setPositionY(node->getPositionY() + (downward ? -distance : distance));
}
