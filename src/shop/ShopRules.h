#pragma once

#include <engine/core/Variant.h>
#include <engine/math/Vec2.h>

#include <string>

// The item shop's rules that need no screen: paging by eight, the quantity the slider chooses and
// the size of the detail text. Stateless.
class ShopRules {
public:
    static constexpr int kItemsPerPage = 8;
    static constexpr int kItemsPerRow = 4;
    static constexpr int kMostPerPurchase = 100;
    static constexpr int kSilverBagItemId = 11;
    // One-of-a-kind items (furniture) can be owned once.
    static constexpr int kOneOffType = 2;

    // 1 for no items, otherwise ceil(count / 8).
    static int getPageCount(int itemCount);
    // Page wrap-around: after the last comes the first, before the first the last.
    static int getNextPage(int page, int pageCount);
    static int getPreviousPage(int page, int pageCount);
    // The list index of the item shown on a page, row (0, 1) and node (1 to 4).
    static int getItemIndex(int page, int row, int node);

    struct Quantity {
        int count = 1;
        int total = 0;
    };
    // What the slider at percent (0 to 100) buys with money. Short of one unit: one unit at its
    // price. Otherwise the most affordable, floor(money / price) in single precision capped at
    // 100, scaled by the percent in single precision and rounded half away from zero, at least 1.
    static Quantity getQuantity(int money, int price, int percent);

    struct DetailStyle {
        float fontSize = 28.0f;
        float lineHeight = 52.0f;
        engine::Vec2 position;
    };
    // Longer details get a smaller font: by the length of the text in bytes (UTF-8).
    static DetailStyle getDetailStyle(const std::string& detail);

    // A type-2 item the player owns already: marked purchased, not sold again.
    static bool isOwnedOneOff(const engine::VariantMap& item);
};
