/*
 * Shows a kitty's card and removes it after a tap. showCat fills the nodes of the loaded layout
 * and ends by setting m_active, the flag onClick needs before it reacts, so a card that never got
 * showCat cannot be closed by tapping. onClick clears the flag again and lets a short action
 * sequence remove the layer.
 */
#include "catalogue/KittyDetailLayer.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "catalogue/CatalogueLabel.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeLayer()
{
    return KittyDetailLayer::create();
}

} // namespace

KittyDetailLayer* KittyDetailLayer::create()
{
    return engine::createObject<KittyDetailLayer>();
}

void KittyDetailLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

engine::ui::Widget::ClickCallback KittyDetailLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return {};
}

void KittyDetailLayer::onEnter()
{
    engine::Layer::onEnter();
    CatalogueLabel::replace(this, "DetailText", kDetailLineHeight);
}

void KittyDetailLayer::showCat(int catId)
{
    const engine::VariantMap kitty = tama::GameData::getInstance()->getKittyData(catId);
    // The card must stay closable even with nothing to show; m_catId and the texts keep their old
    // values.
    if (kitty.empty()) {
        m_active = true;
        return;
    }
    m_catId = catId;
    const std::string frame = "birth_coneko" + std::to_string(catId) + ".png";
    // The name check keeps a second call from adding another picture on top of the first.
    if (engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame) && !getChildByName(kPictureName)) {
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame);
        picture->setName(kPictureName);
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // Display::getCenter() is converted into this layer's space before use. With the anchor at
        // the bottom middle, the picture stands on a point 50 below the centre.
        picture->setPosition(convertToNodeSpace(Display::getCenter() - engine::Vec2(0.0f, 50.0f)));
        addChild(picture);
    }
    auto name = kitty.find("name");
    auto character = kitty.find("character");
    const std::string detail = character == kitty.end() ? "" : character->second.asString();
    engine::Node* nameNode = getChildByName("NameText");
    if (auto* text = dynamic_cast<engine::ui::Text*>(nameNode))
        text->setString(name == kitty.end() ? "" : name->second.asString());
    engine::Node* detailNode = CatalogueLabel::replace(this, "DetailText", kDetailLineHeight);
    if (auto* label = dynamic_cast<engine::Label*>(detailNode))
        label->setString(detail);
    // The limit is in bytes: 30 characters of three bytes make 90 and stay put, 31 make 93 and
    // move the texts. Both moves are relative to the current position, so the layout counts on one
    // such showCat per card.
    if (detail.size() > kLongDetailBytes && tama::UserData::getInstance()->getLanguageCode() != 1) {
        if (nameNode)
            nameNode->setPositionY(nameNode->getPositionY() + 7.0f);
        if (detailNode)
            detailNode->setPositionY(detailNode->getPositionY() + 14.0f);
    }
    m_active = true;
}

void KittyDetailLayer::onClick(engine::Ref* /*sender*/)
{
    if (!m_active)
        return;
    // Cleared before the delay starts, so that further taps cannot queue a second removal or
    // repeat the sound.
    m_active = false;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelaySeconds), engine::RemoveSelf::create()));
}
