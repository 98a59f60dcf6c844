#include "daily/LoginBonus.h"

#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <climits>

namespace {

struct Bonus {
    int type;
    int amount;
};

constexpr Bonus kCycle[LoginBonus::kCycleDays] = {
    {LoginBonus::kSilver, 100}, {LoginBonus::kSilver, 200}, {LoginBonus::kSilver, 300}, {LoginBonus::kGold, 20},
    {LoginBonus::kSilver, 400}, {LoginBonus::kSilver, 500}, {LoginBonus::kSilver, 600}, {LoginBonus::kGold, 30},
};

} // namespace

int LoginBonus::getBonus(int day, int* amount)
{
    if (day < 1 || day > kCycleDays)
        return kNone;
    if (amount)
        *amount = kCycle[day - 1].amount;
    return kCycle[day - 1].type;
}

std::string LoginBonus::getCloseHint()
{
    return Localization::pick("画面をタッチしてとじてね", "點擊畫面即可關閉", "点击画面即可关闭", "Tap the screen to close");
}

std::string LoginBonus::getItemName(int type)
{
    if (type == kSilver)
        return Localization::getText(0);
    if (type == kGold)
        return Localization::getText(1);
    return "";
}

int LoginBonus::getNextDay(int loginDays)
{
    return getStampedCards(loginDays) + 1;
}

int LoginBonus::getStampedCards(int loginDays)
{
    // A negative count from a damaged save starts the cycle again instead of indexing before it.
    return loginDays < 0 ? 0 : loginDays % kCycleDays;
}

LoginBonus::Result LoginBonus::collect()
{
    Result result;
    const std::string date = tama::GameData::getInstance()->getDateString();
    tama::UserData* userData = tama::UserData::getInstance();
    if (date.empty() || userData->hasLoginBonusGot(date))
        return result;
    const int loginDays = userData->getLoginDays();
    int amount = 0;
    const int type = getBonus(getNextDay(loginDays), &amount);
    userData->setLoginBonusGot(date);
    // A count at the top of the int range (a save brought from elsewhere) starts counting again
    // from the same place in the cycle instead of overflowing.
    const int counted = loginDays < 0 ? 0 : (loginDays == INT_MAX ? getStampedCards(loginDays) : loginDays);
    userData->setLoginDays(counted + 1);
    if (type == kGold)
        userData->addGold(amount);
    else
        userData->addSilver(amount);
    result.credited = true;
    result.type = type;
    result.amount = amount;
    result.card = getStampedCards(loginDays) + 1;
    return result;
}
