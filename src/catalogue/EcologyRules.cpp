/*
 * Holds the arithmetic and the choices behind the book screens, so that lists, cards and detail
 * pages agree on them. Pages and entry indexes count from 0, card positions and stars from 1. The
 * two name lookups also read the player's progress and return an empty string for whatever the
 * player has not found out yet.
 */
#include "catalogue/EcologyRules.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <algorithm>

int EcologyRules::getPageCount(int entryCount)
{
    // An empty list still counts as one page, so the list reads "1/1" and paging stays on page 0.
    if (entryCount <= 0)
        return 1;
    // Rounds up: 8 entries fill 2 pages and 9 need 3.
    return (entryCount - 1) / kCardsPerPage + 1;
}

int EcologyRules::getPageOfOrder(int order)
{
    return order < 0 ? 0 : order / kCardsPerPage;
}

int EcologyRules::getNextPage(int page, int pageCount)
{
    return page + 1 < pageCount ? page + 1 : 0;
}

int EcologyRules::getPreviousPage(int page, int pageCount)
{
    // The max keeps the result at 0 when the page count is 0.
    return page - 1 < 0 ? std::max(pageCount - 1, 0) : page - 1;
}

int EcologyRules::getEntryIndex(int page, int position)
{
    return page * kCardsPerPage + position - 1;
}

float EcologyRules::getGaugeRatio(int count, int need)
{
    // Avoids the division by zero; a cat that needs no catches counts as complete.
    if (need <= 0)
        return 1.0f;
    return std::clamp(float(count) / float(need), 0.0f, 1.0f);
}

float EcologyRules::getStarX(int number, int shown)
{
    shown = std::clamp(shown, 1, kMaxStars);
    // Each missing star moves the row right by half a step. For two stars that is 3 * 37.5 / 2 +
    // 50 = 106.25, then 143.75, centred on 125 just like the full row from 50 to 200.
    return float(kMaxStars - shown) * kStarStep * 0.5f + kStarRowLeft + float(number - 1) * kStarStep;
}

std::string EcologyRules::getCardStarTexture(int shown)
{
    if (shown >= 5)
        return "common/star_rare5.png";
    if (shown == 4)
        return "common/star_rare4.png";
    return "common/star_rare1_3.png";
}

std::string EcologyRules::getCatFrameTexture(int rare)
{
    switch (rare) {
    case 5:
        return "ecology/noco_parameter_rare5.png";
    case 4:
        return "ecology/noco_parameter_rare4.png";
    case 3:
        return "ecology/noco_parameter_rare3.png";
    default:
        return "ecology/noco_parameter_rare1_2.png";
    }
}

std::string EcologyRules::getFriendFrameTexture(int rare)
{
    switch (rare) {
    case 5:
        return "friend/popup_nushi03.png";
    case 4:
        return "friend/popup_nushi02.png";
    default:
        return "friend/popup_nushi01.png";
    }
}

std::string EcologyRules::getCloseCatName(const engine::VariantMap& cat)
{
    auto found = cat.find("close_cat_id");
    if (found == cat.end())
        return "";
    const int closeId = found->second.asInt();
    // Has to be tested before the check below, which would turn -1 into the empty string and lose
    // the difference between "unknown" and "none".
    if (closeId == -1)
        return "-1";
    // The companion's name is held back until that cat has been caught at least once.
    if (closeId <= 0 || tama::UserData::getInstance()->getCatCropNumber(closeId) <= 0)
        return "";
    const engine::VariantMap close = tama::GameData::getInstance()->getCatData(closeId);
    auto name = close.find("name");
    return name == close.end() ? "" : name->second.asString();
}

std::string EcologyRules::getKnownFavoriteFoodName(const engine::VariantMap& friendRecord)
{
    auto foods = friendRecord.find("favorite_foods");
    auto id = friendRecord.find("id");
    if (foods == friendRecord.end() || id == friendRecord.end())
        return "";
    const engine::VariantList& list = foods->second.asList();
    if (list.empty())
        return "";
    // Just the first favourite in the list counts; later ones are not looked at.
    const engine::VariantMap& first = list.front().asMap();
    auto itemId = first.find("item_id");
    if (itemId == first.end())
        return "";
    for (const engine::Variant& food : tama::GameData::getInstance()->getFoods()) {
        const engine::VariantMap& record = food.asMap();
        auto foodId = record.find("id");
        if (foodId == record.end() || foodId->second.asInt() != itemId->second.asInt())
            continue;
        // What is known is kept per friend and food, so the same food may be named for one friend
        // and withheld for another.
        if (!tama::UserData::getInstance()->isFavoriteFoodKnew(id->second.asInt(), foodId->second.asInt()))
            return "";
        auto name = record.find("name");
        return name == record.end() ? "" : name->second.asString();
    }
    // Reached when no food in the table has the favourite's item id.
    return "";
}
