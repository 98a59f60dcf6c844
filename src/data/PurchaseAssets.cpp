/*
 * Fills one PurchaseAssets value from two sources, a fixed table of gold packs and the item
 * records of tama::GameData. The currencies and packs go in first, then one pass over the items
 * builds the goods and sorts their ids into two categories.
 */
#include "data/PurchaseAssets.h"

#include "data/GameData.h"

#include <engine/core/Variant.h>

#include <string>

namespace {

struct Pack {
    const char* name;
    const char* itemId;
    int amount;
    const char* productId;
    double price;
};

constexpr Pack kGoldPacks[] = {
    {"50金の魚", "gold_fish_50", 50, "net.sorabe.nyamori.product1", 0.99},
    {"120金の魚", "gold_fish_120", 120, "net.sorabe.nyamori.product2", 1.99},
    {"200金の魚", "gold_fish_200", 200, "net.sorabe.nyamori.product3", 4.99},
    {"300金の魚", "gold_fish_300", 300, "net.sorabe.nyamori.product4", 8.99},
};

} // namespace

PurchaseAssets PurchaseAssets::create()
{
    PurchaseAssets assets;
    assets.version = kVersion;
    assets.currencies.push_back({"金の魚", "", "currency_gold"});
    assets.currencies.push_back({"銀の魚", "", "currency_silver"});
    for (const Pack& pack : kGoldPacks)
        assets.currencyPacks.push_back({pack.name, pack.name, pack.itemId, pack.productId, pack.amount, "currency_gold", pack.price});

    store::VirtualCategory normal{"NormalItems", {}};
    store::VirtualCategory rare{"RareItems", {}};
    for (const engine::Variant& record : tama::GameData::getInstance()->getItems()) {
        const engine::VariantMap& item = record.asMap();
        // A record with id 7 becomes "item_7"; the good and its category entry share this one
        // string, which is what ties them together.
        const std::string itemId = "item_" + std::to_string(engine::lookup(item, "id").asInt());
        assets.goods.push_back(
            {engine::lookup(item, "name").asString(), engine::lookup(item, "detail").asString(), itemId});
        (engine::lookup(item, "need_purchase").asBool() ? rare : normal).goodItemIds.push_back(itemId);
    }
    // Moved in after the loop, which still appends to both; a category that got no ids is declared
    // with an empty list.
    assets.categories.push_back(std::move(normal));
    assets.categories.push_back(std::move(rare));
    return assets;
}
