/*
 * Changes the stored fishing spot, either only when no field holds a seed or after discarding all
 * catches in progress; both paths share the same test for a planted field.
 */
#include "map/SpotChange.h"

#include "data/UserData.h"

bool SpotChange::hasPlantedField()
{
    const tama::UserData* user = tama::UserData::getInstance();
    for (int field = 1; field <= kFieldCount; ++field) {
        if (user->getSeedIdForField(field) > 0)
            return true;
    }
    return false;
}

bool SpotChange::moveIfIdle(int spotId)
{
    if (hasPlantedField())
        return false;
    tama::UserData::getInstance()->setFishingSpot(spotId);
    return true;
}

void SpotChange::callBackCatsAndMove(int spotId)
{
    tama::UserData* user = tama::UserData::getInstance();
    // Landings still queued belong to the old spot's catches, so they go too.
    user->resetLandingTagQueue();
    user->resetLandingQueue();
    for (int field = 1; field <= kFieldCount; ++field) {
        if (user->getSeedIdForField(field) > 0)
            user->resetFieldData(field);
    }
    user->setFishingSpot(spotId);
}
