/*
 * Turns a catch into entries in the save: payLanding draws silver and gold from the cat's record,
 * books them as owed under a receipt, and then updates the catch records. The draws themselves
 * write nothing.
 */
#include "landing/LandingRewards.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/util/Random.h>

int LandingRewards::drawSilver(const engine::VariantMap& catRecord)
{
    const int low = engine::lookup(catRecord, "crop_min").asInt();
    const int high = engine::lookup(catRecord, "crop_max").asInt();
    // Bounds in the wrong order still give a valid range: a minimum of 5 with a maximum of 3 draws
    // from 3 to 4.
    if (high < low)
        return engine::randomInt(high, high + 1);
    return engine::randomInt(low, high);
}

int LandingRewards::drawGold(const engine::VariantMap& catRecord)
{
    return goldForRoll(catRecord, engine::randomInt(1, 100));
}

int LandingRewards::goldForRoll(const engine::VariantMap& catRecord, int roll)
{
    // Widened so that doubling a very large value cannot overflow an int.
    const long long rare = engine::lookup(catRecord, "rare").asInt();
    return roll <= 2 * rare ? kGoldAmount : 0;
}

void LandingRewards::checkIfNewCatBeforeIncrement(const engine::VariantMap& catRecord)
{
    tama::UserData* user = tama::UserData::getInstance();
    const int id = engine::lookup(catRecord, "id").asInt();
    const int count = user->getCatCropNumber(id);
    if (count == 0)
        user->addNewcomer(id);
    // Equality makes this hold at one count only: with a need of 10, when 9 catches are stored.
    if (engine::lookup(catRecord, "need_intimacy").asInt() == count + 1 && id != kStarterCatId)
        user->addNewFriendlyCat(id);
}

bool LandingRewards::payLanding(int fieldTag, int catId, Reward* reward)
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    if (record.empty())
        return false;
    Reward paid;
    paid.silver = drawSilver(record);
    paid.gold = drawGold(record);
    tama::UserData* user = tama::UserData::getInstance();
    // The fish are owed in the save with the catch and paid from there. The receipt names this
    // catch (field, cat and the moment it was drawn), so that it is never paid twice.
    const std::string receipt = "landing:" + std::to_string(fieldTag) + ":" + std::to_string(catId) + ":" +
                                std::to_string(user->getGrowthFinishedTime(fieldTag));
    user->addLandingPayment(receipt, paid.silver, paid.gold);
    // Has to precede the increment, or a first catch would already be stored as 1 and the cat
    // would never become a newcomer.
    checkIfNewCatBeforeIncrement(record);
    user->addCatCropNumber(catId, 1);
    if (reward)
        *reward = paid;
    return true;
}
