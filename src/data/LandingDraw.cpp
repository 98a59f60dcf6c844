#include "data/LandingDraw.h"

#include <cmath>
#include <string>

namespace tama {

namespace {

const engine::VariantList& rankList(const engine::VariantMap& spot, const char* prefix, int rare)
{
    return engine::lookup(spot, prefix + std::to_string(rare)).asList();
}

// The walk over percentages with one decimal: each step adds percent × 10 to the total in single
// precision and drops the fraction, exactly as the tables have always been read. Saved spots
// sum to 100.0 %, so the total reaches 1000 at the last entry.
int walkTenths(const engine::VariantList& list, const char* idKey, int r)
{
    float total = 0.0f;
    for (const engine::Variant& entry : list) {
        const engine::VariantMap& map = entry.asMap();
        const float scaled = engine::lookup(map, "percent").asFloat() * 10.0f;
        const float sum = total + scaled;
        total = std::trunc(sum);
        if (total >= static_cast<float>(r))
            return engine::lookup(map, idKey).asInt();
    }
    return 0;
}

} // namespace

int LandingDraw::catIdFor(const engine::VariantMap& spot, const engine::VariantMap& seed, int r)
{
    const engine::VariantList& list = rankList(spot, "cats_rank_", engine::lookup(seed, "rare").asInt());
    const int close = engine::lookup(seed, "close_cat_id").asInt();
    for (const engine::Variant& entry : list) {
        const engine::VariantMap& map = entry.asMap();
        if (engine::lookup(map, "cat_id").asInt() != close)
            continue;
        // The related cat counts twice.
        const float doubled = engine::lookup(map, "percent").asFloat() * 10.0f * 2.0f;
        if (static_cast<float>(r) <= std::trunc(doubled))
            return close;
        break;
    }
    return walkTenths(list, "cat_id", r);
}

int LandingDraw::friendIdFromCat(const engine::VariantMap& cat, int r)
{
    long long total = 0;
    for (const engine::Variant& entry : engine::lookup(cat, "friends").asList()) {
        const engine::VariantMap& map = entry.asMap();
        total += engine::lookup(map, "percent").asInt();
        if (total >= r)
            return engine::lookup(map, "friend_id").asInt();
    }
    return 0;
}

int LandingDraw::friendIdFromSpot(const engine::VariantMap& spot, int rare, int r)
{
    return walkTenths(rankList(spot, "friends_rank_", rare), "friend_id", r);
}

} // namespace tama
