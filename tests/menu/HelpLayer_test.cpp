/*
 * Tests the paged help books and the popup that chooses between them, by tapping, swiping and
 * calling the handlers directly, then stepping the clock past the slide. The tutorial flags in
 * userData decide how a book behaves. While its flag is unset the close button stays hidden until
 * the last page, and closing the book sets the flag. The fixture's callbacks counter shows whether
 * closing also reported back, which the field book does on its first reading and the house book
 * does not.
 */
#include "AlbumFixture.h"

#include "menu/HelpHouseLayer.h"
#include "menu/HelpLayer.h"
#include "menu/HelpSelectionLayer.h"

#include <engine/render/Sprite.h>

#include <string>

namespace {

// A missing child counts as not shown, so false can mean either removed or invisible. The search
// covers direct children, and the flag read is the node's own, not that of its parents.
bool isShown(const engine::Node* root, const char* name)
{
    const engine::Node* node = root->getChildByName(name);
    return node && node->isVisible();
}

class HelpTest : public AlbumFixture {
protected:
    void SetUp() override
    {
        AlbumFixture::SetUp();
        HelpLayer::registerReader();
        HelpHouseLayer::registerReader();
        HelpSelectionLayer::registerReader();
    }

    HelpLayer* openFieldHelp()
    {
        HelpLayer* help = addLayout<HelpLayer>("help/HelpLayer.csb");
        // The counter lives in the fixture, so it can still be read once the book has left the
        // scene.
        if (help)
            help->setCallback([this] { ++callbacks; });
        return help;
    }
    // Presses "NextButton" and waits for the slide to end.
    void pressNext(HelpLayer* help)
    {
        tap(centreOf(help->getChildByName(HelpLayer::kNextButtonName)));
        // The wait matters: a press that falls into a running slide is ignored, and a loop of
        // presses would then fall behind its expected step.
        stepSeconds(0.5);
    }

    int callbacks = 0;
};

TEST_F(HelpTest, TheFirstFieldHelpIsATutorialWhoseCloseButtonWaitsForTheLastPage)
{
    ASSERT_FALSE(userData->hasTutorialDone());
    HelpLayer* help = openFieldHelp();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->getCurrentStep(), 1);
    auto* page = dynamic_cast<engine::Sprite*>(help->getChildByName(HelpLayer::kCurrentPageName));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getTexture(), nullptr);

    // Of the ten pages, step 1 has the next button alone, steps 2 to 9 have both arrows, and step
    // 10 has the previous and close buttons.
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(help->getCurrentStep(), step);
        EXPECT_EQ(isShown(help, HelpLayer::kNextButtonName), step < 10);
        EXPECT_EQ(isShown(help, HelpLayer::kPreviousButtonName), step > 1);
        EXPECT_EQ(isShown(help, HelpLayer::kCloseButtonName), step == 10);
        if (step < 10)
            pressNext(help);
    }
    // Once shown the close button stays, also on the way back.
    help->previous(nullptr);
    stepSeconds(0.5);
    EXPECT_EQ(help->getCurrentStep(), 9);
    EXPECT_TRUE(isShown(help, HelpLayer::kCloseButtonName));
    // The page that slid back in has to come to rest at the same centre x as after a slide
    // forward.
    EXPECT_EQ(help->getChildByName(HelpLayer::kCurrentPageName)->getPosition().x, 320.0f);

    tap(centreOf(help->getChildByName(HelpLayer::kCloseButtonName)));
    EXPECT_TRUE(userData->hasTutorialDone());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(scene->getChildByName("HelpLayer"), nullptr);

    // From then on it is plain help: close from the first page, no callback.
    HelpLayer* again = openFieldHelp();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(isShown(again, HelpLayer::kCloseButtonName));
    again->close(nullptr);
    // The count is still the 1 from the tutorial, so this second close added nothing.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(HelpTest, ADoublePressMovesOneStepAndTheArrowsShowThatStep)
{
    HelpLayer* help = openFieldHelp();
    ASSERT_NE(help, nullptr);
    // Called directly rather than tapped, so no time passes between the two presses and the second
    // is sure to meet the slide.
    help->next(nullptr);
    EXPECT_TRUE(help->isAnimating());
    help->next(nullptr); // falls into the slide
    EXPECT_EQ(help->getCurrentStep(), 2);
    EXPECT_TRUE(isShown(help, HelpLayer::kPreviousButtonName));
    // A slide covers 640 points, so it lasts 640 divided by the speed; 0.05 s is added as a
    // margin. The condition avoids dividing by a speed of zero.
    stepSeconds(HelpLayer::kSlidePointsPerSecond > 0 ? 640.0f / HelpLayer::kSlidePointsPerSecond + 0.05f : 0.0f);
    EXPECT_FALSE(help->isAnimating());
    EXPECT_EQ(help->getCurrentStep(), 2);
    // Only the new page is left, centred and named.
    int pages = 0;
    // Counts the sprites directly under the layer apart from the backdrop. If the outgoing page
    // were left behind after the slide, the result would be 2.
    for (const auto& child : help->getChildren())
        if (dynamic_cast<engine::Sprite*>(child.get()) && child->getParent() == help && child->getName() != "Backdrop")
            ++pages;
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(help->getChildByName(HelpLayer::kCurrentPageName)->getPosition(), engine::Vec2(320.0f, 618.0f));
}

