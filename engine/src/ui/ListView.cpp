/*
 * Stacks widgets from top to bottom in a vertical scroll view and reports which one is pressed or
 * tapped. m_items holds the order while the widgets themselves are children of the inner
 * container; changes to the list, margin, gravity or size end in doLayout, which sizes the
 * container and places the items. Selection comes in by two routes: interceptTouchEvent for
 * touches on widgets inside an item, and the list's own touch handlers for the rest. Both end in
 * selectedItemEvent.
 */
#include "engine/ui/ListView.h"

#include "engine/events/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ListView* ListView::create()
{
    return createObject<ListView>();
}

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    setDirection(Direction::Vertical);
    // Item events and scroll events would both reach the event callback as plain integers, so the
    // scroll events are kept out of it.
    setScrollEventsToEventCallback(false);
    return true;
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertCustomItem(item, m_items.size());
}

// A null item or one already in the list is ignored, and an index past the end appends.
void ListView::insertCustomItem(Widget* item, std::size_t index)
{
    if (!item)
        return;
    if (getIndex(item) >= 0)
        return;
    // Leaving the old parent may drop the last other reference, so this one keeps the item alive
    // until the list holds it.
    RefPtr<Widget> keep(item);
    if (item->getParent())
        item->removeFromParentAndCleanup(false);
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), keep);
    getInnerContainer()->addChild(keep);
    doLayout();
}

void ListView::removeItem(std::size_t index)
{
    if (index >= m_items.size())
        return;
    RefPtr<Widget> item = m_items[index];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    if (item->getParent() == getInnerContainer())
        item->removeFromParent();
    // With three items and index 2 selected, removing one leaves two, so index 2 no longer exists
    // and the selection is cleared.
    if (m_curSelectedIndex >= static_cast<int>(m_items.size()))
        m_curSelectedIndex = -1;
    doLayout();
}

void ListView::removeLastItem()
{
    if (!m_items.empty())
        removeItem(m_items.size() - 1);
}

void ListView::removeAllItems()
{
    // The list is emptied before the items leave the container, so code that runs on their removal
    // already sees no items.
    std::vector<RefPtr<Widget>> items = std::move(m_items);
    // The content of a moved-from vector is unspecified, hence the explicit clear.
    m_items.clear();
    for (const RefPtr<Widget>& item : items)
        if (item->getParent() == getInnerContainer())
            item->removeFromParent();
    m_curSelectedIndex = -1;
    doLayout();
}

Widget* ListView::getItem(std::size_t index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

// Linear search; null gives -1 as well, because insertCustomItem lets no null into the list.
int ListView::getIndex(const Widget* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void ListView::setItemsMargin(float margin)
{
    m_itemsMargin = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity)
{
    m_gravity = gravity;
    doLayout();
}

void ListView::setContentSize(const Size& size)
{
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::doLayout()
{
    if (!getInnerContainer())
        return;
    // Items that left the container some other way are forgotten.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [this](const RefPtr<Widget>& item) { return item->getParent() != getInnerContainer(); }),
                  m_items.end());

    float total = 0.0f;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        total += m_items[i]->getContentSize().height * std::fabs(m_items[i]->getScaleY());
        // Margins go between items and not after the last: three items of height 40 with a margin
        // of 10 need 140.
        if (i + 1 < m_items.size())
            total += m_itemsMargin;
    }
    const Size& view = getContentSize();
    setInnerContainerSize(Size(view.width, total));
    // Read back because the container is made at least as large as the view. With a view height of
    // 200 and a total of 140, the stack starts at 200 and leaves the gap at the bottom.
    const Size& inner = getInnerContainerSize();

    float top = inner.height;
    for (const RefPtr<Widget>& item : m_items) {
        const float width = item->getContentSize().width * std::fabs(item->getScaleX());
        const float height = item->getContentSize().height * std::fabs(item->getScaleY());
        const Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2::zero() : item->getAnchorPoint();
        float x = 0.0f;
        // Each case turns the wanted edge or centre into an anchor position. With an inner width
        // of 200, an item 100 wide and anchor 0.5, x is 50 for left, 150 for right and 100 for
        // centre.
        switch (m_gravity) {
        case Gravity::Left: x = anchor.x * width; break;
        case Gravity::Right: x = inner.width - (1.0f - anchor.x) * width; break;
        case Gravity::CenterHorizontal: x = inner.width / 2.0f + (anchor.x - 0.5f) * width; break;
        }
        item->setPosition(x, top - (1.0f - anchor.y) * height);
        top -= height + m_itemsMargin;
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    RefPtr<ListView> keep(this);
    // The scroll view goes first, because it takes the highlight from the sender once the touch
    // becomes a drag, and the check below relies on that.
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (!isTouchEnabled() || !sender || type == TouchEventType::Moved)
        return;
    // The item is the ancestor of the touched widget that sits in the inner container.
    int index = -1;
    for (Node* node = sender; node; node = node->getParent()) {
        if (node->getParent() == getInnerContainer()) {
            index = getIndex(dynamic_cast<Widget*>(node));
            break;
        }
    }
    if (index < 0)
        return;
    m_curSelectedIndex = index;
    // A press taken over by scrolling is no selection.
    if (!sender->isHighlighted())
        return;
    if (type == TouchEventType::Began)
        selectedItemEvent(EventType::OnSelectedItemStart);
    else if (type == TouchEventType::Ended)
        selectedItemEvent(EventType::OnSelectedItemEnd);
}

// Hidden items are skipped, and where items overlap the earlier one in the list wins.
int ListView::itemAt(const Vec2& worldPoint) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isVisible() && m_items[i]->hitTest(worldPoint))
            return static_cast<int>(i);
    return -1;
}

// Touches the list claims itself went down on no touchable widget: items that do not react to
// touches are selected here.
bool ListView::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event))
        return false;
    RefPtr<ListView> keep(this);
    m_pressedIndex = itemAt(touch->getLocation());
    if (m_pressedIndex >= 0) {
        m_curSelectedIndex = m_pressedIndex;
        selectedItemEvent(EventType::OnSelectedItemStart);
    }
    return true;
}

void ListView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<ListView> keep(this);
    const int pressed = m_pressedIndex;
    m_pressedIndex = -1;
    // Worked out before the base call, whose release handling clears the drag state. A tap needs
    // the finger to lift over the item it went down on, without scrolling in between.
    const bool tapped = pressed >= 0 && !isDragging() && itemAt(touch->getLocation()) == pressed;
    ScrollView::onTouchEnded(touch, event);
    if (tapped) {
        m_curSelectedIndex = pressed;
        selectedItemEvent(EventType::OnSelectedItemEnd);
    }
}

void ListView::onTouchCancelled(Touch* touch, Event* event)
{
    m_pressedIndex = -1;
    ScrollView::onTouchCancelled(touch, event);
}

void ListView::selectedItemEvent(EventType type)
{
    if (m_itemListener) {
        // The copy stays valid if the listener replaces or clears m_itemListener during the call.
        ItemEventListener listener = m_itemListener;
        listener(this, type);
    }
    emitEvent(static_cast<int>(type));
}

} // namespace engine::ui
