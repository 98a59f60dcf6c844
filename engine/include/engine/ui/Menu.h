#pragma once

#include "engine/scene/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

namespace engine::ui {

class MenuItem;

// A layer of MenuItems reacting to one touch at a time (swallowing, scene-graph priority).
// Like the menus of old, it covers the whole design area with its origin at the centre of the
// screen: an item at (0, 0) sits in the middle. A touch that goes down on an enabled, visible
// item selects it; moving onto another item moves the selection; lifting over the selected
// item activates it. A hidden or disabled menu (or one with a hidden ancestor) claims nothing.
// Main thread only.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Stacks the items top to bottom (left to right), centred on the menu's origin, `padding`
    // points apart.
    void alignItemsVertically(float padding = 5.0f);
    void alignItemsHorizontally(float padding = 5.0f);

    // The item under a world point, or nullptr.
    MenuItem* getItemForLocation(const Vec2& worldPoint) const;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    RefPtr<EventListenerTouchOneByOne> m_listener;
    RefPtr<MenuItem> m_selectedItem;
    bool m_enabled = true;
    bool m_tracking = false;
};

} // namespace engine::ui
