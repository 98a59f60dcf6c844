/*
 * Works out a field's countdown, catch and visiting friend from plain values, with the clock and
 * the dice passed in, and keeps no state between calls. A load goes through resume, steps through
 * countDown, and a countdown at its end through timeUp; the friend functions then settle who
 * comes, for how long and on which side.
 */
#include "field/FieldRules.h"

#include <algorithm>
#include <cstdlib>

FieldRules::Resumed FieldRules::resume(const SavedField& saved, long now)
{
    Resumed resumed;
    if (saved.updateTime > now) {
        resumed.clockSetBack = true;
        return resumed;
    }
    resumed.seedId = saved.seedId;
    // A saved cat without a seed is dropped, so an emptied field cannot resume with a catch.
    resumed.catId = saved.seedId > 0 ? saved.catId : 0;
    // Compared before subtracting: an update time far in the past (a damaged save) would
    // overflow the seconds since.
    if (saved.atmosphere > 0 && saved.updateTime > now - saved.atmosphere)
        resumed.atmosphere = saved.atmosphere - static_cast<int>(now - saved.updateTime);
    return resumed;
}

int FieldRules::countDown(int atmosphere, float dt)
{
    // Truncation makes a fractional step cost a whole second: 10 less 0.25 gives 9.
    return static_cast<int>(std::max(static_cast<float>(atmosphere) - dt, 0.0f));
}

float FieldRules::waterFill(int atmosphere, int fullAtmosphere)
{
    if (fullAtmosphere <= 0)
        return 1.0f;
    return 1.0f - static_cast<float>(atmosphere) / static_cast<float>(fullAtmosphere);
}

int FieldRules::facePercent(int atmosphere, int fullAtmosphere)
{
    if (fullAtmosphere <= 0)
        return -1;
    return static_cast<int>(static_cast<float>(atmosphere) / static_cast<float>(fullAtmosphere) * 100.0f);
}

bool FieldRules::isSaveDue(int atmosphere, int savedAtmosphere)
{
    // In a wider type: a stored value brought in from elsewhere may stand at either end of int.
    const long long apart = static_cast<long long>(atmosphere) - savedAtmosphere;
    return std::llabs(apart) >= kSaveThreshold;
}

FieldRules::Catch FieldRules::timeUp(int iconCatId, int savedCatId, const std::function<int()>& draw)
{
    if (iconCatId >= 1)
        return Catch{iconCatId, false};
    if (savedCatId > 0)
        return Catch{savedCatId, false};
    return Catch{draw ? draw() : 0, true};
}

FieldRules::Friend FieldRules::chooseFriend(const EventFriend& event, const Roll& roll,
                                            const std::function<int()>& drawRegular)
{
    if (event.friendId > 0 && event.running && roll(1, 100) <= event.appearancePercentage)
        return Friend{event.friendId, true};
    return Friend{drawRegular ? drawRegular() : 0, false};
}

int FieldRules::drawStayingSeconds(const Roll& roll)
{
    return roll(kFriendStayMin, kFriendStayMax);
}

bool FieldRules::isFriendStillThere(int friendId, long comingTime, int stayingSeconds, long now)
{
    if (friendId <= 0 || comingTime == 0 || comingTime > now || stayingSeconds < 0)
        return false;
    // Compared before subtracting, as above.
    return comingTime >= now - stayingSeconds;
}

float FieldRules::friendMargin(int fieldTag, int extra)
{
    // Tag 3 with extra 5 gives -105, tag 4 gives 105.
    const float side = (std::abs(fieldTag) % 2 == 1) ? -1.0f : 1.0f;
    return side * static_cast<float>(kFriendMarginBase + extra);
}
