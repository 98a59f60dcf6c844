/*
 * Turns a landed cat's entry into its saved map and back. One table of keys and member pointers
 * drives the six numbers in both directions, so a number added to it is both written and read.
 */
#include "data/LandingEntry.h"

namespace tama {

namespace {

// The saved keys, with the member each one holds.
struct NumberKey {
    const char* name;
    int LandingEntry::*member;
};
constexpr NumberKey kNumberKeys[] = {
    {"field_tag", &LandingEntry::fieldTag},   {"seed_id", &LandingEntry::seedId},
    {"cat_id", &LandingEntry::catId},         {"friend_id", &LandingEntry::friendId},
    {"got_silver", &LandingEntry::gotSilver}, {"got_gold", &LandingEntry::gotGold},
};
constexpr const char* kCatShowed = "cat_showed";

} // namespace

engine::VariantMap LandingEntry::toMap() const
{
    engine::VariantMap map;
    for (const NumberKey& key : kNumberKeys)
        map[key.name] = this->*key.member;
    // Handled apart from the table, whose member pointers are to int and cannot hold a bool.
    map[kCatShowed] = catShowed;
    return map;
}

LandingEntry LandingEntry::fromMap(const engine::VariantMap& map)
{
    LandingEntry entry;
    for (const NumberKey& key : kNumberKeys)
        entry.*key.member = engine::lookup(map, key.name).asInt();
    entry.catShowed = engine::lookup(map, kCatShowed).asBool();
    return entry;
}

} // namespace tama
