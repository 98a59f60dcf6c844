/*
 * Opens the pause menu on an owner that only records action codes, and checks which entries show,
 * what each one reports and where it leads. Entries fall into two kinds: some hand a code to the
 * owner and remove the menu, while the screen entries change the scene themselves and report
 * nothing. Help stands between them, since it first asks for a book in a chooser placed on the
 * menu. The last test measures the layout and keeps the entries inside the frame.
 */
#include "MenuFixture.h"

#include "album/AlbumScene.h"
#include "catalogue/CatsScene.h"
#include "catalogue/FriendScene.h"
#include "gacha/GachaScene.h"
#include "menu/HelpSelectionLayer.h"
#include "menu/MenuLayer.h"
#include "shop/HouseThemeScene.h"
#include "shop/ShopScene.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Button.h>
#include <engine/scene/TransitionScene.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

class MenuLayerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        owner = RecordingMenuOwner::create();
        scene->addChild(owner);
        step();
    }

    // Looks the menu up by name after one step. A menu that does not appear is recorded as a
    // failure and returned as null, so callers assert before using it.
    MenuLayer* openMenu()
    {
        owner->showMenu();
        step();
        auto* menu = dynamic_cast<MenuLayer*>(owner->getChildByName("MenuLayer"));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Searches the whole tree below the menu, and an entry that is not found counts as hidden.
    static bool isShown(MenuLayer* menu, const char* name)
    {
        const engine::Node* node = menu->findChildRecursive(name);
        return node && node->isVisible();
    }
    // Null without a running scene or children. After a fade has ended, the first child is the
    // layer of the new screen.
    engine::Node* mainLayer() const
    {
        engine::Scene* running = director.getRunningScene();
        return running && !running->getChildren().empty() ? running->getChildren().front().get() : nullptr;
    }

    RecordingMenuOwner* owner = nullptr; // kept by the scene
};

TEST_F(MenuLayerTest, TheReviewEntryNeedsThirtyCatchesInAllAndAnOpenRewardTheOtherAppTheRunsBit)
{
    // 29 lies just under the limit and 30 just on it. The catches must not fall from row to row,
    // because giveCatches can only add.
    const struct {
        int catches;
        bool reviewDone;
        bool showHouseAd;
        bool reviewShown;
    } cases[] = {
        {29, false, true, false},
        {30, false, false, true},
        {30, true, true, false},
        {31, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.catches) + " catches, review done " + std::to_string(c.reviewDone));
        giveCatches(c.catches);
        userData->setReviewDone(c.reviewDone);
        userData->setShowHouseAd(c.showHouseAd);
        MenuLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(isShown(menu, "ReviewButton"), c.reviewShown);
        // The position is compared in every row, even while the advertisement is hidden: it lies
        // 120 points below the review banner when that is shown, and level with it otherwise.
        EXPECT_EQ(isShown(menu, "HouseAdButton"), c.showHouseAd);
        // Alone, the advertisement sits where the review banner would.
        EXPECT_EQ(menu->findChildRecursive("HouseAdButton")->getPosition().y,
                  menu->findChildRecursive("ReviewButton")->getPosition().y - (c.reviewShown ? 120.0f : 0.0f));
        // The next round needs a newly opened menu that reflects the changed flags.
        menu->close(nullptr);
        step();
    }
}

