/*
 * Reuses the failure layer's entry, which already picks up the title overridden here, then puts in
 * the friend's picture. The friend id must be set before the layer enters, because the picture is
 * looked up only then.
 */
#include "landing/BecomeFriendSuccessLayer.h"

#include "data/GameData.h"
#include "data/Localization.h"

#include <engine/render/Sprite.h>

BecomeFriendSuccessLayer* BecomeFriendSuccessLayer::create()
{
    return engine::createObject<BecomeFriendSuccessLayer>();
}

void BecomeFriendSuccessLayer::onEnter()
{
    BecomeFriendFailureLayer::onEnter();
    const engine::VariantMap record = tama::GameData::getInstance()->getFriendData(getFriendId());
    auto* picture = dynamic_cast<engine::Sprite*>(getChildByName("FriendSprite"));
    if (picture && !record.empty())
        picture->setSpriteFrame(tama::GameData::getFriendImageName(record));
}

std::string BecomeFriendSuccessLayer::getTitle() const
{
    return Localization::getPartnerResult(true);
}
