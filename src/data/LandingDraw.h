#pragma once

#include <engine/core/Variant.h>

namespace tama {

// The weighted draws that decide which cat a grown seed brings and which friend comes along,
// written as pure functions of the master-data records and the random numbers, so that the exact
// boundaries can be checked without a generator. tama::GameData draws the numbers and calls these.
class LandingDraw {
public:
    // The cat for a seed at a spot, given r in [1, 1000]. Walks spot["cats_rank_<seed rare>"]:
    // the seed's close cat wins when it is listed and r <= trunc(percent * 10 * 2); otherwise the
    // first entry whose running total t = trunc(t + percent * 10) (single precision) reaches r.
    // 0 when the list ends first.
    static int catIdFor(const engine::VariantMap& spot, const engine::VariantMap& seed, int r);

    // The cat's own friends, given r in [1, 100]: the first entry whose integer running total of
    // "percent" reaches r; 0 when the list ends first.
    static int friendIdFromCat(const engine::VariantMap& cat, int r);

    // The spot's friends for cats of a rarity, given r in [1, 1000]: the first entry of
    // spot["friends_rank_<rare>"] whose running total t = trunc(t + percent * 10) reaches r;
    // 0 when the list ends first.
    static int friendIdFromSpot(const engine::VariantMap& spot, int rare, int r);
};

} // namespace tama
