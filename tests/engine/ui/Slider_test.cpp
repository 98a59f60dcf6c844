/*
 * A slider is tapped and dragged, and both its percent and the changes it signals are compared
 * with where the finger was. The percent is the finger's distance along the bar, held to 0..100.
 * Touches signal their changes, whereas setting the percent from code does not.
 */
#include "UiFixture.h"

#include "engine/ui/Slider.h"

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

class SliderTest : public UiFixture {
protected:
    // The 100 × 10 bar from x 50 to 150 (anchor in the middle at (100, 100)), y 95..105.
    Slider* addSlider()
    {
        Slider* slider = Slider::create();
        slider->loadBarTexture("bar.png");
        slider->loadProgressBarTexture("progress.png");
        slider->loadSlidBallTextures("thumb.png");
        slider->setPosition(100.0f, 100.0f);
        // Stores the percent as it stands at each signal, so `changes` shows how many there were
        // and in which order.
        slider->addEventListener([this, slider](Ref*, Slider::EventType type) {
            if (type == Slider::EventType::PercentChanged)
                changes.push_back(slider->getPercent());
        });
        scene->addChild(slider);
        return slider;
    }

    std::vector<int> changes;
};

TEST_F(SliderTest, ATapSetsThePercentWhereItLands)
{
    Slider* slider = addSlider();
    EXPECT_EQ(slider->getContentSize(), Size(100, 10));
    // 25 points from the left end at x 50, on a bar 100 long, is 25 percent.
    tap(75, 100);
    EXPECT_EQ(slider->getPercent(), 25);
    tap(150, 100);
    EXPECT_EQ(slider->getPercent(), 100);
    tap(50, 96);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(changes, (std::vector<int>{25, 100, 0}));
}

TEST_F(SliderTest, ADragFollowsTheFingerBeyondTheBarClampedAndSignalsEachChange)
{
    Slider* slider = addSlider();
    // The press itself already sets 50 and signals it, before any move.
    press(100, 100);
    // 70.4 points along gives 70. The finger is above the bar by now, but the drag goes on.
    move(120.4f, 130);
    move(300, 130); // far right, off the bar
    move(10, 100);  // far left
    release(10, 100);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(changes, (std::vector<int>{50, 70, 100, 0}));
}

TEST_F(SliderTest, SetPercentClampsAndSignalsNothing)
{
    Slider* slider = addSlider();
    slider->setPercent(140);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ADisabledSliderKeepsItsPercent)
{
    Slider* slider = addSlider();
    slider->setPercent(30);
    slider->setEnabled(false);
    // Would set 90 on an enabled slider.
    tap(140, 100);
    EXPECT_EQ(slider->getPercent(), 30);
    EXPECT_TRUE(changes.empty());
}

} // namespace
