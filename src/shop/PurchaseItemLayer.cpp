/*
 * Shows one purchase row: setRowIndex looks up the row's gold and yen and writes them as texts,
 * and a tap reports the stored index.
 */
#include "shop/PurchaseItemLayer.h"

#include "data/Localization.h"
#include "shop/PurchaseRows.h"

#include <engine/ui/Text.h>

PurchaseItemLayer* PurchaseItemLayer::create()
{
    return engine::createObject<PurchaseItemLayer>();
}

engine::ui::Widget::ClickCallback PurchaseItemLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return nullptr;
}

void PurchaseItemLayer::setRowIndex(int row)
{
    // The index is stored even if the text nodes are missing, so taps still report the right row.
    m_rowIndex = row;
    const PurchaseRows::Row shown = PurchaseRows::getRow(row);
    if (auto* title = dynamic_cast<engine::ui::Text*>(findChildRecursive("TitleText")))
        title->setString(Localization::getGold(shown.gold));
    if (auto* price = dynamic_cast<engine::ui::Text*>(findChildRecursive("PriceText")))
        price->setString(PurchaseRows::getPriceText(shown.yen));
}

void PurchaseItemLayer::onClick(engine::Ref*)
{
    // Until setRowIndex has run, the reported row is 0.
    if (m_callback)
        m_callback(m_rowIndex);
}
