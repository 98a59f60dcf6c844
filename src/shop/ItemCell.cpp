/*
 * Fills a shop cell from one item record and passes taps on to a callback. The cell keeps no copy
 * of the record: the highlighted and purchased states live in the visibility of child nodes, and
 * the getters read them back from there. Children are looked up by name at each use, and a missing
 * one is skipped.
 */
#include "shop/ItemCell.h"

#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "shop/ShopRules.h"

#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

namespace {

constexpr int kPurchasedTextId = 27;
const engine::Color3B kGrey(120, 120, 120);
const engine::Color3B kWhite(255, 255, 255);

} // namespace

ItemCell* ItemCell::create()
{
    return engine::createObject<ItemCell>();
}

engine::ui::Widget::ClickCallback ItemCell::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return nullptr;
}

void ItemCell::showItem(const engine::VariantMap& item)
{
    // An empty record returns early, so the hidden cell keeps its old pictures and texts.
    if (item.empty()) {
        setVisible(false);
        return;
    }
    // A cell hidden earlier by an empty record has to be shown again.
    setVisible(true);
    const int id = engine::lookup(item, "id").asInt();
    const std::string file = engine::lookup(item, "filename").asString();
    if (engine::Node* panel = findChildRecursive("PricePanelSprite")) {
        if (engine::lookup(item, "need_purchase").asBool()) {
            if (auto* fish = dynamic_cast<engine::Sprite*>(panel->getChildByName("FishSprite")))
                fish->setTexture(kGoldFishImage);
        }
        if (auto* price = dynamic_cast<engine::ui::Text*>(panel->getChildByName("PriceText")))
            price->setString(std::to_string(engine::lookup(item, "price").asInt()));
    }
    // One file name gives both pictures: "ball" leads to "items/ball.png" and
    // "items/highlight/ball.png".
    if (auto* main = dynamic_cast<engine::Sprite*>(findChildRecursive("MainSprite")))
        main->setTexture("items/" + file + ".png");
    if (auto* highlight = dynamic_cast<engine::Sprite*>(findChildRecursive("HighlightSprite")))
        highlight->setTexture("items/highlight/" + file + ".png");
    // The mark needs both conditions: the item counts as new and the player has not checked it
    // yet.
    if (engine::Node* mark = findChildRecursive("NewSprite"))
        mark->setVisible(tama::GameData::isNewItem(id) && !tama::UserData::getInstance()->didItemCheck(id));
    setPurchased(ShopRules::isOwnedOneOff(item));
}

void ItemCell::setHighlight(bool highlight)
{
    if (engine::Node* sprite = findChildRecursive("HighlightSprite"))
        sprite->setVisible(highlight);
}

bool ItemCell::isHighlight() const
{
    engine::Node* sprite = findChildRecursive("HighlightSprite");
    // A cell without the sprite counts as not highlighted.
    return sprite && sprite->isVisible();
}

void ItemCell::setPurchased(bool purchased)
{
    if (auto* text = dynamic_cast<engine::ui::Text*>(findChildRecursive("PurchasedText"))) {
        text->setString(Localization::getText(kPurchasedTextId));
        text->setVisible(purchased);
    }
    // White is set explicitly, so a cell greyed for an earlier item gets its normal look back.
    if (engine::Node* main = findChildRecursive("MainSprite"))
        main->setColor(purchased ? kGrey : kWhite);
}

bool ItemCell::isPurchased() const
{
    engine::Node* text = findChildRecursive("PurchasedText");
    return text && text->isVisible();
}

void ItemCell::onClick(engine::Ref*)
{
    // The cell passes itself, which lets one callback serve several cells.
    if (m_callback)
        m_callback(this);
}
