/*
 * Shows the chosen theme's banner and name and hands its id to the callback on yes. The record
 * must be set before the popup is added to a running parent, because onEnter draws from it.
 */
#include "shop/ThemeConfirmLayer.h"

#include "app/Audio.h"
#include "shop/ThemeCell.h"

#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

ThemeConfirmLayer* ThemeConfirmLayer::create()
{
    return engine::createObject<ThemeConfirmLayer>();
}

engine::ui::Widget::ClickCallback ThemeConfirmLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onYesClick")
        return [this](engine::Ref* sender) { onYesClick(sender); };
    if (callbackName == "onNoClick")
        return [this](engine::Ref* sender) { onNoClick(sender); };
    return nullptr;
}

void ThemeConfirmLayer::onEnter()
{
    tama::TouchLayer::onEnter();
    engine::Node* bannerNode = findChildRecursive("BannerNode");
    if (!bannerNode)
        return;
    if (auto* banner = dynamic_cast<engine::Sprite*>(bannerNode->getChildByName("BannerSprite")))
        banner->setSpriteFrame(ThemeCell::getBannerFrameName(m_data));
    if (auto* name = dynamic_cast<engine::ui::Text*>(bannerNode->getChildByName("NameText")))
        ThemeCell::setName(name, engine::lookup(m_data, "name").asString(), name->getFontSize());
}

void ThemeConfirmLayer::onYesClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Removal from the parent may drop the last reference to the popup. This one keeps it alive
    // until the end of the method, since m_data is still read for the id.
    engine::RefPtr<ThemeConfirmLayer> keep(this);
    const std::function<void(int)> callback = m_callback;
    // The popup is detached before the callback runs, so the callback finds the screen without it.
    removeFromParent();
    if (callback)
        callback(engine::lookup(m_data, "id").asInt());
}

void ThemeConfirmLayer::onNoClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    removeFromParent();
}
