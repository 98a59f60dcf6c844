/*
 * Draws one card of the book from a cat record and the player's catch count, and passes taps on to
 * whoever set the callback. showInfo is the entry point: it picks the picture, the filter, the
 * number text, the stars and the gauge in one go. Cards are reused from page to page, so each call
 * has to overwrite what the last record left behind, including the visibility.
 */
#include "catalogue/CatEcologyLayer.h"

#include "catalogue/EcologyRules.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/Texture2D.h>
#include <engine/render/TextureCache.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <cstdio>

namespace {

engine::Node* makeCard()
{
    return CatEcologyLayer::create();
}

int intOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

} // namespace

CatEcologyLayer* CatEcologyLayer::create()
{
    return engine::createObject<CatEcologyLayer>();
}

void CatEcologyLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeCard);
}

engine::ui::Widget::ClickCallback CatEcologyLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return {};
}

void CatEcologyLayer::showPicture(const std::string& frameName, bool filtered)
{
    engine::Node* frame = getChildByName("FrameSprite");
    if (!frame)
        return;
    auto* main = dynamic_cast<engine::Sprite*>(frame->getChildByName("MainSprite"));
    // An unknown frame is logged and the picture already shown stays in place.
    const bool known = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName) != nullptr;
    if (main && known)
        main->setSpriteFrame(frameName);
    else if (main)
        engine::log("ecology: no frame %s for the card picture", frameName.c_str());
    if (auto* filter = dynamic_cast<engine::Sprite*>(frame->getChildByName("FilterSprite"))) {
        // The filter takes the same frame as the picture, so that it matches its outline. Its
        // visibility follows the flag even when the frame is unknown.
        if (filtered && known)
            filter->setSpriteFrame(frameName);
        filter->setVisible(filtered);
    }
}

void CatEcologyLayer::setNumberText(const std::string& text)
{
    engine::Node* gauge = getChildByName("GaugeBGSprite");
    if (auto* number = dynamic_cast<engine::ui::Text*>(gauge ? gauge->getChildByName("NumberText") : nullptr))
        number->setString(text);
}

void CatEcologyLayer::showInfo(const engine::VariantMap& record)
{
    // CatsLayer passes the empty map for places past the end of its list. A later page may fill
    // the same card, which is why it is made visible again below.
    if (record.empty()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const int id = intOf(record, "id");
    const int catches = tama::UserData::getInstance()->getCatCropNumber(id);
    // A cat never caught gets the filter and no stars, so its rarity stays hidden, while the
    // number and gauge are still shown.
    const bool uncaught = catches < 1;
    showPicture(tama::GameData::getCatImageName(record), uncaught);
    const int need = intOf(record, "need_intimacy");
    char text[64];
    std::snprintf(text, sizeof text, "%d / %d", catches, need);
    setNumberText(text);
    updateStars(uncaught ? 0 : intOf(record, "rare"));
    updateGauge(EcologyRules::getGaugeRatio(catches, need));
}

void CatEcologyLayer::updateStars(int n)
{
    engine::Node* frame = getChildByName("FrameSprite");
    if (!frame)
        return;
    // The count is capped for the layout of the row: a rarity of 7 is placed and drawn like 5.
    const int shown = std::min(n, EcologyRules::kMaxStars);
    for (int number = 1; number <= EcologyRules::kMaxStars; ++number) {
        auto* star = dynamic_cast<engine::Sprite*>(frame->getChildByName("Star" + std::to_string(number)));
        if (!star)
            continue;
        star->setVisible(n >= number);
        // With nothing to show, the star was hidden just above and its position and texture no
        // longer matter.
        if (shown < 1)
            continue;
        // The row is centred anew for each count: with three stars, they stand at x = 87.5, 125
        // and 162.5.
        star->setPositionX(EcologyRules::getStarX(number, shown));
        if (star->isVisible())
            star->setTexture(EcologyRules::getCardStarTexture(shown));
    }
}

void CatEcologyLayer::updateGauge(float r)
{
    engine::Node* background = getChildByName("GaugeBGSprite");
    auto* gauge = dynamic_cast<engine::Sprite*>(background ? background->getChildByName("GaugeSprite") : nullptr);
    if (!gauge)
        return;
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(kGaugeImage);
    if (!texture) {
        engine::log("ecology: no %s for the gauge", kGaugeImage);
        return;
    }
    const engine::Size size = texture->getContentSize();
    // The gauge is cropped, not squeezed: at r = 0.25 a picture 200 wide shows its left 50. The
    // clamp holds the rectangle inside the texture for callers that pass an unchecked ratio.
    gauge->setTextureRect(engine::Rect(0.0f, 0.0f, std::clamp(r, 0.0f, 1.0f) * size.width, size.height));
}

void CatEcologyLayer::onClick(engine::Ref* /*sender*/)
{
    // The local copy keeps the function alive while it runs, even if it replaces m_callback or
    // leads to this card being destroyed. An empty callback is skipped.
    if (Callback callback = m_callback)
        callback(this);
}
