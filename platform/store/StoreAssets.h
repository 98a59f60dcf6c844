#pragma once

#include <string>
#include <vector>

namespace store {

// What the game declares to the billing store at start: the virtual currencies and goods whose
// balances the inventory keeps, the currency packs sold on the market and the categories that
// group goods. Item ids are the names the game uses ("currency_silver", "item_3", ...).
struct VirtualCurrency {
    std::string name;
    std::string description;
    std::string itemId;
};

struct VirtualGood {
    std::string name;
    std::string description;
    std::string itemId;
};

// A market product that credits amount of one currency when bought.
struct CurrencyPack {
    std::string name;
    std::string description;
    std::string itemId;
    std::string productId;
    int amount = 0;
    std::string currencyItemId;
    // The price declared to the market, in US dollars; the market charges its own.
    double price = 0.0;
};

struct VirtualCategory {
    std::string name;
    std::vector<std::string> goodItemIds;
};

struct StoreAssets {
    int version = 1;
    std::vector<VirtualCurrency> currencies;
    std::vector<VirtualGood> goods;
    std::vector<CurrencyPack> currencyPacks;
    std::vector<VirtualCategory> categories;
};

} // namespace store
