/*
 * Ties one event name to one callback, kept private and reached by the dispatcher as a friend.
 */
#pragma once

#include "engine/events/EventListener.h"

#include <functional>
#include <string>

namespace engine {

class EventCustom;

// Called for every custom event of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
    bool init(const std::string& eventName, std::function<void(EventCustom*)> callback);

    // Takes no arguments because createObject runs new T() before init.
    EventListenerCustom() : EventListener(Type::Custom) {}

    const std::string& getEventName() const { return m_eventName; }

    // False for an empty name or empty std::function, which the dispatcher refuses to register.
    bool checkAvailable() const override { return !m_eventName.empty() && static_cast<bool>(m_callback); }

private:
    friend class EventDispatcher;

    std::string m_eventName;
    std::function<void(EventCustom*)> m_callback;
};

} // namespace engine
