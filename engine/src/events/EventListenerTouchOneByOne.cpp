/*
 * Creates one-by-one touch listeners and tells, by searching the list of claimed ids, whether one
 * holds a touch.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return createObject<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const
{
    return std::find(m_claimedTouchIds.begin(), m_claimedTouchIds.end(), touchId) != m_claimedTouchIds.end();
}

} // namespace engine
