/*
 * Creates a listener holding an event name and a callback, which EventDispatcher matches and
 * calls. init() accepts any values, even an empty callback.
 */
#include "engine/events/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback)
{
    return createObject<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, std::function<void(EventCustom*)> callback)
{
    m_eventName = eventName;
    m_callback = std::move(callback);
    return true;
}

} // namespace engine
