/*
 * Routes taps from the four banner cells to one callback that takes a slot index, and passes theme
 * records the other way, from the page's owner to the cells.
 */
#include "shop/ThemeContentLayer.h"

#include "shop/ThemeCell.h"

#include <cstdlib>
#include <string>

ThemeContentLayer* ThemeContentLayer::create()
{
    return engine::createObject<ThemeContentLayer>();
}

void ThemeContentLayer::setCellClickCallback(std::function<void(int index)> callback)
{
    m_cellClick = std::move(callback);
    for (int i = 0; i < kCellCount; ++i) {
        if (ThemeCell* cell = getCell(i))
            cell->setCallback([this](engine::Node* node) { onCellClick(node); });
    }
}

ThemeCell* ThemeContentLayer::getCell(int index) const
{
    // Indexes count from 0 and node names from 1, so index 0 is "Cell1".
    return dynamic_cast<ThemeCell*>(findChildRecursive("Cell" + std::to_string(index + 1)));
}

void ThemeContentLayer::showFrame(const engine::VariantMap& theme, int index, int currentThemeId)
{
    if (ThemeCell* cell = getCell(index))
        cell->showTheme(theme, currentThemeId);
}

void ThemeContentLayer::onCellClick(engine::Node* cell)
{
    if (!cell)
        return;
    // atoi gives 0 for text that is not a number, which the range check below rejects.
    const int number = std::atoi(cell->getUserData().c_str());
    if (number >= 1 && number <= kCellCount && m_cellClick)
        m_cellClick(number - 1);
}
