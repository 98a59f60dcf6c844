/*
 * Handles touches for a group of menu items and lays them out in a row or column. One touch is
 * tracked from press to release: the item under the finger is held in m_selectedItem and shown as
 * selected, moving changes it, and lifting activates it. m_tracking stays true for the whole
 * touch, even while the finger is over no item. The listener is registered in init and removed in
 * the destructor.
 */
#include "engine/ui/Menu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"

namespace engine::ui {

Menu* Menu::create()
{
    return createObject<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items)
{
    return createObject<Menu>(items);
}

bool Menu::init()
{
    return init({});
}

bool Menu::init(const std::vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    const Size& win = Director::getInstance().getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::anchorMiddle());
    setContentSize(win);
    // With the anchor ignored for positioning, this puts the menu's origin at half the window
    // size, so items at (0, 0) sit in the middle and the align methods can work around zero.
    setPosition(win.width / 2.0f, win.height / 2.0f);
    for (MenuItem* item : items)
        if (item)
            addChild(item);

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // The callbacks hold a bare this pointer, so the listener must not outlive the menu; the
    // destructor removes it.
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    return true;
}

Menu::~Menu()
{
    // The listener is still null if init failed before creating it.
    if (m_listener)
        Director::getInstance().getEventDispatcher().removeEventListener(m_listener.get());
}

// The point is converted once to the menu's space, in which the item rectangles are compared. The
// result is null if no visible, enabled item contains it.
MenuItem* Menu::getItemForLocation(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // The item drawn last is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/)
{
    // A second finger is refused while one is tracked, so it cannot disturb the current selection.
    if (!m_enabled || m_tracking || !isRunning())
        return false;
    // A hidden ancestor hides the menu too, though the menu's own flag may still say visible.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    // The hit search relies on child order matching draw order, so pending reordering is applied
    // first.
    sortAllChildren();
    MenuItem* item = getItemForLocation(touch->getLocation());
    if (!item)
        return false;
    m_selectedItem = item;
    m_tracking = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/)
{
    if (!m_tracking)
        return;
    MenuItem* item = getItemForLocation(touch->getLocation());
    // Staying on the same item, or staying off all of them, needs no change.
    if (item == m_selectedItem.get())
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = item;
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    // The callback may remove the menu from the scene, so it is kept alive until the method
    // returns.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = std::move(m_selectedItem);
    m_selectedItem.reset();
    // The touch state is cleared before the callback runs, so the menu is ready for a new touch
    // whatever the callback does. If the finger lifted off all items, nothing is activated.
    m_tracking = false;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem.reset();
    m_tracking = false;
}

void Menu::alignItemsVertically(float padding)
{
    std::vector<Node*> items;
    // Starting at minus one padding cancels the surplus one added after the last item. Three items
    // of height 40 with padding 10 give 140, so the centres land at 50, 0 and -50.
    float height = -padding;
    for (const RefPtr<Node>& child : getChildren()) {
        items.push_back(child.get());
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (Node* item : items) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0.0f, y - h / 2.0f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    std::vector<Node*> items;
    float width = -padding;
    for (const RefPtr<Node>& child : getChildren()) {
        items.push_back(child.get());
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // The row is centred on zero and runs left to right. Widths 100 and 60 with padding 20 total
    // 180, so x starts at -90 and the centres land at -40 and 60. This expects items anchored in
    // their middle, as MenuItem::init sets them.
    float x = -width / 2.0f;
    for (Node* item : items) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2.0f, 0.0f);
        x += w + padding;
    }
}

} // namespace engine::ui