TEST_F(MenuLayerTest, TheOwnersEntriesReportTheirCodeOnceAndTheMenuGoes)
{
    // Enough catches for the review entry to be on screen, as it is one of those tapped below.
    giveCatches(30);
    const struct {
        const char* button;
        int code;
    } cases[] = {
        {"CameraButton", MenuLayer::kPhotoMode},
        {"SettingsButton", MenuLayer::kSettings},
        {"ReviewButton", MenuLayer::kReview},
        {"HouseAdButton", MenuLayer::kHouseApp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Set anew in each round, because the button is hidden without it and its own tap clears
        // it.
        userData->setShowHouseAd(true);
        owner->codes.clear();
        MenuLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // Removes the sounds from opening the menu, so the one effect expected below belongs to
        // the tap.
        takeEffects();
        const engine::Vec2 point = centreOf(menu->findChildRecursive(c.button));
        tap(point);
        // No time is stepped in between: the code arrives and the menu leaves within the tap
        // itself.
        EXPECT_EQ(owner->codes, std::vector<int>{c.code});
        EXPECT_EQ(owner->getChildByName("MenuLayer"), nullptr);
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"decision.mp3"});
        // Only the other app's entry spends the run's advertisement.
        EXPECT_EQ(userData->getShowHouseAd(), c.code != MenuLayer::kHouseApp);
    }

    // A second touch on a leaving menu does nothing.
    owner->codes.clear();
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    engine::RefPtr<MenuLayer> kept(menu); // the menu leaves its parent at the first touch
    // Of these four calls only the first counts. The repeat, the other entry and the close find
    // the menu already leaving.
    menu->showSettings(nullptr);
    menu->showSettings(nullptr);
    menu->goHouseApp(nullptr);
    menu->close(nullptr);
    EXPECT_EQ(owner->codes, std::vector<int>{MenuLayer::kSettings});

    // Closing reports nothing.
    owner->codes.clear();
    menu = openMenu();
    // The calls just made may have left sounds in the record, and only the closing one is wanted.
    takeEffects();
    tap(centreOf(menu->findChildRecursive("CloseButton")));
    EXPECT_TRUE(owner->codes.empty());
    EXPECT_EQ(owner->getChildByName("MenuLayer"), nullptr);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"return.mp3"});
}

TEST_F(MenuLayerTest, TheHelpAsksWhichBookAndReportsTheChoicePlusOne)
{
    const struct {
        const char* choice;
        int code;
    } cases[] = {{"FieldButton", MenuLayer::kFieldHelp}, {"HouseButton", MenuLayer::kHouseHelp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        owner->codes.clear();
        MenuLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        tap(centreOf(menu->findChildRecursive("HelpButton")));
        // The chooser is a child of the menu and not of the owner, so it goes when the menu goes.
        auto* selection = dynamic_cast<HelpSelectionLayer*>(menu->getChildByName(MenuLayer::kHelpSelectionName));
        ASSERT_NE(selection, nullptr);
        // Opening the chooser is no action yet; the owner hears only once a book is chosen.
        EXPECT_TRUE(owner->codes.empty());
        tap(centreOf(selection->findChildRecursive(c.choice)));
        EXPECT_EQ(owner->codes, std::vector<int>{c.code});
        EXPECT_EQ(owner->getChildByName("MenuLayer"), nullptr);
    }

    // Closing the choice leaves the menu open.
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tap(centreOf(menu->findChildRecursive("HelpButton")));
    engine::Node* selection = menu->getChildByName(MenuLayer::kHelpSelectionName);
    ASSERT_NE(selection, nullptr);
    tap(centreOf(selection->findChildRecursive("CloseButton")));
    // Gives the chooser time to leave after its close button.
    stepSeconds(0.2);
    EXPECT_EQ(menu->getChildByName(MenuLayer::kHelpSelectionName), nullptr);
    EXPECT_EQ(owner->getChildByName("MenuLayer"), menu);
}

TEST_F(MenuLayerTest, TheScreenEntriesFadeToTheirScenes)
{
    const struct {
        // Each row brings its own type check, since the scenes are told apart only by the class of
        // their first layer.
        const char* button;
        std::function<bool(engine::Node*)> isExpected;
    } cases[] = {
        {"CatsButton", [](engine::Node* n) { return dynamic_cast<CatsScene*>(n) != nullptr; }},
        {"FriendButton", [](engine::Node* n) { return dynamic_cast<FriendScene*>(n) != nullptr; }},
        {"AlbumsButton", [](engine::Node* n) { return dynamic_cast<AlbumScene*>(n) != nullptr; }},
        {"ShopButton", [](engine::Node* n) { return dynamic_cast<ShopScene*>(n) != nullptr; }},
        {"ThemesButton", [](engine::Node* n) { return dynamic_cast<HouseThemeScene*>(n) != nullptr; }},
        {"VarezorButton", [](engine::Node* n) { return dynamic_cast<GachaScene*>(n) != nullptr; }},
    };
    // Loaded once for all rounds, as the screens opened below show frames from these atlases.
    loadAtlases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // From a fresh scene holding the owner each time.
        engine::Scene* start = engine::Scene::create();
        // openMenu works on this member, so it must point to the owner in the new scene and not to
        // the one from SetUp.
        owner = RecordingMenuOwner::create();
        engine::RefPtr<RecordingMenuOwner> keptOwner(owner); // past the scene it leaves
        start->addChild(owner);
        enterScene(start);
        MenuLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        takeEffects();
        tap(centreOf(menu->findChildRecursive(c.button)));
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"decision.mp3"});
        // Right after the tap the transition itself is the running scene; 0.3 s later it has given
        // way to the new screen.
        EXPECT_NE(dynamic_cast<engine::TransitionScene*>(director.getRunningScene()), nullptr);
        stepSeconds(0.3);
        EXPECT_TRUE(c.isExpected(mainLayer()));
        // Screen entries are carried out by the menu alone, so the owner gets no code.
        EXPECT_TRUE(owner->codes.empty());
    }
}

} // namespace

