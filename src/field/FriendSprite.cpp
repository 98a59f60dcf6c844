/*
 * Builds friend pictures, blank or from a named sprite frame; the id stays 0 until a caller sets
 * it.
 */
#include "field/FriendSprite.h"

#include <engine/render/SpriteFrameCache.h>

FriendSprite* FriendSprite::create()
{
    return engine::createObject<FriendSprite>();
}

FriendSprite* FriendSprite::createWithSpriteFrameName(const std::string& frameName)
{
    FriendSprite* sprite = create();
    if (sprite)
        sprite->setSpriteFrame(frameName);
    return sprite;
}
