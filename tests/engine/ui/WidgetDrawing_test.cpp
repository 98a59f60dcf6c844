/*
 * Widgets are rendered without a window, and single pixels of the result are compared with the
 * colours expected there. Each test draws its scene once, then changes a widget or touches it and
 * takes a new frame to see the effect. Sample points lie just inside or just outside an edge, so a
 * wrong size or position shows up as a wrong colour.
 */
#include "../render/HeadlessRenderFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Black is what a pixel shows where nothing was drawn, the others are the colours of the images
// and fills.
constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kGrey(128, 128, 128, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kYellow(255, 255, 0, 255);

class WidgetDrawingTest : public HeadlessRenderFixture {
protected:
    void SetUp() override
    {
        // The base goes first. The search path is set here as well, since this fixture does not
        // build on `UiFixture`.
        HeadlessRenderFixture::SetUp();
        FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_TEST_DATA_DIR) + "/ui"});
    }

    Image frame()
    {
        // A step of zero seconds draws the scene anew without moving time on, so nothing animated
        // can alter the picture.
        Director::getInstance().step(0.0f);
        return m_renderer->readOutput();
    }
};

TEST_F(WidgetDrawingTest, AButtonDrawsTheImageOfItsState)
{
    Scene* scene = Scene::create();
    Button* button = Button::create("button_normal.png", "button_pressed.png", "button_disabled.png");
    button->setPosition(100.0f, 100.0f);
    scene->addChild(button);
    Image image = draw(scene);
    EXPECT_TRUE(near(pixel(image, 100, 100), kRed));
    // The button covers x 80..120 and y 90..110: this point is near a corner, and the next lies 2
    // points beyond the left edge.
    EXPECT_TRUE(near(pixel(image, 82, 92), kRed));
    EXPECT_TRUE(near(pixel(image, 78, 100), kBlack));

    Director::getInstance().getEventDispatcher().dispatchTouch(EventTouch::EventCode::Began, 0, Vec2(100, 100));
    EXPECT_TRUE(near(pixel(frame(), 100, 100), kGreen));
    // Lifted before the button is disabled, so that the grey comes from the disabled state and not
    // from a press cut short.
    Director::getInstance().getEventDispatcher().dispatchTouch(EventTouch::EventCode::Ended, 0, Vec2(100, 100));
    button->setEnabled(false);
    EXPECT_TRUE(near(pixel(frame(), 100, 100), kGrey));
    button->setOpacity(0);
    EXPECT_TRUE(near(pixel(frame(), 100, 100), kBlack));
}

TEST_F(WidgetDrawingTest, APanelFillsItsRectangleWithItsBackground)
{
    Scene* scene = Scene::create();
    Layout* panel = Layout::create();
    panel->setContentSize(Size(50, 40));
    panel->setPosition(10.0f, 20.0f);
    panel->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    panel->setBackgroundColor(Color3B(0, 0, 255));
    panel->setBackgroundColorOpacity(255);
    scene->addChild(panel);
    Image image = draw(scene);
    // The panel covers x 10..60 and y 20..60. Two points inside opposite corners must be filled,
    // and one just past the right edge must not.
    EXPECT_TRUE(near(pixel(image, 11, 21), kBlue));
    EXPECT_TRUE(near(pixel(image, 58, 58), kBlue));
    EXPECT_TRUE(near(pixel(image, 61, 30), kBlack));
    // Blue at 128 of 255 over black leaves about 128. The tolerance of 4 takes up rounding in the
    // blending.
    panel->setBackgroundColorOpacity(128);
    EXPECT_TRUE(near(pixel(frame(), 30, 30), Color4B(0, 0, 128, 255), 4));
}

TEST_F(WidgetDrawingTest, ASliderFillsItsBarUpToThePercent)
{
    Scene* scene = Scene::create();
    Slider* slider = Slider::create();
    slider->loadBarTexture("bar.png");
    slider->loadProgressBarTexture("progress.png");
    slider->setPosition(100.0f, 100.0f); // x 50..150
    // The fill ends at x 50 + 30 = 80, so 60 shows the progress image and 90 the bare bar.
    slider->setPercent(30);
    scene->addChild(slider);
    Image image = draw(scene);
    EXPECT_TRUE(near(pixel(image, 60, 100), kYellow));
    EXPECT_TRUE(near(pixel(image, 90, 100), kBlue));
    slider->setPercent(100);
    EXPECT_TRUE(near(pixel(frame(), 148, 100), kYellow));
}

TEST_F(WidgetDrawingTest, AScrollViewShowsOnlyWhatIsInsideItsWindow)
{
    Scene* scene = Scene::create();
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 300));
    view->setPosition(50.0f, 50.0f);
    // The bar would be drawn over the content and could change the colours sampled.
    view->setScrollBarEnabled(false);
    Layout* content = Layout::create(); // fills the whole inner container
    content->setContentSize(Size(100, 300));
    content->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    content->setBackgroundColor(Color3B(255, 0, 0));
    view->addChild(content);
    scene->addChild(view);
    Image image = draw(scene);
    EXPECT_TRUE(near(pixel(image, 60, 60), kRed));
    EXPECT_TRUE(near(pixel(image, 148, 148), kRed));
    // The content is 300 high and shows its top, so it reaches down to y -150. Without clipping
    // this point would be red.
    EXPECT_TRUE(near(pixel(image, 60, 40), kBlack)) << "content below the window is clipped";
    EXPECT_TRUE(near(pixel(image, 60, 160), kBlack)) << "content above the window is clipped";
}

TEST_F(WidgetDrawingTest, ATextDrawsGlyphsInItsColour)
{
    Scene* scene = Scene::create();
    Text* text = Text::create("ねこ", "", 40.0f);
    text->setTextColor(Color4B(0, 255, 0, 255));
    text->setPosition(100.0f, 100.0f);
    scene->addChild(text);
    Image image = draw(scene);
    // Counting nearly green pixels proves that glyphs were drawn in the colour, without tying the
    // test to their shapes. Blended edge pixels further off than the tolerance do not count.
    int green = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (near(image.getPixel(x, y), kGreen, 40))
                ++green;
    EXPECT_GT(green, 50);
}

} // namespace
