#pragma once

#include <string>

// The four rows of the gold purchase screen: how many gold fish, the yen price shown and the
// store's currency pack bought. Any other row shows 0 gold for 0 yen and buys nothing.
class PurchaseRows {
public:
    static constexpr int kRowCount = 4;

    struct Row {
        int gold = 0;
        int yen = 0;
        std::string itemId;
    };

    static Row getRow(int rowIndex);
    // "JP￥%d".
    static std::string getPriceText(int yen);
};
