#pragma once

#include <engine/core/Variant.h>

#include <string>

// How a field or house theme is unlocked, what its locked banner says, and the theme list's
// paging. Main thread only (reads tama::UserData).
class ThemeRules {
public:
    enum class Kind {
        // Has "friend_id" and "need_number": enough partners of a friend, or a present (negative
        // friend id).
        Friend,
        // Has "item_id": owning a shop item; item 0 is the initial theme, always unlocked.
        Item,
        // Neither: never unlocked.
        None,
    };

    static Kind getKind(const engine::VariantMap& theme);
    static bool isUnlocked(const engine::VariantMap& theme);
    // The banner's info text: how the theme is unlocked (empty for a theme of neither kind).
    static std::string getInfoText(const engine::VariantMap& theme);

    // The last page index: (count - 1) / perPage, 0 for none.
    static int getLastPage(int count, int perPage);
    static int getPageCount(int count, int perPage) { return getLastPage(count, perPage) + 1; }
    // The page holding the theme at this order in the list (a theme not listed, order -1, gives 0).
    static int getPageOfOrder(int order, int perPage);
    static int getNextPage(int page, int lastPage) { return page < lastPage ? page + 1 : 0; }
    static int getPreviousPage(int page, int lastPage) { return page > 0 ? page - 1 : lastPage; }
};
