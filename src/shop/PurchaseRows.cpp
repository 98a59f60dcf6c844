/*
 * Keeps the pack table as a switch that builds a new Row on each call, so callers own their copy.
 */
#include "shop/PurchaseRows.h"

#include <cstdio>

PurchaseRows::Row PurchaseRows::getRow(int rowIndex)
{
    switch (rowIndex) {
    case 0: return {50, 120, "gold_fish_50"};
    case 1: return {120, 240, "gold_fish_120"};
    case 2: return {200, 360, "gold_fish_200"};
    case 3: return {300, 480, "gold_fish_300"};
    default: return {};
    }
}

std::string PurchaseRows::getPriceText(int yen)
{
    char text[32];
    std::snprintf(text, sizeof text, "JP￥%d", yen);
    return text;
}
