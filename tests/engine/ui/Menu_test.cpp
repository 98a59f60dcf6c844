/*
 * Menu items are driven by dispatched touches, and their selection, shown image and activation
 * count are read back after each step. A press selects the item, a lift over it runs its callback,
 * and sliding off it first cancels both. The alignment test needs no scene, since it just reads
 * the positions the menu hands out.
 */
#include "UiFixture.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

using namespace engine;
using namespace engine::ui;

namespace {

class MenuTest : public UiFixture {};

TEST_F(MenuTest, AnItemIsActivatedWhenTheTouchLiftsOverIt)
{
    int activated = 0;
    MenuItemImage* item =
        MenuItemImage::create("button_normal.png", "button_pressed.png", [&](Ref*) { ++activated; });
    Menu* menu = Menu::create({item});
    scene->addChild(menu);
    // The menu's origin is the middle of the design area.
    const Size win = director.getWinSize();
    const Vec2 centre(win.width / 2.0f, win.height / 2.0f);

    press(centre.x, centre.y);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getShownImage(), 1);
    release(centre.x, centre.y);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(item->getShownImage(), 0);

    press(centre.x, centre.y);
    // 100 points to the right is well outside the item, which reaches 20 points either side of its
    // centre.
    move(centre.x + 100.0f, centre.y);
    EXPECT_FALSE(item->isSelected());
    release(centre.x + 100.0f, centre.y);
    EXPECT_EQ(activated, 1);

    item->setEnabled(false);
    tap(centre.x, centre.y);
    EXPECT_EQ(activated, 1);
    // Enabled again before the menu is hidden, so that the hiding alone explains the unchanged
    // count.
    item->setEnabled(true);
    menu->setVisible(false);
    tap(centre.x, centre.y);
    EXPECT_EQ(activated, 1);
}

TEST_F(MenuTest, AlignedVerticallyTheItemsStackAroundTheOrigin)
{
    MenuItemImage* a = MenuItemImage::create("button_normal.png", "");
    MenuItemImage* b = MenuItemImage::create("button_normal.png", "");
    Menu* menu = Menu::create({a, b});
    // Two items 20 high with a gap of 10 make a stack of 50, from 25 down to -25, so the centres
    // lie at 15 and -15.
    menu->alignItemsVertically(10.0f);
    EXPECT_FLOAT_EQ(a->getPositionY(), 15.0f);
    EXPECT_FLOAT_EQ(b->getPositionY(), -15.0f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0.0f);
}

} // namespace
