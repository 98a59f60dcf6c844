#pragma once

#include "engine/core/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"

#include <vector>

namespace engine {

// A change to one or more touches. Delivered one touch at a time to one-by-one listeners.
class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };

    EventTouch(EventCode code, std::vector<RefPtr<Touch>> touches)
        : Event(Type::Touch), m_code(code), m_touches(std::move(touches))
    {
    }

    EventCode getEventCode() const { return m_code; }
    const std::vector<RefPtr<Touch>>& getTouches() const { return m_touches; }

private:
    EventCode m_code;
    std::vector<RefPtr<Touch>> m_touches;
};

} // namespace engine
