/*
 * Puts one cat or friend into an icon of the spot card. showCat and showFriend turn an id into a
 * picture name, a caught or met flag from the player's save and a new flag from the game data,
 * then pass all three to show, which updates the child nodes.
 */
#include "map/SpotInfoIcon.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/core/Log.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>

SpotInfoIcon* SpotInfoIcon::create()
{
    return engine::createObject<SpotInfoIcon>();
}

void SpotInfoIcon::showCat(int catId)
{
    const bool caught = tama::UserData::getInstance()->getCatCropNumber(catId) >= 1;
    show(tama::GameData::getInstance()->getCatImageName(catId), caught, tama::GameData::isNewCat(catId));
}

void SpotInfoIcon::showFriend(int friendId)
{
    const bool met = tama::UserData::getInstance()->hasFriendCame(friendId);
    show(tama::GameData::getInstance()->getFriendImageName(friendId), met, tama::GameData::isNewFriend(friendId));
}

void SpotInfoIcon::show(const std::string& frameName, bool known, bool isNew)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame)
        engine::log("spot info: no sprite frame \"%s\"", frameName.c_str());
    // When the frame is missing, both sprites keep their former picture, yet the scale, filter and
    // mark below are still updated.
    for (const char* name : {"MainSprite", "FilterSprite"}) {
        auto* sprite = dynamic_cast<engine::Sprite*>(findChildRecursive(name));
        if (!sprite)
            continue;
        if (frame)
            sprite->setSpriteFrame(frame);
        sprite->setScale(kPictureScale);
    }
    if (engine::Node* filter = findChildRecursive("FilterSprite"))
        filter->setVisible(!known);
    // A catch or a visit removes the mark even from an entry that still counts as new.
    if (engine::Node* mark = findChildRecursive("New"))
        mark->setVisible(!known && isNew);
}
