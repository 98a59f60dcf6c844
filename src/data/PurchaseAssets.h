#pragma once

#include <store/StoreAssets.h>

// What the game declares to the billing store at start (asset version 2): the silver and gold
// fish, the four gold-fish packs sold on the market and one good per shop item of the master
// data ("item_<id>"), grouped into "NormalItems" (bought with silver) and "RareItems" (bought
// with gold). Main thread only (reads tama::GameData).
class PurchaseAssets : public store::StoreAssets {
public:
    static constexpr int kVersion = 2;

    // Builds every list at once from the master data loaded now.
    static PurchaseAssets create();
};
