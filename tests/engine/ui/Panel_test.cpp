/*
 * Panels, image views and texts are checked for who receives a touch and for where their size
 * comes from. The touch tests put a button under or inside a panel and count the clicks of each.
 * The size tests switch between a size taken from the content and one set by hand, reading it back
 * after every change.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

class PanelTest : public UiFixture {};

TEST_F(PanelTest, ATouchablePanelClicksAndSwallowsWhatIsBelowIt)
{
    Button* below = Button::create("button_normal.png");
    below->setPosition(100.0f, 100.0f);
    int belowClicks = 0;
    below->addClickEventListener([&](Ref*) { ++belowClicks; });
    scene->addChild(below);

    Layout* panel = Layout::create();
    panel->setContentSize(Size(300, 300));
    int panelClicks = 0;
    panel->addClickEventListener([&](Ref*) { ++panelClicks; });
    scene->addChild(panel);

    // The button covers x 80..120 and y 90..110, and the panel, added later and so on top, covers
    // 0..300 both ways.
    tap(100, 100);
    EXPECT_EQ(belowClicks, 1) << "touch is off by default for a panel";
    panel->setTouchEnabled(true);
    tap(100, 100);
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(belowClicks, 1);
    // Ten points past the panel's right edge, and clear of the button too.
    tap(310, 100);
    EXPECT_EQ(panelClicks, 1);
}

TEST_F(PanelTest, AClippingPanelKeepsTouchesOffChildrenOutsideIt)
{
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    Button* button = Button::create("button_normal.png"); // 40 × 20 centred on (100, 50): half out
    button->setPosition(100.0f, 50.0f);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    panel->addChild(button);

    // Over the button's right half, but beyond the panel's edge at x 100. The tap at 90 is inside
    // both.
    tap(110, 50);
    EXPECT_EQ(clicks, 0);
    tap(90, 50);
    EXPECT_EQ(clicks, 1);
    panel->setClippingEnabled(false);
    tap(110, 50);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PanelTest, BackgroundColourAndOpacityAreItsOwn)
{
    Layout* panel = Layout::create();
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(panel->getBackgroundColorType(), Layout::BackgroundColorType::None);
    panel->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    panel->setBackgroundColor(Color3B(10, 20, 30));
    // The background has an opacity of its own, so the panel's stays at 255.
    panel->setBackgroundColorOpacity(128);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(panel->getBackgroundColorOpacity(), 128);
}

TEST_F(PanelTest, AnImageViewTakesItsImagesSizeUntilOneIsSet)
{
    ImageView* image = ImageView::create("cat.png");
    EXPECT_EQ(image->getContentSize(), Size(16, 16));
    image->setContentSize(Size(32, 8));
    // A size set by hand survives the loading of another image, until the view is told to follow
    // its image again.
    image->loadTexture("button_normal.png");
    EXPECT_EQ(image->getContentSize(), Size(32, 8));
    image->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    // A failed load is logged, and the name asked for is kept all the same.
    image->loadTexture("missing.png");
    EXPECT_TRUE(logContains("missing.png"));
    EXPECT_EQ(image->getTextureName(), "missing.png");
}

TEST_F(PanelTest, ATextFollowsItsStringUntilItHasAnArea)
{
    Text* text = Text::create("Nyamori", "", 20.0f);
    const Size oneLine = text->getContentSize();
    EXPECT_GT(oneLine.width, 0.0f);
    EXPECT_GT(oneLine.height, 0.0f);
    text->setString("Nyamori Nyamori");
    EXPECT_GT(text->getContentSize().width, oneLine.width);
    text->setTextAreaSize(Size(50, 200));
    EXPECT_EQ(text->getContentSize(), Size(50, 200));
    text->setString("ねこ");
    // The length counts characters, not bytes: these two take six bytes in UTF-8.
    EXPECT_EQ(text->getStringLength(), 2u);
    EXPECT_EQ(text->getContentSize(), Size(50, 200));
    EXPECT_FALSE(text->isTouchEnabled());
}

} // namespace
