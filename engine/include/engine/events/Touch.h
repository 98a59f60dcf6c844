#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

// One finger (or the mouse, as touch 0) from the moment it goes down until it lifts. Locations
// are design points (origin bottom-left, y up). The dispatcher that tracks the touch moves it;
// listeners only read it, and may keep a RefPtr to it past the gesture. Main thread only.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    bool init(int id, const Vec2& location);

    int getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    // Where the touch was before its last move (the start location until it first moves).
    const Vec2& getPreviousLocation() const { return m_previousLocation; }
    // Where it went down.
    const Vec2& getStartLocation() const { return m_startLocation; }
    // The last move: location - previous location.
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    // Records a new location; the current one becomes the previous.
    void moveTo(const Vec2& location);

private:
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

} // namespace engine
