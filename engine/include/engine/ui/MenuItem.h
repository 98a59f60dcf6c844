#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine::ui {

// One tappable entry of a Menu. The menu selects it while a touch is over it and activates it
// (calls the callback) when the touch is released there. Main thread only.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool init() override { return true; }
    bool init(Callback callback);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    virtual void selected();
    virtual void unselected();
    // Calls the callback when enabled.
    virtual void activate();

    // The item's rectangle in its parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

} // namespace engine::ui
