/*
 * Creates a fish showing the named sprite frame, still silver and worth 0 until its setters run.
 */
#include "landing/FishSprite.h"

#include <engine/render/SpriteFrameCache.h>

FishSprite* FishSprite::createWithSpriteFrameName(const std::string& frameName)
{
    FishSprite* fish = engine::createObject<FishSprite>();
    if (fish)
        fish->setSpriteFrame(frameName);
    return fish;
}
