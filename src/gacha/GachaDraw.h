#pragma once

#include <engine/core/Variant.h>

#include <array>

// The free cat draw ("Varezor"). A draw picks a rarity by fixed weights, then one cat of that
// rarity from the cat table, and a number of copies that depends on the rarity. Uses the shared
// random generator (engine::Random).
class GachaDraw {
public:
    // Per cent for rarities 5, 4, 3 and 2, in this order; rarity 1 takes the remaining 26.
    static constexpr std::array<int, 4> kWeights{1, 3, 15, 55};
    static constexpr int kHighestRarity = 5;

    // The rarity for a roll of 1 to 100: 1 gives 5, 2-4 give 4, 5-19 give 3, 20-74 give 2,
    // 75-100 give 1.
    static int rarityForRoll(int roll);
    // The most copies one draw of the rarity gives: 1 for 5, 2 for 4, 5 for 3, else 10.
    static int copiesCap(int rarity);

    // One draw from the cat table: the cat id, with the copies (1 to the rarity's cap) written
    // to *copies when copies is not null. A rarity without any cat is drawn again. 0 (and no
    // copies) when the table holds no cat of rarity 1 to 5 at all, which is bad master data.
    static int draw(const engine::VariantList& cats, int* copies);
};
