#pragma once

#include <engine/core/Variant.h>

namespace tama {

// One landed cat whose result is still to be shown: built by its field at the pull, shown by the
// card series, saved in the landing queue. Its saved keys are those of toMap().
struct LandingEntry {
    // The field (1 to 6) the cat came from.
    int fieldTag = 0;
    // The seed (a cat id) that was planted there.
    int seedId = 0;
    // The cat that landed.
    int catId = 0;
    // The friend visiting the field at the landing, 0 for none.
    int friendId = 0;
    // The fish credited by this landing.
    int gotSilver = 0;
    int gotGold = 0;
    // Whether the cat's card has been shown (set when the player taps it).
    bool catShowed = false;

    bool operator==(const LandingEntry&) const = default;

    // The entry as a map under its saved keys: "field_tag", "seed_id", "cat_id", "friend_id",
    // "got_silver", "got_gold" (integers) and "cat_showed" (a bool).
    engine::VariantMap toMap() const;
    // The entry of such a map: each value read as the integer or bool it converts to, a missing
    // key as 0 or false.
    static LandingEntry fromMap(const engine::VariantMap& map);
};

} // namespace tama
