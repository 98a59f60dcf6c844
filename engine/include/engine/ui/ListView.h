#pragma once

#include "engine/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace engine::ui {

// A vertical list: a scroll view whose items (widgets) are stacked from the top of the inner
// container downwards in the order pushed, `itemsMargin` points apart, placed left, right or
// centred across the width. The inner container is resized to hold them all (at least the
// view's height). A tap on an item (touchable or not, or on a touchable widget inside one)
// raises OnSelectedItemStart when the touch goes down on it and OnSelectedItemEnd when it is
// released over it without having scrolled; getCurSelectedIndex() is that item's index. A drag
// scrolls instead. Main thread only.
class ListView : public ScrollView {
public:
    enum class EventType { OnSelectedItemStart, OnSelectedItemEnd };
    enum class Gravity { Left, Right, CenterHorizontal };
    using ItemEventListener = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    // nullptr when out of range.
    Widget* getItem(std::size_t index) const;
    const std::vector<RefPtr<Widget>>& getItems() const { return m_items; }
    // -1 when not an item of this list.
    int getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_itemsMargin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return m_gravity; }

    // The item last touched, -1 before any.
    int getCurSelectedIndex() const { return m_curSelectedIndex; }

    void addItemEventListener(ItemEventListener listener) { m_itemListener = std::move(listener); }

    // Places the items again (called after every change; call it after resizing an item).
    void doLayout();

    void setContentSize(const Size& size) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    // The index of the visible item under a world point, or -1.
    int itemAt(const Vec2& worldPoint) const;
    void selectedItemEvent(EventType type);

    std::vector<RefPtr<Widget>> m_items;
    float m_itemsMargin = 0.0f;
    Gravity m_gravity = Gravity::CenterHorizontal;
    int m_curSelectedIndex = -1;
    // The item a touch the list claimed itself went down on (-1: none).
    int m_pressedIndex = -1;
    ItemEventListener m_itemListener;
};

} // namespace engine::ui
