/*
 * Decides a partnership by summing three percentages from the records and comparing the sum with
 * one uniform roll. draw calls the two helpers and returns the chance and the roll along with the
 * verdict.
 */
#include "landing/PartnershipDraw.h"

#include <engine/util/Random.h>

int PartnershipDraw::rollPercent()
{
    for (;;) {
        // Redrawing keeps all 100 values equally likely; a remainder by 100 would make 0 to 27
        // twice as likely as the rest.
        const int value = static_cast<int>(engine::Random::getInstance().generator()() >> 25);
        if (value <= 99)
            return value;
    }
}

int PartnershipDraw::getFavouriteBonus(const engine::VariantMap& friendRecord, int foodId, bool* favourite)
{
    if (favourite)
        *favourite = false;
    // asList/asMap give shared empty values for anything else, so a malformed entry is skipped.
    for (const engine::Variant& entry : engine::lookup(friendRecord, "favorite_foods").asList()) {
        const engine::VariantMap& food = entry.asMap();
        if (food.empty())
            continue;
        if (engine::lookup(food, "item_id").asInt() == foodId) {
            if (favourite)
                *favourite = true;
            return engine::lookup(food, "percent").asInt();
        }
    }
    return 0;
}

PartnershipDraw::Result PartnershipDraw::draw(const engine::VariantMap& itemRecord,
                                              const engine::VariantMap& friendRecord, int foodId)
{
    Result result;
    const int base = engine::lookup(itemRecord, "be_friend_percentage").asInt();
    const int catchPercent = engine::lookup(friendRecord, "catch_percentage").asInt();
    const int bonus = getFavouriteBonus(friendRecord, foodId, &result.favourite);
    result.chance = base + catchPercent + bonus;
    result.roll = rollPercent();
    // A chance of 45 wins on rolls 0 to 44, which is 45 of 100; 0 never wins and 100 or more
    // always does.
    result.became = result.chance >= result.roll + 1;
    return result;
}
