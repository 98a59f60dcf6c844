/*
 * Draws a cat in two steps, first a rarity by weight and then an even pick among the cats of that
 * rarity, followed by a random number of copies.
 */
#include "gacha/GachaDraw.h"

#include <engine/core/Log.h>
#include <engine/util/Random.h>

#include <algorithm>
#include <vector>

int GachaDraw::rarityForRoll(int roll)
{
    int rarity = kHighestRarity;
    int sum = 0;
    // The running sums are 1, 4, 19 and 74. A roll of 20 passes the first three and stops at 74
    // with rarity 2; a roll of 75 passes all four and leaves the loop with rarity 1.
    for (int weight : kWeights) {
        sum += weight;
        if (roll <= sum)
            return rarity;
        --rarity;
    }
    return rarity;
}

int GachaDraw::copiesCap(int rarity)
{
    switch (rarity) {
    case 5: return 1;
    case 4: return 2;
    case 3: return 5;
    default: return 10;
    }
}

int GachaDraw::draw(const engine::VariantList& cats, int* copies)
{
    if (copies)
        *copies = 0;
    // Every rarity could otherwise be empty and the redraw would never end.
    const bool anyDrawable = std::any_of(cats.begin(), cats.end(), [](const engine::Variant& cat) {
        const int rare = engine::lookup(cat.asMap(), "rare").asInt();
        return rare >= 1 && rare <= kHighestRarity;
    });
    if (!anyDrawable) {
        engine::log("gacha: the cat table has no cat of rarity 1 to 5; nothing drawn");
        return 0;
    }
    engine::Random& random = engine::Random::getInstance();
    for (;;) {
        const int rarity = rarityForRoll(random.randomInt(1, 100));
        std::vector<const engine::VariantMap*> found;
        for (const engine::Variant& cat : cats) {
            if (engine::lookup(cat.asMap(), "rare").asInt() == rarity)
                found.push_back(&cat.asMap());
        }
        // Rolling afresh spreads the share of an empty rarity over the others in proportion to
        // their weights. The check above guarantees that some roll finds a cat.
        if (found.empty())
            continue;
        const engine::VariantMap& picked = *found[random.randomInt(0, static_cast<int>(found.size()) - 1)];
        const int number = random.randomInt(1, copiesCap(rarity));
        if (copies)
            *copies = number;
        return engine::lookup(picked, "id").asInt();
    }
}
