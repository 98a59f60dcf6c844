#pragma once

#include "app/TouchLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>

// The buying popup ("shop/ShopConfirmLayer.csb"): the item, how many the player owns, the money
// the player may spend (fish still owed to unshown landings excluded), a slider choosing the
// quantity (ShopRules::getQuantity) and the total. Furniture (type 2) is bought once, without
// the slider (its picture, larger, takes the middle). Buying goes through tama::UserData::buyItem; a refused purchase leaves the popup
// open. Main thread only.
class ShopConfirmLayer : public tama::TouchLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "ShopConfirmLayerReader";
    static constexpr const char* kLayoutName = "shop/ShopConfirmLayer.csb";
    static constexpr unsigned char kUnaffordableOpacity = 120;
    static constexpr float kOneOffShift = 30.0f;
    static constexpr float kOneOffPictureScale = 1.2f;

    static ShopConfirmLayer* create();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::EventCallback onLocateEventCallback(const std::string& callbackName) override;

    void setItem(const engine::VariantMap& item, std::function<void(int itemId)> bought);
    const engine::VariantMap& getItem() const { return m_item; }
    void updateNumberAndPrice(int percent);
    int getQuantity() const { return m_quantity; }
    // The fish the player may spend on this item now.
    int getMoney() const;

    void onBuy(engine::Ref* sender);
    void onCancel(engine::Ref* sender);
    void onSlide(engine::Ref* sender, int eventType);

private:
    engine::VariantMap m_item;
    std::function<void(int itemId)> m_bought;
    int m_quantity = 1;
};
