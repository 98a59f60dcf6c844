#pragma once

#include <engine/core/Variant.h>

// The single draw that decides whether a fed friend becomes the player's partner: the food's
// "be_friend_percentage", plus the friend's "catch_percentage", plus the "percent" of the first
// "favorite_foods" entry for that food, against a roll of 0 to 99. Success exactly when
// chance ≥ roll + 1, so with min(chance, 100) per cent. Uses the engine's shared generator.
// Main thread only.
class PartnershipDraw {
public:
    struct Result {
        bool became = false;
        bool favourite = false;
        int chance = 0; // per cent, not capped
        int roll = 0;   // 0 to 99
    };

    // 0 to 99 from the top 7 bits of one generator output, drawing again on 100 to 127.
    static int rollPercent();
    // The bonus of the first favourite-food entry with that item id, 0 (and not a favourite)
    // when there is none.
    static int getFavouriteBonus(const engine::VariantMap& friendRecord, int foodId, bool* favourite);
    // Rolls once. The records must exist (the caller checks).
    static Result draw(const engine::VariantMap& itemRecord, const engine::VariantMap& friendRecord, int foodId);
};
