#pragma once

#include <engine/core/Variant.h>

#include <vector>

// What the spot card lists and how it pages: the cats of a spot's first rank, or the first friend
// each of those cats can bring, nine to a page. Pages count from 0 and wrap around. Main thread
// only (reads tama::GameData).
class SpotInfoList {
public:
    static constexpr int kIconsPerPage = 9;

    // Cats: every "cat_id" of the spot's "cats_rank_1", ascending (equal ids keep their order).
    // Friends: for each of those cats with a record and a non-empty "friends" list, the
    // "friend_id" of its first entry, each id once, ascending. Empty for an empty spot record.
    static std::vector<int> getAllIds(const engine::VariantMap& spot, bool cats);
    // 1 for an empty list, otherwise (count - 1) / 9 + 1.
    static int getPageCount(size_t count);
    // The ids shown on the page (empty past the end).
    static std::vector<int> getPageIds(const std::vector<int>& ids, int page);
    // The following page, 0 after the last.
    static int getNextPage(int page, int pageCount);
    // The preceding page, the last before 0.
    static int getPreviousPage(int page, int pageCount);
};
