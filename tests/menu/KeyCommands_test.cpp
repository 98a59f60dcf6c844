/*
 * Checks what the back key, the confirm key and the mouse wheel do to whatever is in front. The
 * key tests send GLView's custom events through the dispatcher, and the expected result is that of
 * pressing a button on screen. findBackButton and findConfirmButton tell which button that would
 * be without pressing it, and give null when there is none. The fixture installs the commands and
 * puts a menu owner in the scene, which serves as the field behind the popups.
 */
#include "MenuFixture.h"

#include "app/AlertLayer.h"
#include "app/ConfirmAlertLayer.h"
#include "app/KeyCommands.h"
#include "app/LoadingLayer.h"
#include "catalogue/CatsLayer.h"
#include "catalogue/CatsScene.h"
#include "menu/MenuLayer.h"

#include <engine/app/GLView.h>
#include <engine/scene/TransitionScene.h>
#include <engine/ui/Widget.h>

namespace {

class KeyCommandsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        KeyCommands::install();
        owner = RecordingMenuOwner::create();
        scene->addChild(owner);
        step();
    }

    MenuLayer* openMenu()
    {
        owner->showMenu();
        step();
        // Gives null when no menu came up, which is why the tests assert on the result before
        // using it.
        return dynamic_cast<MenuLayer*>(owner->getChildByName("MenuLayer"));
    }
    void press(const char* keyEvent)
    {
        director.getEventDispatcher().dispatchCustomEvent(keyEvent);
        step();
    }
    void wheel(float notches)
    {
        director.getEventDispatcher().dispatchCustomEvent(engine::GLView::kWheelEvent, engine::Variant(notches));
        step();
    }
    // The first layer of the running scene once a fade has ended.
    engine::Node* screen()
    {
        // During a fade the running scene is the transition itself, so the time has to pass before
        // the scene's children are read.
        stepSeconds(1.0);
        engine::Scene* running = director.getRunningScene();
        return running && !running->getChildren().empty() ? running->getChildren().front().get() : nullptr;
    }

    RecordingMenuOwner* owner = nullptr; // kept by the scene
};

TEST_F(KeyCommandsTest, EscapeClosesTheTopmostPopupThroughItsCloseButtonThenNothing)
{
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Drops the sounds made while the menu opened, so that the list compared below holds those of
    // the closing.
    takeEffects();
    EXPECT_EQ(KeyCommands::findBackButton(), menu->findChildRecursive("CloseButton"));
    press(engine::GLView::kBackKeyEvent);
    stepSeconds(0.2);
    EXPECT_EQ(owner->getChildByName("MenuLayer"), nullptr);
    // The close button's own way out, sound included.
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"return.mp3"});
    // Closing by key must not look to the owner like a choice from the menu.
    EXPECT_TRUE(owner->codes.empty());

    // The field behind has no way back: Escape does nothing there.
    EXPECT_EQ(KeyCommands::findBackButton(), nullptr);
    EXPECT_FALSE(KeyCommands::back());
}

TEST_F(KeyCommandsTest, AnAlertOverAPopupGoesFirstAndEnterSaysYesOnlyToTheDialogInFront)
{
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The reference keeps the alert alive after it closes, so that its parent can still be
    // checked.
    engine::RefPtr<AlertLayer> alert(AlertLayer::show(scene, "message"));
    ASSERT_NE(alert, nullptr);
    step();
    // The menu has no yes button and the alert only its close button: Enter presses nothing.
    EXPECT_EQ(KeyCommands::findConfirmButton(), nullptr);
    press(engine::GLView::kBackKeyEvent);
    stepSeconds(0.2);
    EXPECT_EQ(alert->getParent(), nullptr);
    // One press closes one popup: the menu under the alert survives the first and goes with the
    // second.
    EXPECT_NE(owner->getChildByName("MenuLayer"), nullptr);
    press(engine::GLView::kBackKeyEvent);
    stepSeconds(0.2);
    EXPECT_EQ(owner->getChildByName("MenuLayer"), nullptr);
}

TEST_F(KeyCommandsTest, EnterSaysYesToAConfirmationAndEscapeSaysNo)
{
    // Each pass opens a new dialog. Both keys take it away, but the counter rises to 1 with Enter
    // and stays at 0 with Escape.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Enter" : "Escape");
        int confirmed = 0;
        engine::RefPtr<ConfirmAlertLayer> dialog(ConfirmAlertLayer::show(scene, "sure?", [&] { ++confirmed; }));
        ASSERT_NE(dialog, nullptr);
        step();
        EXPECT_EQ(KeyCommands::findConfirmButton(), dialog->findChildRecursive("PositiveButton"));
        press(yes ? engine::GLView::kConfirmKeyEvent : engine::GLView::kBackKeyEvent);
        stepSeconds(0.2);
        EXPECT_EQ(confirmed, yes ? 1 : 0);
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(KeyCommandsTest, NothingBehindAnOverlayThatTakesEveryTouch)
{
    ASSERT_NE(openMenu(), nullptr);
    auto* loading = LoadingLayer::create();
    // Added above the menu, which is still open underneath. The overlay offers no button of its
    // own, so the key must find nothing rather than reach through to the menu's close button.
    scene->addChild(loading, 100, "loading");
    step();
    EXPECT_EQ(KeyCommands::findBackButton(), nullptr);
    press(engine::GLView::kBackKeyEvent);
    stepSeconds(0.2);
    EXPECT_NE(owner->getChildByName("MenuLayer"), nullptr);
}

TEST_F(KeyCommandsTest, EscapeLeavesAScreenAndTheWheelTurnsItsPages)
{
    // The atlases go in first, so their frames are in the cache when the catalogue scene is built.
    loadAtlases();
    director.replaceScene(CatsScene::createScene());
    engine::Node* cats = screen();
    ASSERT_NE(dynamic_cast<CatsScene*>(cats), nullptr);
    auto* book = dynamic_cast<CatsLayer*>(cats->findChildRecursive("CatsLayer"));
    ASSERT_NE(book, nullptr);
    const int first = book->getPage();
    // A touchpad's fractions add up to one page: down is the next one, up the one before.
    EXPECT_FALSE(KeyCommands::wheel(-0.5f));
    EXPECT_TRUE(KeyCommands::wheel(-0.5f));
    step();
    EXPECT_EQ(book->getPage(), first + 1);
    EXPECT_TRUE(KeyCommands::wheel(1.0f));
    step();
    EXPECT_EQ(book->getPage(), first);
    press(engine::GLView::kBackKeyEvent);
    // This asks that the catalogue is gone and leaves open which screen took its place.
    EXPECT_EQ(dynamic_cast<CatsScene*>(screen()), nullptr);
}

} // namespace