TEST_F(HelpTest, SwipesPageThroughTheBook)
{
    userData->setTutorialDone(true);
    HelpLayer* help = openFieldHelp();
    ASSERT_NE(help, nullptr);
    swipe({200, 600}, {500, 600}); // finger to the right: nothing comes before the first page
    stepSeconds(0.5);
    EXPECT_EQ(help->getCurrentStep(), 1);
    swipe({500, 600}, {200, 600}); // finger to the left: the next page
    stepSeconds(0.5);
    EXPECT_EQ(help->getCurrentStep(), 2);
    // The same stroke that did nothing on page 1 now leads from page 2 back to page 1.
    swipe({200, 600}, {500, 600});
    stepSeconds(0.5);
    EXPECT_EQ(help->getCurrentStep(), 1);
}

TEST_F(HelpTest, TheHouseBookHasFivePagesAndNeverCallsTheCallback)
{
    auto* help = addLayout<HelpHouseLayer>("help/HelpHouseLayer.csb");
    ASSERT_NE(help, nullptr);
    // Set although it must not run, so that the zero at the end of the test means something.
    help->setCallback([this] { ++callbacks; });
    EXPECT_EQ(help->getHelpFileName(5), "help/house/help5.png");
    // Looks at steps 1 to 4 before turning each page; the loop ends with step 5 on show, where the
    // close button must appear.
    for (int step = 1; step < 5; ++step) {
        EXPECT_FALSE(isShown(help, HelpLayer::kCloseButtonName));
        help->next(nullptr);
        stepSeconds(0.5);
    }
    EXPECT_EQ(help->getCurrentStep(), 5);
    EXPECT_FALSE(isShown(help, HelpLayer::kNextButtonName));
    EXPECT_TRUE(isShown(help, HelpLayer::kCloseButtonName));
    help->close(nullptr);
    EXPECT_TRUE(userData->hasHouseTutorialDone());
    // The two books keep separate flags: finishing the house book does not count as having read
    // the field one.
    EXPECT_FALSE(userData->hasTutorialDone());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(HelpTest, ChineseAndEnglishGetTheirOwnPagesWhenTheBuildHasThem)
{
    HelpLayer* help = openFieldHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getLocalizedHelpFileName(3), "help/garden/help3.png");
    // The path is worked out afresh on each call, so one open layer follows the language code.
    // Codes 2, 3 and 4 add a folder of their own, while 5 falls back to the path without one.
    userData->setLanguageCode(2);
    EXPECT_EQ(help->getLocalizedHelpFileName(3), "help/garden/tc/help3.png");
    userData->setLanguageCode(3);
    EXPECT_EQ(help->getLocalizedHelpFileName(3), "help/garden/sc/help3.png");
    userData->setLanguageCode(4);
    EXPECT_EQ(help->getLocalizedHelpFileName(3), "help/garden/en/help3.png");
    userData->setLanguageCode(5);
    EXPECT_EQ(help->getLocalizedHelpFileName(3), "help/garden/help3.png");
    userData->setLanguageCode(1);
}

TEST_F(HelpTest, TheSelectionActsOnItsFirstButtonOnly)
{
    auto* selection = addLayout<HelpSelectionLayer>("help/HelpSelectionLayer.csb");
    ASSERT_NE(selection, nullptr);
    std::vector<int> choices;
    selection->setCallback([&choices](int choice) { choices.push_back(choice); });
    // The first press settles the matter: the second button and the close after it are ignored,
    // which leaves a single entry in choices.
    tap(centreOf(selection->findChildRecursive("FieldButton")));
    tap(centreOf(selection->findChildRecursive("HouseButton")));
    selection->close(nullptr);
    stepSeconds(0.2);
    EXPECT_EQ(choices, std::vector<int>{HelpSelectionLayer::kFieldHelp});
    EXPECT_NE(scene->getChildByName("HelpSelectionLayer"), nullptr); // close came too late to act

    auto* closing = addLayout<HelpSelectionLayer>("help/HelpSelectionLayer.csb");
    ASSERT_NE(closing, nullptr);
    // The first selection is still in the scene under its usual name, so this one is renamed to be
    // looked up on its own.
    closing->setName("Closing");
    closing->setCallback([&choices](int choice) { choices.push_back(choice); });
    // The reverse order: once closing has begun, a choice no longer counts, and choices stays at
    // its one entry from before.
    closing->close(nullptr);
    closing->onHouseClick(nullptr);
    stepSeconds(0.2);
    EXPECT_EQ(scene->getChildByName("Closing"), nullptr);
    EXPECT_EQ(choices.size(), 1u);
}

} // namespace
