/*
 * Moves the player to another fishing spot, either on condition that hasPlantedField finds nothing
 * or by clearing the planted fields first.
 */
#include "map/SpotChange.h"

#include "data/UserData.h"

#include <engine/io/KeyValueStore.h>

bool SpotChange::hasPlantedField()
{
    const tama::UserData* user = tama::UserData::getInstance();
    for (int field = 1; field <= kFieldCount; ++field) {
        // Fields count from 1, and a seed id of 0 or less means an empty field.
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
    // One save: the cats called back from every field and the new spot.
    engine::KeyValueStore::Transaction moving;
    user->resetLandingTagQueue();
    user->resetLandingQueue();
    for (int field = 1; field <= kFieldCount; ++field) {
        if (user->getSeedIdForField(field) > 0)
            user->clearFieldData(field);
    }
    user->setFishingSpot(spotId);
    // Stays last, so that the emptied queues, the cleared fields and the new spot are all inside
    // the one save.
    moving.commit();
}
