/*
 * Asks for a quantity of one item and carries out the purchase. The owner calls setItem before
 * adding the popup, because entering the stage reads the item to fill the texts, pictures and
 * price. Slider moves recompute the quantity and the total through updateNumberAndPrice, and onBuy
 * spends the quantity stored there. After a successful purchase the popup removes itself and then
 * calls the owner back with the item id.
 */
#include "shop/ShopConfirmLayer.h"

#include "app/Audio.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "shop/ItemCell.h"
#include "shop/ShopRules.h"

#include <engine/render/Sprite.h>
#include <engine/ui/Slider.h>
#include <engine/ui/Text.h>

namespace {

int itemId(const engine::VariantMap& item)
{
    return engine::lookup(item, "id").asInt();
}

bool isOneOff(const engine::VariantMap& item)
{
    return engine::lookup(item, "type").asInt() == ShopRules::kOneOffType;
}

} // namespace

ShopConfirmLayer* ShopConfirmLayer::create()
{
    return engine::createObject<ShopConfirmLayer>();
}

engine::ui::Widget::ClickCallback ShopConfirmLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onBuy")
        return [this](engine::Ref* sender) { onBuy(sender); };
    if (callbackName == "onCancel")
        return [this](engine::Ref* sender) { onCancel(sender); };
    return nullptr;
}

engine::ui::Widget::EventCallback ShopConfirmLayer::onLocateEventCallback(const std::string& callbackName)
{
    if (callbackName == "onSlide")
        return [this](engine::Ref* sender, int eventType) { onSlide(sender, eventType); };
    return nullptr;
}

void ShopConfirmLayer::setItem(const engine::VariantMap& item, std::function<void(int itemId)> bought)
{
    m_item = item;
    m_bought = std::move(bought);
}

// The item's need_purchase flag picks the currency, gold when true and silver otherwise. The
// amount is read from the user data on each call, so a balance that changes while the popup is
// open counts at the next slider move.
int ShopConfirmLayer::getMoney() const
{
    const tama::UserData* user = tama::UserData::getInstance();
    return engine::lookup(m_item, "need_purchase").asBool() ? user->getGoldExceptLandingQueue()
                                                           : user->getSilverExceptLandingQueue();
}

void ShopConfirmLayer::onEnter()
{
    tama::TouchLayer::onEnter();
    const int id = itemId(m_item);
    const bool gold = engine::lookup(m_item, "need_purchase").asBool();
    if (auto* title = dynamic_cast<engine::ui::Text*>(findChildRecursive("TitleText")))
        title->setString(engine::lookup(m_item, "name").asString());
    if (auto* own = dynamic_cast<engine::ui::Text*>(findChildRecursive("OwnNumberText"))) {
        own->setString(Localization::getShopItemOwnNumber(tama::UserData::getInstance()->getItemNumber(id)));
        // The silver bag shows no owned count.
        own->setVisible(id != ShopRules::kSilverBagItemId);
    }
    if (auto* picture = dynamic_cast<engine::Sprite*>(findChildRecursive("ItemSprite")))
        picture->setTexture("items/" + engine::lookup(m_item, "filename").asString() + ".png");
    if (auto* money = dynamic_cast<engine::Sprite*>(findChildRecursive("MoneyTypeSprite")))
        money->setTexture(gold ? ItemCell::kGoldFishImage : ItemCell::kSilverFishImage);
    // Only the look changes: the button is dimmed but still takes taps, and the decision stays
    // with UserData::buyItem.
    if (getMoney() < engine::lookup(m_item, "price").asInt()) {
        if (engine::Node* buy = findChildRecursive("BuyButton"))
            buy->setOpacity(kUnaffordableOpacity);
    }
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(findChildRecursive("Slider")))
        slider->setPercent(0);
    // Uses the same 0 percent the slider was just set to, so the texts, the stored quantity and
    // the slider agree from the start.
    updateNumberAndPrice(0);
    // Runs after the general set-up because it overrides it, for instance hiding the owned count
    // that was made visible above. With the slider hidden, the quantity stays the one computed for
    // 0 percent.
    if (isOneOff(m_item)) {
        for (const char* name : {"Slider", "SliderBGSprite", "OwnNumberText", "CurrentNumberText"}) {
            if (engine::Node* node = findChildRecursive(name))
                node->setVisible(false);
        }
        for (const char* name : {"MoneyTypeSprite", "CurrentMoneyText"}) {
            if (engine::Node* node = findChildRecursive(name))
                node->setPositionY(node->getPositionY() - kOneOffShift);
        }
        // Without the slider and the counts the picture takes the middle, between the name and
        // the price.
        engine::Node* title = findChildRecursive("TitleText");
        engine::Node* price = findChildRecursive("CurrentMoneyText");
        if (engine::Node* picture = findChildRecursive("ItemSprite"); picture && title && price) {
            // The price text has already moved down by kOneOffShift, so the middle is taken from
            // its new place. With the title at y 400 and the price moved from 130 to 100, the
            // picture goes to y 250.
            picture->setPosition(title->getPositionX(), (title->getPositionY() + price->getPositionY()) / 2.0f);
            picture->setScale(kOneOffPictureScale);
        }
    }
}

void ShopConfirmLayer::onEnterTransitionDidFinish()
{
    tama::TouchLayer::onEnterTransitionDidFinish();
    const int id = itemId(m_item);
    // A new item counts as seen once its popup has fully appeared, even if the player then
    // cancels.
    if (tama::GameData::isNewItem(id))
        tama::UserData::getInstance()->setItemChecked(id);
}

void ShopConfirmLayer::updateNumberAndPrice(int percent)
{
    const ShopRules::Quantity quantity =
        ShopRules::getQuantity(getMoney(), engine::lookup(m_item, "price").asInt(), percent);
    // The count is stored as well as shown, because onBuy takes it from here and not from the
    // slider.
    m_quantity = quantity.count;
    if (auto* money = dynamic_cast<engine::ui::Text*>(findChildRecursive("CurrentMoneyText")))
        money->setString(Localization::getShopItemNeedMoney(quantity.total));
    if (auto* number = dynamic_cast<engine::ui::Text*>(findChildRecursive("CurrentNumberText")))
        number->setString(Localization::getShopItemBuyNumber(quantity.count));
}

void ShopConfirmLayer::onSlide(engine::Ref* sender, int)
{
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(sender))
        updateNumberAndPrice(slider->getPercent());
}

void ShopConfirmLayer::onBuy(engine::Ref*)
{
    // One-off items already owned are refused before any money is touched.
    if (ShopRules::isOwnedOneOff(m_item))
        return;
    // The decision sound, the removal and the callback all follow a successful purchase only; a
    // refusal ends here in silence.
    if (!tama::UserData::getInstance()->buyItem(m_item, m_quantity, false))
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The popup goes first: the callback may rebuild what holds it.
    engine::RefPtr<ShopConfirmLayer> keep(this);
    // Removal may drop the last other reference to the popup. The reference held above keeps
    // m_item valid for the id passed below, and the callback is called through a local copy.
    const std::function<void(int)> bought = m_bought;
    removeFromParent();
    if (bought)
        bought(itemId(m_item));
}

// Leaves without calling the bought callback, so the owner refreshes nothing.
void ShopConfirmLayer::onCancel(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    removeFromParent();
}
