/*
 * Holds the enabled and selected state of a menu entry and runs its callback on activation;
 * disabling also clears the selection.
 */
#include "engine/ui/MenuItem.h"

namespace engine::ui {

MenuItem* MenuItem::create(Callback callback)
{
    return createObject<MenuItem>(std::move(callback));
}

bool MenuItem::init(Callback callback)
{
    m_callback = std::move(callback);
    setAnchorPoint(Vec2::anchorMiddle());
    return true;
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_selected = false;
}

void MenuItem::selected()
{
    m_selected = true;
}

void MenuItem::unselected()
{
    m_selected = false;
}

void MenuItem::activate()
{
    if (!m_enabled || !m_callback)
        return;
    // The callback may drop the item or replace m_callback, so both are held locally during the
    // call.
    RefPtr<MenuItem> keep(this);
    Callback callback = m_callback;
    callback(this);
}

} // namespace engine::ui
