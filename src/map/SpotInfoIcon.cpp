/*
 * Fills one icon of the spot card with a cat's or friend's picture. showCat and showFriend look up
 * the frame name, whether it is known and whether it is new, and show applies them to the layout's
 * children.
 */
#include "map/SpotInfoIcon.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/core/Log.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>

#include <algorithm>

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

SpotInfoIcon::Fit SpotInfoIcon::fitPicture(const engine::SpriteFrame& frame, const engine::Size& cell)
{
    const engine::Size drawn = frame.getRect().size;
    float scale = kPictureScale;
    // A frame that draws nothing keeps 0.8 and avoids a division by zero. A drawn part of 200 x 50
    // in a 100 x 100 cell gives min(0.8, 0.5, 2) = 0.5.
    if (drawn.width > 0.0f && drawn.height > 0.0f)
        scale = std::min({scale, cell.width / drawn.width, cell.height / drawn.height});
    // The drawn part's middle lies `offset` from the frame's; the sprite is anchored at its middle.
    const engine::Vec2 middle(cell.width / 2.0f, cell.height / 2.0f);
    // The offset shrinks with the picture: at scale 0.5 an offset of 10 across moves the sprite
    // from 50 to 45.
    return {scale, middle - frame.getOffset() * scale};
}

void SpotInfoIcon::show(const std::string& frameName, bool known, bool isNew)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame)
        engine::log("spot info: no sprite frame \"%s\"", frameName.c_str());
    // Both sprites get the same frame and fit, so the filter covers the picture exactly.
    for (const char* name : {"MainSprite", "FilterSprite"}) {
        auto* sprite = dynamic_cast<engine::Sprite*>(findChildRecursive(name));
        if (!sprite)
            continue;
        // Without a frame the sprites keep the picture they had, and the marks below are still
        // updated.
        if (!frame) {
            sprite->setScale(kPictureScale);
            continue;
        }
        sprite->setSpriteFrame(frame);
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const Fit fit = fitPicture(*frame, getContentSize());
        sprite->setScale(fit.scale);
        sprite->setPosition(fit.position);
    }
    if (engine::Node* filter = findChildRecursive("FilterSprite"))
        filter->setVisible(!known);
    if (engine::Node* mark = findChildRecursive("New"))
        mark->setVisible(!known && isNew);
}
