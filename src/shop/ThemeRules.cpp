/*
 * Decides from a theme's map how the theme is unlocked, whether the player has unlocked it and
 * what its info text is, and works out list pages. getKind classifies the map first; isUnlocked
 * and getInfoText both switch on its answer, so the lock and its text follow the same rule.
 */
#include "shop/ThemeRules.h"

#include "data/Localization.h"
#include "data/UserData.h"

namespace {

// A key whose value is of type None counts as absent.
bool has(const engine::VariantMap& map, const char* key)
{
    const auto found = map.find(key);
    return found != map.end() && found->second.getType() != engine::Variant::Type::None;
}

} // namespace

ThemeRules::Kind ThemeRules::getKind(const engine::VariantMap& theme)
{
    // Checked first: a map that also has "item_id" is still Friend. "friend_id" without
    // "need_number" falls through to the item check.
    if (has(theme, "friend_id") && has(theme, "need_number"))
        return Kind::Friend;
    if (has(theme, "item_id"))
        return Kind::Item;
    return Kind::None;
}

bool ThemeRules::isUnlocked(const engine::VariantMap& theme)
{
    const tama::UserData* user = tama::UserData::getInstance();
    switch (getKind(theme)) {
    case Kind::Friend: {
        const int friendId = engine::lookup(theme, "friend_id").asInt();
        if (friendId < 0)
            return user->isPresentFieldThemeVisible(engine::lookup(theme, "id").asInt());
        return user->getFriendNumber(friendId) >= engine::lookup(theme, "need_number").asInt();
    }
    case Kind::Item: {
        const int itemId = engine::lookup(theme, "item_id").asInt();
        return itemId == 0 || user->getItemNumber(itemId) >= 1;
    }
    case Kind::None:
        break;
    }
    return false;
}

std::string ThemeRules::getInfoText(const engine::VariantMap& theme)
{
    switch (getKind(theme)) {
    case Kind::Friend:
        return Localization::getFieldThemeInfo(theme, engine::lookup(theme, "friend_id").asInt());
    case Kind::Item:
        return Localization::getHouseThemeInfo(engine::lookup(theme, "item_id").asInt());
    case Kind::None:
        break;
    }
    return "";
}

int ThemeRules::getLastPage(int count, int perPage)
{
    // Nine themes at four a page give (9 - 1) / 4 = 2, so pages 0 to 2; eight give 1.
    return count <= 0 || perPage <= 0 ? 0 : (count - 1) / perPage;
}

int ThemeRules::getPageOfOrder(int order, int perPage)
{
    return order < 0 || perPage <= 0 ? 0 : order / perPage;
}
