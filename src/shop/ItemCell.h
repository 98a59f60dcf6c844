#pragma once

#include "app/TamaLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>

// One item of a shop row: its price on "PricePanelSprite" (gold fish for gold items), its
// picture, the highlight of the selected item, the "new" mark and, for furniture already owned,
// the purchased mark over a grey picture. Which of the row's four it is comes from its custom
// property ("1" to "4"). Main thread only.
class ItemCell : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "ItemCellReader";
    static constexpr const char* kGoldFishImage = "common/obj_money2.png";
    static constexpr const char* kSilverFishImage = "common/obj_money1.png";

    static ItemCell* create();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual std::function<void(engine::Node*)> getCallback() const { return m_callback; }
    virtual void setCallback(std::function<void(engine::Node*)> callback) { m_callback = std::move(callback); }

    // An empty record hides the cell.
    void showItem(const engine::VariantMap& item);
    void setHighlight(bool highlight);
    bool isHighlight() const;
    void setPurchased(bool purchased);
    bool isPurchased() const;
    void onClick(engine::Ref* sender);

private:
    std::function<void(engine::Node*)> m_callback;
};
