#pragma once

#include "engine/core/Variant.h"
#include "engine/events/Event.h"

#include <string>

namespace engine {

// A named notification between parts of the game ("money changed"), with an optional value
// and an optional pointer the sender and its listeners agree on (not owned, valid only during
// the dispatch).
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, Variant payload = {}, void* userData = nullptr)
        : Event(Type::Custom), m_name(std::move(name)), m_payload(std::move(payload)), m_userData(userData)
    {
    }

    const std::string& getEventName() const { return m_name; }
    const Variant& getPayload() const { return m_payload; }
    void setPayload(Variant payload) { m_payload = std::move(payload); }
    void* getUserData() const { return m_userData; }
    void setUserData(void* userData) { m_userData = userData; }

private:
    std::string m_name;
    Variant m_payload;
    void* m_userData = nullptr;
};

} // namespace engine
