/*
 * Works out the ids for the spot card and the arithmetic of its pages. getAllIds reads a spot
 * record into a sorted list, getPageCount and getPageIds divide that list into pages, and the next
 * and previous functions move between them. Nothing is stored here, so the caller keeps the page
 * number and passes it in.
 */
#include "map/SpotInfoList.h"

#include "data/GameData.h"

#include <algorithm>

std::vector<int> SpotInfoList::getAllIds(const engine::VariantMap& spot, bool cats)
{
    std::vector<int> ids;
    const engine::Variant& rank = engine::lookup(spot, "cats_rank_1");
    if (rank.getType() != engine::Variant::Type::List)
        return ids;
    const tama::GameData* data = tama::GameData::getInstance();
    for (const engine::Variant& entry : rank.asList()) {
        if (entry.getType() != engine::Variant::Type::Map)
            continue;
        const int catId = engine::lookup(entry.asMap(), "cat_id").asInt();
        // Cat ids go in as listed, repeats included, whereas friends are checked for repeats below
        // because several cats can share one.
        if (cats) {
            ids.push_back(catId);
            continue;
        }
        const engine::VariantMap cat = data->getCatData(catId);
        const engine::Variant& friends = engine::lookup(cat, "friends");
        if (cat.empty() || friends.getType() != engine::Variant::Type::List || friends.asList().empty())
            continue;
        const engine::Variant& first = friends.asList().front();
        if (first.getType() != engine::Variant::Type::Map)
            continue;
        const int friendId = engine::lookup(first.asMap(), "friend_id").asInt();
        if (std::find(ids.begin(), ids.end(), friendId) == ids.end())
            ids.push_back(friendId);
    }
    std::stable_sort(ids.begin(), ids.end());
    return ids;
}

int SpotInfoList::getPageCount(size_t count)
{
    // Subtracting 1 first keeps a full page from counting as two: 9 ids give 1 page and 10 give 2.
    return count == 0 ? 1 : static_cast<int>((count - 1) / kIconsPerPage + 1);
}

std::vector<int> SpotInfoList::getPageIds(const std::vector<int>& ids, int page)
{
    if (page < 0)
        return {};
    const size_t first = static_cast<size_t>(page) * kIconsPerPage;
    if (first >= ids.size())
        return {};
    // The end is cut to the list size. For page 1 of 12 ids, first is 9 and last is 12, which
    // leaves three ids.
    const size_t last = std::min(first + kIconsPerPage, ids.size());
    return std::vector<int>(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.begin() + static_cast<std::ptrdiff_t>(last));
}

int SpotInfoList::getNextPage(int page, int pageCount)
{
    return page + 1 < pageCount ? page + 1 : 0;
}

int SpotInfoList::getPreviousPage(int page, int pageCount)
{
    // From page 0 of 3 this gives 2. The lower bound of 0 covers a page count of 0.
    return page - 1 >= 0 ? page - 1 : std::max(pageCount - 1, 0);
}
