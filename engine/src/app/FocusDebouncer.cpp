#include "engine/app/FocusDebouncer.h"

namespace engine {

void FocusDebouncer::setFocused(bool focused, double now)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    m_changedAt = now;
}

FocusDebouncer::Change FocusDebouncer::poll(double now)
{
    // In the background exactly when unfocused; a pending change waits out the debounce.
    const bool wantBackground = !m_focused;
    // A microsecond of slack: 6.3 − 6.0 is a hair under 0.3 in doubles.
    if (wantBackground == m_background || now - m_changedAt + 1e-6 < m_debounce)
        return Change::None;
    m_background = wantBackground;
    return m_background ? Change::ToBackground : Change::ToForeground;
}

void FocusDebouncer::force(bool background)
{
    m_background = background;
    m_focused = !background;
}

} // namespace engine
