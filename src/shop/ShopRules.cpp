/*
 * Pure arithmetic and threshold rules for the item shop, where pages count from 0; the ownership
 * check alone reads outside state, the player's item counts.
 */
#include "shop/ShopRules.h"

#include "data/UserData.h"

#include <algorithm>
#include <cmath>

int ShopRules::getPageCount(int itemCount)
{
    return itemCount <= 0 ? 1 : (itemCount + kItemsPerPage - 1) / kItemsPerPage;
}

int ShopRules::getNextPage(int page, int pageCount)
{
    return page + 1 < pageCount ? page + 1 : 0;
}

int ShopRules::getPreviousPage(int page, int pageCount)
{
    return page > 0 ? page - 1 : std::max(pageCount - 1, 0);
}

int ShopRules::getItemIndex(int page, int row, int node)
{
    // Nodes count from 1, pages and rows from 0: page 2, row 1, node 3 gives 3 + 4 + 16 - 1 = 22.
    return node + kItemsPerRow * row + kItemsPerPage * page - 1;
}

ShopRules::Quantity ShopRules::getQuantity(int money, int price, int percent)
{
    if (money < price)
        return {1, price};
    percent = std::clamp(percent, 0, 100);
    // A free item is limited by the cap alone.
    const float affordable = price > 0 ? std::floor(static_cast<float>(money) / static_cast<float>(price))
                                       : static_cast<float>(kMostPerPurchase);
    const int most = static_cast<int>(std::min(affordable, static_cast<float>(kMostPerPurchase)));
    // With money 1000, price 30 and percent 50, most is 33, half of it is 16.5, and that rounds to
    // 17 units for 510.
    const int count = std::max(1, static_cast<int>(std::round(static_cast<float>(most * percent) / 100.0f)));
    return {count, price * count};
}

ShopRules::DetailStyle ShopRules::getDetailStyle(const std::string& detail)
{
    const size_t bytes = detail.size();
    if (bytes > 90)
        return {23.0f, 30.0f, {-230.0f, 180.0f}};
    // With three-byte characters, 18 of them (54 bytes) reach this style and 31 (93 bytes) the
    // smaller line height above.
    if (bytes >= 52)
        return {23.0f, 52.0f, {-230.0f, 174.0f}};
    return {28.0f, 52.0f, {-230.0f, 180.0f}};
}

bool ShopRules::isOwnedOneOff(const engine::VariantMap& item)
{
    return engine::lookup(item, "type").asInt() == kOneOffType &&
           tama::UserData::getInstance()->getItemNumber(engine::lookup(item, "id").asInt()) >= 1;
}
