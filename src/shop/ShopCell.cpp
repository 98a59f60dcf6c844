/*
 * Shows up to four records in the item nodes of one row and turns a tap into an index in the whole
 * shop list. The highlight lives in the item cells themselves, so the current choice is found by
 * asking them.
 */
#include "shop/ShopCell.h"

#include "shop/ItemCell.h"
#include "shop/ShopRules.h"

#include <cstdlib>
#include <string>

ShopCell* ShopCell::create()
{
    return engine::createObject<ShopCell>();
}

void ShopCell::onEnter()
{
    engine::Layer::onEnter();
    bindItems();
}

void ShopCell::bindItems()
{
    for (int k = 1; k <= kNodeCount; ++k) {
        if (ItemCell* cell = getItemCell(k))
            cell->setCallback([this](engine::Node* node) { onItemSelected(node); });
    }
}

ItemCell* ShopCell::getItemCell(int number) const
{
    return dynamic_cast<ItemCell*>(findChildRecursive("Node" + std::to_string(number)));
}

void ShopCell::showItems(const engine::VariantList& items)
{
    // Binds here as well as in onEnter, because ShopLayer fills a cell before adding it to the
    // stage.
    bindItems();
    for (int k = 1; k <= kNodeCount; ++k) {
        const size_t index = static_cast<size_t>(k - 1);
        // With 2 records, nodes 3 and 4 get an empty map, which clears what they showed before.
        const engine::Variant& record = index < items.size() ? items[index] : engine::Variant::Null;
        showItem(k, record.getType() == engine::Variant::Type::Map ? record.asMap() : engine::VariantMap());
    }
}

void ShopCell::showItem(int number, const engine::VariantMap& item)
{
    if (ItemCell* cell = getItemCell(number)) {
        cell->showItem(item);
        cell->setHighlight(false);
    }
}

void ShopCell::setItemsUnselected(int index)
{
    for (int k = 1; k <= kNodeCount; ++k) {
        if (ItemCell* cell = getItemCell(k))
            cell->setHighlight(k - 1 == index);
    }
}

int ShopCell::getCurNodeId() const
{
    for (int k = 1; k <= kNodeCount; ++k) {
        const ItemCell* cell = getItemCell(k);
        if (cell && cell->isHighlight())
            return k;
    }
    return 0;
}

void ShopCell::setPurchased(int number)
{
    if (ItemCell* cell = getItemCell(number))
        cell->setPurchased(true);
}

void ShopCell::onItemSelected(engine::Node* node)
{
    if (!node)
        return;
    const int number = std::atoi(node->getUserData().c_str());
    // Text that isn't a number makes atoi return 0, which this range check rejects.
    if (number < 1 || number > kNodeCount)
        return;
    const int index = ShopRules::getItemIndex(m_pageIndex, m_rowIndex, number);
    // The owner hears of the tap before this row moves its highlight.
    if (m_itemSelected)
        m_itemSelected(m_rowIndex, index);
    setItemsUnselected(number - 1);
}