namespace {

// A node's content rectangle in world points.
engine::Rect worldRect(const engine::Node* node)
{
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2());
    const engine::Vec2 b =
        node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
    // The smaller coordinates and absolute differences keep the size positive for a mirrored node:
    // corners (10, 50) and (40, 20) give origin (10, 20) and size 30 x 30. Two opposite corners
    // describe the node only while it is not turned at an angle.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

} // namespace

TEST_F(MenuLayerTest, EveryEntryIsDrawnInsideTheMenuFrame)
{
    // With both banners shown every entry is on screen; the close button sits on the frame's corner.
    giveCatches(30);
    userData->setShowHouseAd(true);
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    auto* frame = dynamic_cast<engine::Sprite*>(menu->getChildByName("Frame"));
    ASSERT_NE(frame, nullptr);
    // The picture is drawn over the whole frame, not only where its own size would put it.
    EXPECT_EQ(frame->getQuadRect(), engine::Rect(engine::Vec2(), frame->getContentSize()));
    const engine::Rect inside = worldRect(frame);
    int entries = 0;
    for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
        // Entries are the visible buttons directly on the menu. The close button is left out
        // because it may stick out over the frame, and it is checked separately below.
        if (!dynamic_cast<engine::ui::Button*>(child.get()) || child->getName() == "CloseButton" || !child->isVisible())
            continue;
        ++entries;
        const engine::Rect box = worldRect(child.get());
        // Both boxes are parallel to the axes, so two opposite corners inside mean the whole entry
        // is inside.
        EXPECT_TRUE(inside.containsPoint(engine::Vec2(box.getMinX(), box.getMinY())) &&
                    inside.containsPoint(engine::Vec2(box.getMaxX(), box.getMaxY())))
            << child->getName() << " at " << box.getMinX() << "," << box.getMinY() << " " << box.size.width << "x"
            << box.size.height;
    }
    // Keeps the loop from passing with nothing to check. The eleven are camera, settings, review,
    // other app, help, cats, friend, albums, shop, themes and the gacha entry.
    EXPECT_GE(entries, 11);
    const engine::Rect close = worldRect(menu->getChildByName("CloseButton"));
    // Either sign is enough: the button covers the frame's upper right corner, or its own middle
    // lies within the frame.
    EXPECT_TRUE(close.containsPoint(engine::Vec2(inside.getMaxX(), inside.getMaxY())) ||
                inside.containsPoint(engine::Vec2(close.getMidX(), close.getMidY())))
        << "the close button is on the frame";
}
