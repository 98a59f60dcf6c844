/*
 * Gives a window-sized node a middle anchor that is left out when its position is applied.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create()
{
    return createObject<Scene>();
}

bool Scene::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::anchorMiddle());
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

} // namespace engine
