/*
 * Keeps per-cat landing counts in memory for the length of a run. Loading adds one per unshown
 * queue entry on top of what is already counted, so a fresh count needs init() first; increases
 * and decreases then keep the same list in step. Lookups walk the list from the front, which keeps
 * first-appearance order.
 */
#include "data/TempData.h"

namespace tama {

namespace {

constexpr const char* kCatId = "cat_id";
constexpr const char* kNumber = "number";

} // namespace

TempData* TempData::getInstance()
{
    // Lives until the process ends, like every game singleton.
    static TempData* instance = [] {
        auto* created = new TempData();
        created->init();
        return created;
    }();
    return instance;
}

TempData::~TempData() = default;

bool TempData::init()
{
    m_landingCats.clear();
    m_landingFriends.clear();
    return true;
}

engine::VariantList TempData::getLandingCats() const
{
    return m_landingCats;
}

void TempData::setLandingCats(const engine::VariantList& cats)
{
    m_landingCats = cats;
}

engine::VariantList TempData::getLandingFriends() const
{
    return m_landingFriends;
}

void TempData::setLandingFriends(const engine::VariantList& friends)
{
    m_landingFriends = friends;
}

int TempData::getLandingNumberOfCat(int catId) const
{
    for (const engine::Variant& entry : m_landingCats) {
        if (engine::lookup(entry.asMap(), kCatId).asInt() == catId)
            return engine::lookup(entry.asMap(), kNumber).asInt();
    }
    return 0;
}

void TempData::increaseLandingNumberOfCat(int catId, int n)
{
    for (engine::Variant& entry : m_landingCats) {
        engine::VariantMap& map = entry.asMap();
        if (engine::lookup(map, kCatId).asInt() == catId) {
            // Adding in place keeps the cat at its position and avoids a second entry, which the
            // lookups would not reach.
            map[kNumber] = engine::lookup(map, kNumber).asInt() + n;
            return;
        }
    }
    m_landingCats.emplace_back(engine::VariantMap{{kCatId, catId}, {kNumber, n}});
}

void TempData::decreaseLandingNumberOfCat(int catId, int n)
{
    for (auto it = m_landingCats.begin(); it != m_landingCats.end(); ++it) {
        engine::VariantMap& map = it->asMap();
        if (engine::lookup(map, kCatId).asInt() != catId)
            continue;
        const int left = engine::lookup(map, kNumber).asInt() - n;
        // With a count of 2, taking 1 stores 1, and taking 2 or more erases the entry. Erasing
        // invalidates the iterator, so the loop must end here.
        if (left <= 0)
            m_landingCats.erase(it);
        else
            map[kNumber] = left;
        return;
    }
}

void TempData::loadLandingNumberOfCats(const LandingQueue& queue)
{
    for (const LandingEntry& entry : queue) {
        // Three unshown entries of one cat end as a single entry with number 3.
        if (!entry.catShowed)
            increaseLandingNumberOfCat(entry.catId, 1);
    }
}

} // namespace tama
