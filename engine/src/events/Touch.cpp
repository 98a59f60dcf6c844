/*
 * Keeps a touch's start, previous and current locations; init sets all three alike, and moveTo
 * saves the current one before replacing it.
 */
#include "engine/events/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location)
{
    return createObject<Touch>(id, location);
}

bool Touch::init(int id, const Vec2& location)
{
    m_id = id;
    m_location = location;
    m_previousLocation = location;
    m_startLocation = location;
    return true;
}

void Touch::moveTo(const Vec2& location)
{
    m_previousLocation = m_location;
    m_location = location;
}

} // namespace engine
