/*
 * Drives the main scene by touches, clock steps and direct calls, and checks the mode, the popups
 * and the stored user data that follow. Most tests enter the scene, plant or finish a field, act
 * as the player would, and look nodes up by name. Planting, a field's countdown, the caught cat
 * and its photo build on one another, and the fixture's helpers produce these states quickly.
 * Tests about payments place a kill between saving and paying, then restart to see that the money
 * arrives once. Values set in the user data before entering are what the scene builds itself from.
 */
#include "SceneFixture.h"

#include "album/PhotoLayer.h"
#include "app/AlertLayer.h"
#include "data/Localization.h"
#include "field/BackgroundLayer.h"
#include "field/CatIcon.h"
#include "scene/CatSprite.h"
#include "field/FieldDetailLayer.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "scene/HeaderLayer.h"
#include "field/MainScene.h"
#include "field/FoodPopLayer.h"
#include "field/SeedPopLayer.h"
#include "landing/FishSprite.h"
#include "map/SpotInfoLayer.h"

#include <engine/core/Clock.h>
#include <engine/events/EventDispatcher.h>
#include <engine/events/EventTouch.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>
#include <host/HostMethods.h>
#include <host/RecordingHost.h>

#include <string>
#include <vector>

namespace {

// The seed most tests plant. It is on offer in a fresh game, as the drag test shows by adding just
// one more cat to get two seeds.
constexpr int kStarter = 3;

// Adds short ways to the fields and the seed popup, so the tests speak of field tags and panel
// slots, not of positions.
class MainSceneTest : public SceneFixture {
protected:
    // Tags run from 1 to 6. The field is fetched on each call, because entering the scene again
    // builds new fields.
    FieldSprite* field(int tag) { return mainScene->getFieldLayer()->getFieldByTag(tag); }
    engine::Vec2 fieldPoint(int tag)
    {
        // A field's position is relative to its parent, while touches are given in screen
        // coordinates.
        FieldSprite* f = field(tag);
        return f->getParent()->convertToWorldSpace(f->getPosition());
    }
    // The centre of the cat in the field. The detail test touches here, while the seed popup is
    // opened by touching the field's own point.
    engine::Vec2 iconPoint(int tag) { return centreOf(field(tag)->getCatIcon()); }
    // Looked up on each call and null while the popup is closed, so the same call serves to check
    // that it is open and that it has gone.
    SeedPopLayer* seedPop() { return dynamic_cast<SeedPopLayer*>(mainScene->getChildByName("SeedPopayer")); }
    // Opens the seed popup from an empty field and chooses the panel of the slot.
    void chooseSeed(int slot)
    {
        // Field 6 must be empty when the popup is closed, because only an empty field opens it;
        // with the popup already open no tap is needed.
        if (!seedPop())
            tap(fieldPoint(6));
        // A failed assertion leaves this helper only; the calling test runs on.
        ASSERT_NE(seedPop(), nullptr);
        // Slots count from 1, as the layout's node names do, whereas the list of items counts from
        // 0.
        engine::Node* panel = seedPop()->findChildRecursive("Node" + std::to_string(slot));
        ASSERT_NE(panel, nullptr);
        tap(centreOf(panel));
    }
    // The field's seed has finished: its cat waits.
    void finishGrowing(int tag)
    {
        // Rather than waiting out the countdown, it is set to 1 and one second is stepped. The
        // step to 0 gives the field its caught cat, which the last line checks.
        CatIcon* icon = field(tag)->getCatIcon();
        icon->setAtmosphere(1);
        mainScene->onStep(1.0f);
        ASSERT_GE(icon->getCatId(), 1);
    }
};

// Names are looked up at run time, so a node renamed in a layout is not noticed by the compiler;
// this test catches it.
TEST_F(MainSceneTest, BuildsFromItsLayoutsWithEveryNamedNode)
{
    enterMainScene();
    engine::Node* layout = mainScene->getMainLayout();
    for (const char* name : {"BackgroundNode", "SpotInfoButton", "NewsButton", "NewSprite", "GachaButton", "NoticeNode",
                             "ArrowSprite", "RodPanel", "RodSprite", "EventItemSprite", "FanSprite"})
        EXPECT_NE(layout->findChildRecursive(name), nullptr) << name;
    EXPECT_NE(mainScene->getHeader()->findChildRecursive("GoldChargeButton"), nullptr);
    for (const char* name : {"MenuButton", "HouseButton", "SpotButton"})
        EXPECT_NE(mainScene->getFooter()->findChildRecursive(name), nullptr) << name;
    // The footer lies over the header, and both lie below the popups, which the other tests find
    // at 6.
    EXPECT_EQ(mainScene->getHeader()->getLocalZOrder(), 3);
    EXPECT_EQ(mainScene->getFooter()->getLocalZOrder(), 4);
    engine::Node* holder = layout->findChildRecursive("BackgroundNode");
    EXPECT_EQ(mainScene->getFieldLayer()->getParent(), holder);
    EXPECT_EQ(mainScene->getBackgroundLayer()->getParent(), holder);
    // The news button is hidden on entering and comes back a moment later, when the news is
    // evaluated.
    EXPECT_FALSE(layout->findChildRecursive("NewsButton")->isVisible());
    EXPECT_NE(layout->findChildRecursive("RodPanel")->getChildByName("GestureLayer"), nullptr);
    // The header shows the balances (the first-run grant: 1000 silver).
    auto* silver = dynamic_cast<engine::ui::Text*>(
        mainScene->getHeader()->findChildRecursive("SilverNode")->findChildRecursive("ValueLabel"));
    ASSERT_NE(silver, nullptr);
    // The label's text is compared with the stored balance, not with a fixed number, so the test
    // does not depend on the size of the grant.
    EXPECT_EQ(silver->getString(), std::to_string(userData->getSilver()));
}

TEST_F(MainSceneTest, TheFirstRunPlaysTheIntroThenTheFieldHelpAndStoresTheVersion)
{
    // These three values together make a first run: help not seen, no version stored, and the
    // scene not yet visited.
    userData->setTutorialDone(false);
    userData->setAppVersion("");
    userData->setIsFromSecond(false);
    const int gold = userData->getGold();
    enterMainScene();
    ASSERT_NE(mainScene->getChildByName("Intro"), nullptr);
    EXPECT_EQ(mainScene->getChildByName("Intro")->getLocalZOrder(), 8);
    // Set on entering, not at the end of the intro; this is what lets the second visit below go on
    // without an intro.
    EXPECT_TRUE(userData->getIsFromSecond());
    // One second is enough for the intro to end and remove itself, after which the help takes
    // over.
    stepSeconds(1.0);
    EXPECT_EQ(mainScene->getChildByName("Intro"), nullptr);
    EXPECT_NE(mainScene->findChildRecursive("HelpLayer"), nullptr);
    EXPECT_EQ(userData->getAppVersion(), "v1.0.2");
    // A fresh install has the version stored but is paid nothing; the bonus is for an update from
    // one particular version.
    EXPECT_EQ(userData->getGold(), gold);

    // The next visit in the same run goes straight on.
    enterMainScene();
    EXPECT_EQ(mainScene->getChildByName("Intro"), nullptr);
}

TEST_F(MainSceneTest, OnlyAnInstallOfVersionOneZeroOneGetsTheGoldBonus)
{
    // The last row starts with the same characters as the version that is paid, so a comparison of
    // the beginning alone would pay it too.
    const struct {
        const char* stored;
        int bonus;
    } cases[] = {{"", 0}, {"v1.0.1", 200}, {"v1.0.0", 0}, {"v1.0.2", 0}, {"v1.0.10", 0}};
    enterMainScene();
    for (const auto& c : cases) {
        userData->setAppVersion(c.stored);
        const int gold = userData->getGold();
        // The alert of the previous row is taken away first, so that the check below sees only an
        // alert this row has caused.
        mainScene->removeChildByName("AlertPop");
        mainScene->checkVersion();
        // The new version is stored in each case, with or without a bonus.
        EXPECT_EQ(userData->getAppVersion(), "v1.0.2") << c.stored;
        EXPECT_EQ(userData->getGold() - gold, c.bonus) << c.stored;
        EXPECT_EQ(mainScene->getChildByName("AlertPop") != nullptr, c.bonus > 0) << c.stored;
    }
    // Asked again, the bonus is not paid twice.
    const int gold = userData->getGold();
    // The last row has left the current version stored, so there is no longer an old version to
    // pay for.
    mainScene->checkVersion();
    EXPECT_EQ(userData->getGold(), gold);
}

// Separates the counter shown in the header from the gold stored: the gold is paid at once, and
// the counter climbs when the fish arrive.
TEST_F(MainSceneTest, TheVersionBonusFliesTwoHundredGoldFishIntoTheCounterWhenItsAlertCloses)
{
    enterMainScene();
    // Lets the header settle, so the number read next is the resting one.
    stepSeconds(0.5);
    userData->setAppVersion("v1.0.1");
    HeaderLayer* header = mainScene->getHeader();
    const int shown = header->getShownGold();
    mainScene->checkVersion();
    auto* alert = dynamic_cast<AlertLayer*>(mainScene->getChildByName("AlertPop"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getMessage(), Localization::getText(63));
    stepSeconds(1.0);
    // The alert covers the scene, so the fish wait for it to close.
    EXPECT_EQ(header->getShownGold(), shown) << "nothing climbs while the alert is up";

    alert->close(nullptr);
    // A short step lets the flight start without letting the fish arrive, so they can still be
    // found among the scene's children.
    stepSeconds(0.05);
    std::vector<FishSprite*> fish;
    for (const engine::RefPtr<engine::Node>& child : mainScene->getChildren()) {
        if (auto* one = dynamic_cast<FishSprite*>(child.get()))
            fish.push_back(one);
    }
    // A single fish node carries the whole amount, so the counter climbs by 200 for this one
    // child.
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_TRUE(fish[0]->getIsGold());
    EXPECT_EQ(fish[0]->getAmount(), 200);
    stepSeconds(3.0);
    // Counter and stored gold agree again once the fish have landed.
    EXPECT_EQ(header->getShownGold(), shown + 200);
    EXPECT_EQ(header->getShownGold(), userData->getGold());
}

// A kill while the version bonus is saved (inside its save, at "version-bonus") or paid (the
// save written, the gold not yet in the store): the next start has the new version and the bonus
// paid exactly once, whichever side of the save the kill came.
class VersionBonusKillTest : public MainSceneTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each kill place; what must hold after the restart is the same for both.
TEST_P(VersionBonusKillTest, AKillAtTheVersionBonusNeitherLosesItNorPaysItTwice)
{
    enterMainScene();
    userData->setAppVersion("v1.0.1");
    const int gold = userData->getGold();
    // The place of the kill is armed before the call that passes through it.
    killAt(GetParam());
    mainScene->checkVersion();
    ASSERT_TRUE(restartFromKill());
    // The next start asks about the version again. Whether the kill came before or after the save,
    // the total after this call must be 200 more, neither 0 nor 400.
    mainScene->checkVersion();
    EXPECT_EQ(userData->getAppVersion(), "v1.0.2");
    EXPECT_EQ(userData->getGold(), gold + 200);
    // Settling once more finds nothing left to pay, which shows that the saved payment was
    // cleared.
    userData->settleLandingPayments();
    EXPECT_EQ(userData->getGold(), gold + 200);
}

INSTANTIATE_TEST_SUITE_P(Places, VersionBonusKillTest, ::testing::Values("version-bonus", "version-bonus-paying"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphens are dropped: version-bonus-paying becomes
                             // versionbonuspaying.
                             std::erase(name, '-');
                             return name;
                         });

// Goes from opening the popup to two cats planted in two fields, the first with a drag that starts
// on a field, the second with one that starts outside.
TEST_F(MainSceneTest, AnEmptyFieldTogglesTheSeedPopupAndPlantingWorksByTouchAndByDrag)
{
    enterMainScene();
    tap(fieldPoint(1));
    ASSERT_NE(seedPop(), nullptr);
    // While the popup is open the scene is in planting mode, even though no seed is chosen yet.
    EXPECT_EQ(mainScene->getMode(), FieldMode::Planting);
    EXPECT_EQ(mainScene->getSelectedSeedId(), 0);

    // Cat 1 becomes friendly too, so there are two seeds on offer.
    userData->addCatCropNumber(1, 30);
    userData->addCatCropNumber(kStarter, 1);
    // The popup is closed and opened again so that its list is built anew with the second cat in
    // it.
    mainScene->closeSeedPop();
    EXPECT_EQ(seedPop(), nullptr);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    tap(fieldPoint(1));
    ASSERT_EQ(seedPop()->getItems().size(), 2u);
    // The id is read from the list, so the test does not depend on the order in which the cats are
    // offered.
    const int first = engine::lookup(seedPop()->getItems()[0].asMap(), "id").asInt();
    chooseSeed(1);
    EXPECT_EQ(mainScene->getSelectedSeedId(), first);

    // A drag from field 1 over field 2: the seed goes into the first field touched only (each
    // cat fishes in one field).
    drag({fieldPoint(1), fieldPoint(1) + engine::Vec2(30.0f, 0.0f), fieldPoint(2)});
    // The touch already plants where it begins. Field 2 stays empty although the finger reaches it
    // with the drag still going on.
    EXPECT_EQ(field(1)->getCatIcon()->getSeedId(), first);
    EXPECT_EQ(field(2)->getCatIcon()->getSeedId(), 0);
    // The planting is in the user data at once, not only when the scene is left.
    EXPECT_EQ(userData->getSeedIdForField(1), first);

    // The other cat, dragged in from outside the fields, lands where the finger passes.
    chooseSeed(2);
    const int second = mainScene->getSelectedSeedId();
    // Slot 2 must offer a different cat; a repeat of the first would make the next checks
    // meaningless.
    ASSERT_NE(second, first);
    drag({engine::Vec2(320.0f, 456.0f), fieldPoint(4)});
    EXPECT_EQ(field(4)->getCatIcon()->getSeedId(), second);
    // Time for the rod's swing and the cat's jump; only then is the cat visible in the field and
    // the queue of jumps empty.
    stepSeconds(2.0);
    EXPECT_TRUE(field(4)->getCatIcon()->isVisible());
    EXPECT_TRUE(seedPop()->isJumpingQueueEmpty());
}

// The first touch is used up by leaving landing mode. The second, at the same place, shows that
// the field reacts normally afterwards.
TEST_F(MainSceneTest, ATouchEndingOnAFieldInLandingModeOnlyReturnsToNormal)
{
    enterMainScene();
    mainScene->setMode(FieldMode::Landing);
    tap(fieldPoint(3));
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_EQ(seedPop(), nullptr);
    tap(fieldPoint(3));
    EXPECT_NE(seedPop(), nullptr);
}

// Links three things: a finished field, the shaking rod and the notice that invites the pull.
TEST_F(MainSceneTest, AWaitingCatShakesTheRodAndShowsThePullNotice)
{
    addAnimation("rod_shaking", "sao1.png", "sao1.png");
    enterMainScene();
    engine::Node* notice = mainScene->getMainLayout()->findChildRecursive("NoticeNode");
    engine::Node* rod = mainScene->getMainLayout()->findChildRecursive("RodSprite");
    EXPECT_FALSE(notice->isVisible());
    field(2)->plant(kStarter);
    // The countdown is finished through the scene's own step, so the scene sees the cat in the
    // same step and can start the notice.
    finishGrowing(2);
    EXPECT_TRUE(notice->isVisible());
    // The shaking is recognised by its action tag, since the rod may run other actions.
    EXPECT_NE(rod->getActionByTag(MainScene::kShakingActionTag), nullptr);
    EXPECT_GT(notice->findChildRecursive("ArrowSprite")->getNumberOfRunningActions(), 0u);
    // A tap on the rod prepares the tag queue; it lands nothing.
    mainScene->onRodClick(nullptr);
    // The queue holds the tags of the waiting fields, here just field 2. It is filled by the rod's
    // tap, and the landing itself comes later.
    EXPECT_EQ(mainScene->getFieldLayer()->getLandingTagQueue(), (std::vector<int>{2}));
    EXPECT_FALSE(field(2)->isLanding());
}

// The scene is built twice: the first visit makes the stored state, the second must show it
// without waiting for a step.
TEST_F(MainSceneTest, ComingBackToAWaitingCatShakesTheRodAndShowsItsFriendAtOnce)
{
    addAnimation("rod_shaking", "sao1.png", "sao1.png");
    enterMainScene();
    field(2)->plant(kStarter);
    finishGrowing(2);
    userData->setFriendId(2, 1);
    // The friend's visit starts at the present time and lasts 9000 s, so it is under way when the
    // scene is entered again.
    userData->setFriendComingTime(2, static_cast<long>(engine::Clock::getInstance().now()));
    userData->setFriendStayingSeconds(2, 9000);

    enterMainScene();
    // Straight after entering, before the first one-second step.
    engine::Node* notice = mainScene->getMainLayout()->findChildRecursive("NoticeNode");
    engine::Node* rod = mainScene->getMainLayout()->findChildRecursive("RodSprite");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_NE(rod->getActionByTag(MainScene::kShakingActionTag), nullptr);
    EXPECT_TRUE(mainScene->getFieldLayer()->getChildByName("friend_coming_in_field_2")->isVisible());
    // The hint counter is for fields with nothing to do; a waiting cat must not let it run.
    EXPECT_EQ(mainScene->getFieldLayer()->getHintCounter(), 0) << "a planted field is not idle";
}

// The popup keeps showing the state of one field while time passes, through a callback on that
// field. The test follows it from the first text to the last, and to the callback's removal.
TEST_F(MainSceneTest, TheFieldDetailFollowsTheCountdownUntilTheCatWaits)
{
    enterMainScene();
    field(3)->plant(kStarter);
    field(3)->showWaterDropping();
    // Waits for the cat to be in the field, as the detail is opened by touching the cat.
    stepSeconds(1.5);
    tap(iconPoint(3));
    auto* detail = dynamic_cast<FieldDetailLayer*>(mainScene->getChildByName("DetailPop"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getLocalZOrder(), 6);
    auto* title = dynamic_cast<engine::ui::Text*>(detail->findChildRecursive("TitleText"));
    EXPECT_EQ(title->getString(), engine::lookup(gameData->getCatData(kStarter), "name").asString());
    auto* line = dynamic_cast<engine::Label*>(detail->findChildRecursive("DetailText"));
    ASSERT_NE(line, nullptr);
    // Kept as a copy to compare with later, because the label's text changes in place.
    const std::string before = line->getString();
    EXPECT_EQ(before, Localization::getFieldDetailNyamori(tama::GameData::getTextFromSeconds(
                          field(3)->getCatIcon()->getAtmosphere())));
    EXPECT_NE(dynamic_cast<CatSprite*>(detail->findChildRecursive("Sprite")), nullptr);

    // Steps the scene by hand, one second of countdown at a time, without playing the animations
    // in between.
    for (int i = 0; i < 100; ++i)
        mainScene->onStep(1.0f);
    EXPECT_NE(line->getString(), before);
    EXPECT_FALSE(detail->findChildRecursive("Notice")->isVisible());
    // Ends when the countdown reaches 0, however long the seed had left after the 100 steps.
    while (field(3)->getCatIcon()->getAtmosphere() > 0)
        mainScene->onStep(1.0f);
    // At 0 the line no longer shows a time but the text for a waiting cat, and the notice appears
    // with it.
    EXPECT_EQ(line->getString(), Localization::getText(9));
    EXPECT_TRUE(detail->findChildRecursive("Notice")->isVisible());

    detail->close(nullptr);
    EXPECT_EQ(mainScene->getChildByName("DetailPop"), nullptr);
    // The callback points into the closed popup, so it has to be gone; otherwise the field's next
    // step would call a removed layer.
    EXPECT_FALSE(static_cast<bool>(field(3)->getStepCallback()));
}

// Follows one photo all the way: entering the mode, focusing, aiming, shooting, the preview, and
// last the case where no image turns up.
TEST_F(MainSceneTest, PhotoModeFramesACatTapsShootAndDragsAim)
{
    enterMainScene();
    field(5)->plant(kStarter);
    finishGrowing(5);
    mainScene->readyToTakePhoto();
    EXPECT_EQ(mainScene->getMode(), FieldMode::Photo);
    // Header and footer are hidden, not removed, and come back when the mode is left.
    EXPECT_FALSE(mainScene->getHeader()->isVisible());
    EXPECT_FALSE(mainScene->getFooter()->isVisible());
    EXPECT_NE(mainScene->getChildByName("TakePhotoMenu"), nullptr);
    // The marker shows which field has a cat to photograph.
    EXPECT_NE(field(5)->getChildByName("PhotoMarker"), nullptr);

    // The photo is the caught cat's, the one the card will show, not the fishing cat's whose
    // face the field shows: the two differ here so that the album's cat is told apart.
    ASSERT_NE(field(5)->getCatIcon()->getCatId(), kStarter);
    tap(fieldPoint(5));
    ASSERT_TRUE(mainScene->isFrameShown());
    EXPECT_EQ(mainScene->getPhotoCatId(), field(5)->getCatIcon()->getCatId());
    engine::Sprite* frame = mainScene->getFrame();
    // A copy of the frame's box, so the movement can be measured after the frame itself has moved.
    const engine::Rect box = frame->getBoundingBox();

    // A drag of 10.1 points moves the frame and shoots nothing.
    const engine::Vec2 start(box.getMidX(), box.getMidY());
    // Together with the 10-point touch below this fixes the limit: a movement of more than 10
    // points is a drag, up to 10 a tap.
    drag({start, start + engine::Vec2(10.1f, 0.0f)});
    EXPECT_FALSE(mainScene->isBusy());
    // The frame follows the finger by the full distance; the first 10 points are not lost.
    EXPECT_NEAR(frame->getBoundingBox().getMidX(), box.getMidX() + 10.1f, 0.01f);

    // A touch 30 points left of the frame and 40 below still grabs it; 10 points is a tap.
    const engine::Rect moved = frame->getBoundingBox();
    // The frame can be grabbed from outside its edges, 30 points to the left and 40 below here, so
    // a finger need not cover the picture.
    const engine::Vec2 corner(moved.getMinX() - 30.0f, moved.getMinY() - 40.0f);
    drag({corner, corner + engine::Vec2(0.0f, 10.0f)});
    EXPECT_TRUE(mainScene->isBusy()); // the capture has started
    // The frame is hidden for the capture, so that it is not in its own photo.
    EXPECT_FALSE(frame->isVisible());

    // The screen image is written and found: the preview shows the framed part of it, cut
    // from the frame's place (rows from the top) also in a desktop window shorter than 960
    // pixels, which shows the whole design.
    const engine::Rect shot = frame->getBoundingBox();
    // The window's size changes while the capture is waiting. The cut is given in design points,
    // so it must not shift with the window.
    director.setFrameSize(519.0f, 922.0f);
    // The image is looked for every 0.05 s, so 0.3 s gives several checks.
    stepSeconds(0.3);
    EXPECT_FALSE(mainScene->isBusy());
    auto* preview = dynamic_cast<PhotoLayer*>(mainScene->findChildRecursive("PhotoLayer"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getCatId(), field(5)->getCatIcon()->getCatId());
    const engine::Node* photo = preview->findChildRecursive(PhotoLayer::kPhotoSpriteName);
    ASSERT_NE(photo, nullptr);
    EXPECT_FLOAT_EQ(photo->getContentSize().width, shot.size.width);
    EXPECT_FLOAT_EQ(photo->getContentSize().height, shot.size.height);
    const auto* photoSprite = dynamic_cast<const engine::Sprite*>(photo);
    ASSERT_NE(photoSprite, nullptr);
    EXPECT_FLOAT_EQ(photoSprite->getTextureRect().getMinX(), shot.getMinX());
    // Texture rows count from the top and the frame's y from the bottom, so the top row is 1136
    // minus the frame's upper edge: an upper edge at 800 starts at row 336.
    EXPECT_FLOAT_EQ(photoSprite->getTextureRect().getMinY(), 1136.0f - shot.getMaxY());
    // The frame is removed and the cat forgotten, but the marker stays, so the next photo can
    // begin with another tap.
    EXPECT_EQ(mainScene->getFrame(), nullptr);
    EXPECT_EQ(mainScene->getPhotoCatId(), 0);
    EXPECT_TRUE(field(5)->getChildByName("PhotoMarker")->isVisible());

    // An image that never appears: after ten checks, 0.5 s, the failure alert.
    mainScene->CameraLayer::takePhoto();
    // The qualified call above runs CameraLayer's own takePhoto even if the scene overrides it.
    // The waiting is then started by hand, with no image on its way.
    mainScene->waitingPhoto();
    // 0.45 s leaves the tenth check still to come; the 0.1 s below takes it past 0.5 s.
    stepSeconds(0.45);
    EXPECT_EQ(mainScene->getChildByName("AlertPop"), nullptr);
    stepSeconds(0.1);
    EXPECT_EQ(mainScene->getRetryCount(), 10);
    EXPECT_NE(mainScene->getChildByName("AlertPop"), nullptr);
    // The failure also ends the busy state; if it stayed, later touches would go on being ignored.
    EXPECT_FALSE(mainScene->isBusy());
}

// A capture takes several frames, and touches can arrive in between. The cut and the cat must be
// those of the tap that started it.
TEST_F(MainSceneTest, ASecondTapDuringTheCaptureKeepsTheAimAndTheCat)
{
    enterMainScene();
    field(5)->plant(kStarter);
    finishGrowing(5);
    field(6)->plant(kStarter);
    finishGrowing(6);
    mainScene->readyToTakePhoto();
    tap(fieldPoint(5));
    ASSERT_TRUE(mainScene->isFrameShown());
    const int catId = mainScene->getPhotoCatId();
    engine::Sprite* frame = mainScene->getFrame();
    const engine::Rect box = frame->getBoundingBox();
    const engine::Vec2 start(box.getMidX(), box.getMidY());
    // Aiming moves the frame by 40 points first, so a cut taken from the frame's starting place
    // would be noticed.
    drag({start, start + engine::Vec2(40.0f, 0.0f)});
    const engine::Rect aimed = frame->getBoundingBox();

    // Touches that land while the screen image is being written (a few frames here) neither aim
    // nor refocus: a drag over the hidden frame that ends over the field (a double tap that
    // slipped), then a tap on another cat's field.
    const engine::Vec2 centre(aimed.getMidX(), aimed.getMidY());
    // This tap starts the capture; the touches below arrive while it is running.
    tap(centre);
    engine::EventDispatcher& touches = director.getEventDispatcher();
    // The events are sent one at a time, so that the busy state can be checked between the move
    // and the release.
    touches.dispatchTouch(engine::EventTouch::EventCode::Began, 0, centre);
    touches.dispatchTouch(engine::EventTouch::EventCode::Moved, 0, centre + engine::Vec2(-40.0f, 0.0f));
    ASSERT_TRUE(mainScene->isBusy());
    touchUp(centre + engine::Vec2(-40.0f, 0.0f));
    // Field 6 has a waiting cat of its own, so outside a capture this tap would focus it.
    touches.dispatchTouch(engine::EventTouch::EventCode::Began, 0, fieldPoint(6));
    touches.dispatchTouch(engine::EventTouch::EventCode::Ended, 0, fieldPoint(6));
    ASSERT_TRUE(mainScene->isBusy());
    EXPECT_FALSE(mainScene->isFrameShown()) << "nothing is focused while the capture runs";
    stepSeconds(0.3);
    auto* preview = dynamic_cast<PhotoLayer*>(mainScene->findChildRecursive("PhotoLayer"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getCatId(), catId);
    const auto* photo = dynamic_cast<const engine::Sprite*>(preview->findChildRecursive(PhotoLayer::kPhotoSpriteName));
    ASSERT_NE(photo, nullptr);
    // The saved cut is compared with the box read before the stray touches; the move of 40 points
    // to the left must not show in it.
    EXPECT_FLOAT_EQ(photo->getTextureRect().getMinX(), aimed.getMinX()) << "cut where the player aimed";
    EXPECT_FLOAT_EQ(photo->getTextureRect().getMinY(), 1136.0f - aimed.getMaxY());
}

// Tests both sides of the limit of 30 photos a cat, and the two steps by which cancelling leaves
// the mode.
TEST_F(MainSceneTest, AFullAlbumRefusesTheFocusAndCancellingTwiceLeavesPhotoMode)
{
    enterMainScene();
    field(1)->plant(kStarter);
    finishGrowing(1);
    const int catId = field(1)->getCatIcon()->getCatId();
    std::vector<std::string> photos;
    // Only the list of names counts towards the limit, so no image files are needed.
    for (int i = 0; i < 29; ++i)
        photos.push_back(std::to_string(i) + ".png");
    userData->savePhotos(catId, photos);
    mainScene->readyToTakePhoto();
    tap(fieldPoint(1));
    EXPECT_TRUE(mainScene->isFrameShown()); // 29 photos: room for one more

    // The first cancel gives up the focus only; the mode stays, and another cat could be chosen.
    mainScene->cancelTakingPhoto(nullptr);
    EXPECT_FALSE(mainScene->isFrameShown());
    EXPECT_EQ(mainScene->getMode(), FieldMode::Photo);
    // The list now holds 30 names, and the same tap that worked before is refused.
    photos.push_back("29.png");
    userData->savePhotos(catId, photos);
    tap(fieldPoint(1));
    EXPECT_FALSE(mainScene->isFrameShown());
    // The refusal is the common alert, saying whose album is full.
    auto* alert = dynamic_cast<AlertLayer*>(mainScene->getChildByName("AlertPop"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getLocalZOrder(), 6);
    const std::string name = engine::lookup(gameData->getCatData(catId), "name").asString();
    // The message names the caught cat, whose album is full, not the cat that was planted.
    EXPECT_EQ(alert->getMessage(), Localization::getAlbumIsFull(name));
    alert->close(nullptr);
    // The alert needs a moment to close before the next cancel is meant for the scene.
    stepSeconds(0.2);
    EXPECT_EQ(mainScene->getChildByName("AlertPop"), nullptr);

    // With nothing focused, the same call now leaves photo mode.
    mainScene->cancelTakingPhoto(nullptr);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_TRUE(mainScene->getHeader()->isVisible());
    EXPECT_TRUE(mainScene->getFooter()->isVisible());
    EXPECT_FALSE(mainScene->getChildByName("TakePhotoMenu")->isVisible());
}

// The button is placed by a formula from the visible area and its own size, and kept for the next
// photo mode.
TEST_F(MainSceneTest, ThePhotoCancelButtonSitsAboveTheLowerRightCornerAndIsMadeOnce)
{
    enterMainScene();
    mainScene->readyToTakePhoto();
    engine::Node* menu = mainScene->getChildByName("TakePhotoMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 6);
    ASSERT_EQ(menu->getChildren().size(), 1u);
    engine::Node* button = menu->getChildren().front().get();
    // Its centre: one button width in from the right edge plus 10, one button height plus 80 up.
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const engine::Size size = button->getContentSize();
    // The button's position is relative to the menu, so the menu converts it.
    const engine::Vec2 place = menu->convertToWorldSpace(button->getPosition());
    // A button 100 wide and 60 high on a visible area 640 wide starting at 0, 0 would have its
    // centre at x 640 - 100 + 10 = 550 and y 60 + 80 = 140.
    EXPECT_FLOAT_EQ(place.x, origin.x + visible.width - size.width + 10.0f);
    EXPECT_FLOAT_EQ(place.y, origin.y + size.height + 80.0f);
    // The position must also be the centre of the drawn button; this fails if its anchor point is
    // not in the middle.
    EXPECT_FLOAT_EQ(centreOf(button).x, place.x);
    EXPECT_FLOAT_EQ(centreOf(button).y, place.y);

    // A tap there leaves photo mode; the next photo mode shows the same button again.
    tap(place);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(mainScene->getHeader()->isVisible());
    mainScene->readyToTakePhoto();
    // The same pointer, so the menu was shown again and not built again.
    EXPECT_EQ(mainScene->getChildByName("TakePhotoMenu"), menu);
    EXPECT_TRUE(menu->isVisible());
    // Lookup by name finds one child at most, so a second menu would go unnoticed without this
    // count.
    int menus = 0;
    for (const engine::RefPtr<engine::Node>& child : mainScene->getChildren())
        menus += child->getName() == "TakePhotoMenu" ? 1 : 0;
    EXPECT_EQ(menus, 1);
    EXPECT_FLOAT_EQ(menu->convertToWorldSpace(button->getPosition()).x, place.x);
}

// Goes through the event's window at its edges, each time with the news unread and read, and
// checks which of two pictures the badge shows, if any.
TEST_F(MainSceneTest, TheNewsBadgeAndTheEventFanFollowTheEventWindowAndTheReadNews)
{
    constexpr int kNow = static_cast<int>(kStartTime);
    // Both ends of the window belong to the event: it is on in the very second it begins and in
    // the second it ends, and over one second later.
    const struct Window {
        const char* name;
        int begin;
        int end;
        bool inEvent;
    } windows[] = {{"before", kNow + 60, kNow + 3600, false},
                   {"first second", kNow, kNow + 3600, true},
                   {"during", kNow - 3600, kNow + 3600, true},
                   {"last second", kNow - 3600, kNow, true},
                   {"after", kNow - 3600, kNow - 1, false}};
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    // The badge's picture is told by comparing texture pointers, so both images are fetched
    // through the cache the scene uses too.
    engine::Texture2D* eventLabel = textures.addImage("main/label_in_event.png");
    engine::Texture2D* newLabel = textures.addImage("main/new_oshirase.png");
    ASSERT_NE(eventLabel, nullptr);
    ASSERT_NE(newLabel, nullptr);

    // The news state lives in the game data for the whole run: put it back afterwards.
    struct NewsStateReset {
        tama::GameData* data;
        // Done in a destructor so that it also runs when a failed assertion leaves the test early;
        // otherwise the next tests would start with this news.
        ~NewsStateReset()
        {
            data->setHasNews(false);
            data->setNewsVersion(0);
            data->setForceEventLabel(false);
            data->setEventBeginTime(0);
            data->setEventEndTime(0);
        }
    } newsStateReset{gameData};
    // The event is judged only when a server date is set, as the empty date further down shows.
    gameData->setDateString("20261223"); // a server date is known
    gameData->setHasNews(true);
    // The published news has version 5. A stored 4 means unread, a stored 5 read.
    gameData->setNewsVersion(5);
    enterMainScene();
    engine::Node* layout = mainScene->getMainLayout();
    engine::Node* button = layout->findChildRecursive("NewsButton");
    auto* badge = dynamic_cast<engine::Sprite*>(button->findChildRecursive("NewSprite"));
    ASSERT_NE(badge, nullptr);
    engine::Node* fanItem = layout->findChildRecursive("EventItemSprite");
    engine::Node* fan = fanItem->findChildRecursive("FanSprite");
    // Entering hid the button; the badge follows 0.1 s later.
    EXPECT_FALSE(button->isVisible());
    // The update is delayed by 0.1 s, so 0.15 s is just past it.
    stepSeconds(0.15);
    EXPECT_TRUE(button->isVisible());

    for (const Window& w : windows) {
        gameData->setEventBeginTime(w.begin);
        gameData->setEventEndTime(w.end);
        // Confirms the window in the game data first, so a failure below is about the badge and
        // not about the time.
        ASSERT_EQ(gameData->isInEvent(), w.inEvent) << w.name;
        for (const bool read : {false, true}) {
            userData->setNewsVersion(read ? 5 : 4);
            // Run through the delayed update, the way the scene does it on entering.
            mainScene->delayUpdateNews();
            stepSeconds(0.15);
            EXPECT_TRUE(button->isVisible()) << w.name;
            if (w.inEvent) {
                // During an event the label shows whether or not the news has been read; the event
                // goes before the new mark.
                EXPECT_TRUE(badge->isVisible()) << w.name << " read " << read;
                EXPECT_EQ(badge->getTexture(), eventLabel) << w.name << " read " << read;
                EXPECT_GT(badge->getNumberOfRunningActions(), 0u) << "the event label pulses";
                // Two seconds bring the pulse to its largest size, 1.05.
                stepSeconds(2.0);
                EXPECT_NEAR(badge->getScale(), 1.05f, 0.01f) << w.name;
            } else if (!read) {
                EXPECT_TRUE(badge->isVisible()) << w.name;
                EXPECT_EQ(badge->getTexture(), newLabel) << w.name;
                // The badge is one sprite for both pictures, so the pulse and the size it left
                // must be cleared when it goes back to the plain mark.
                EXPECT_EQ(badge->getNumberOfRunningActions(), 0u) << w.name;
                EXPECT_FLOAT_EQ(badge->getScale(), 1.0f) << w.name;
            } else {
                EXPECT_FALSE(badge->isVisible()) << w.name << ": nothing new once the news is read";
            }
            // The fan belongs to an event of its own, long over: never shown, never turning,
            // even when the cat that starts it lands during a news event.
            mainScene->turnEventFan(true);
            EXPECT_FALSE(fanItem->isVisible()) << w.name;
            EXPECT_EQ(fan->getNumberOfRunningActions(), 0u) << w.name;
        }
    }

    // Without a server date no event is known: unread news shows the new mark.
    gameData->setDateString("");
    gameData->setEventBeginTime(kNow - 3600);
    gameData->setEventEndTime(kNow + 3600);
    userData->setNewsVersion(4);
    mainScene->updateNews();
    // The window around the present time would make it an event, but without a date the badge
    // falls back to the unread mark.
    EXPECT_EQ(badge->getTexture(), newLabel);
    // Forced, the event label shows whatever the window says.
    gameData->setForceEventLabel(true);
    mainScene->updateNews();
    // The forced label needs no server date either, since that is still empty here.
    EXPECT_EQ(badge->getTexture(), eventLabel);
    // No news at all: the button goes.
    gameData->setHasNews(false);
    mainScene->updateNews();
    // The whole button is hidden, and the badge inside it with it.
    EXPECT_FALSE(button->isVisible());
}

// The card is hidden on closing and used again, so its page and tab live on. The test tells apart
// reopening, which keeps the page, and changing tabs, which does not.
TEST_F(MainSceneTest, TheSpotCardReopensOnThePageLastSeen)
{
    userData->setFishingSpot(1); // sixteen cats: two pages of nine
    enterMainScene();
    engine::Node* spotButton = mainScene->getMainLayout()->findChildRecursive("SpotInfoButton");
    tap(centreOf(spotButton));
    auto* card = dynamic_cast<SpotInfoLayer*>(mainScene->getChildByName("SpotInfoPop"));
    ASSERT_NE(card, nullptr);
    stepSeconds(2.0); // the opening timeline; the card can be closed at its end
    // Until the opening has ended the card does not count as active, and a tap on its close button
    // would come too early.
    ASSERT_TRUE(card->getActive());
    auto* pageText = dynamic_cast<engine::ui::Text*>(card->findChildRecursive("PageNumText"));
    ASSERT_NE(pageText, nullptr);
    // Icons are numbered from 1 to 9 on each page, and the same nodes serve all pages.
    auto icon = [&](int n) { return card->findChildRecursive("Icon" + std::to_string(n)); };
    EXPECT_EQ(pageText->getString(), "1/2");
    EXPECT_TRUE(icon(9)->isVisible());

    // Back from the first page is the last page: seven cats.
    tap(centreOf(card->findChildRecursive("PreviousButton")));
    // 16 cats at 9 a page leave 7 for the second page, so icon 7 is the last one shown.
    EXPECT_EQ(pageText->getString(), "2/2");
    EXPECT_TRUE(icon(7)->isVisible());
    EXPECT_FALSE(icon(8)->isVisible());
    tap(centreOf(card->findChildRecursive("CloseButton")));
    stepSeconds(0.3);
    EXPECT_FALSE(card->isVisible());

    // Opened again with the cats tab still chosen: the same card, on the page last seen.
    tap(centreOf(spotButton));
    // The same node as before: the card was hidden, not removed, and it still knows its page.
    EXPECT_EQ(mainScene->getChildByName("SpotInfoPop"), card);
    EXPECT_TRUE(card->isVisible());
    // The page counts from 0 while the text counts from 1, so page 1 reads 2/2.
    EXPECT_EQ(card->getPage(), 1);
    EXPECT_EQ(pageText->getString(), "2/2");
    EXPECT_FALSE(icon(8)->isVisible());
    stepSeconds(2.0);
    ASSERT_TRUE(card->getActive());

    // Switching tabs starts each tab at its first page; so does coming back to the cats.
    tap(centreOf(card->findChildRecursive("FriendTabButton")));
    EXPECT_EQ(card->getPage(), 0);
    // Only the page is checked, since the number of pages in this tab depends on the friends at
    // the spot.
    EXPECT_EQ(pageText->getString().substr(0, 2), "1/");
    tap(centreOf(card->findChildRecursive("CloseButton")));
    stepSeconds(0.3);
    tap(centreOf(spotButton));
    // The friends' tab was chosen at closing, so opening goes back to the cats' first page and the
    // 2/2 seen before is forgotten.
    EXPECT_EQ(pageText->getString(), "1/2");
    EXPECT_TRUE(icon(9)->isVisible());
}

// Scenery is chosen by a number in the layout's name; a spot without scenery of its own must not
// ask for a layout that does not exist.
TEST_F(MainSceneTest, EachSpotHasItsSceneryAndUnknownSpotsShowTheFirst)
{
    for (int spot = 1; spot <= 6; ++spot)
        EXPECT_EQ(BackgroundLayer::getLayoutNameForSpot(spot), "main/bg/BackgroundLayer" + std::to_string(spot) + ".csb");
    EXPECT_EQ(BackgroundLayer::getLayoutNameForSpot(7), "main/bg/BackgroundLayer1.csb");
    userData->setFishingSpot(3);
    enterMainScene();
    EXPECT_NE(mainScene->getBackgroundLayer()->findChildRecursive("BackgroundLayer3"), nullptr);
    // The scenery's own timeline must be running; a still background would pass the check for the
    // name.
    EXPECT_GT(mainScene->getBackgroundLayer()->getChildren().front()->getNumberOfRunningActions(), 0u);
}

// The running countdown lives in the fields, and leaving the scene is what writes it back.
TEST_F(MainSceneTest, LeavingTheSceneSavesTheFields)
{
    enterMainScene();
    field(2)->plant(kStarter);
    for (int i = 0; i < 10; ++i)
        mainScene->onStep(1.0f);
    // The clock is moved by the same ten seconds as the steps, so the saved time and the saved
    // countdown belong together.
    engine::Clock::getInstance().setFixedTime(kStartTime + 10);
    director.replaceScene(engine::Scene::create());
    // The old scene is left on the step after the replacement was asked for, so without this step
    // nothing would be saved yet.
    director.step(1.0f / 60.0f);
    // Ten steps of one second have gone off the countdown, which puts its start at 120.
    EXPECT_EQ(userData->getAtmosphereForField(2), 110);
    EXPECT_EQ(userData->getUpdateTimeForField(2), static_cast<long>(kStartTime) + 10);
}

} // namespace

namespace {

// Gives a readable mark when the text is missing, so a comparison fails with a message and not
// with a null pointer.
std::string pageText(engine::Node* popup)
{
    auto* text = dynamic_cast<engine::ui::Text*>(popup->findChildRecursive("PageNumberText"));
    return text ? text->getString() : "<none>";
}

// False for a missing node as well as for a hidden one. Where the difference matters, the test
// checks separately that the node exists.
bool visible(engine::Node* popup, const char* name)
{
    engine::Node* node = popup->findChildRecursive(name);
    return node && node->isVisible();
}

} // namespace

// The counts sit on both sides of a full page, and paging is checked in both directions across the
// ends.
TEST_F(MainSceneTest, SeedPopupPagesOfFourWithArrowsThatWrapRound)
{
    struct Case {
        int friendlyCats;
        int pages;
    };
    // The number of pages is the count divided by 4, rounded up: 4 cats fit on one page, 5 need
    // two, 9 need three.
    for (const Case& c : {Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{8, 2}, Case{9, 3}}) {
        SCOPED_TRACE("friendly cats " + std::to_string(c.friendlyCats));
        enterMainScene();
        for (int id = 1; id <= c.friendlyCats; ++id)
            userData->addCatCropNumber(id, 1000);
        tap(fieldPoint(1));
        SeedPopLayer* popup = seedPop();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->getItems().size(), static_cast<std::size_t>(c.friendlyCats));
        EXPECT_EQ(popup->getPageCount(), c.pages);
        EXPECT_EQ(pageText(popup), "1/" + std::to_string(c.pages));
        // With a single page there is nowhere to go, so both arrows are hidden together.
        EXPECT_EQ(visible(popup, "PreviousButton"), c.pages > 1);
        EXPECT_EQ(visible(popup, "NextButton"), c.pages > 1);
        EXPECT_FALSE(visible(popup, "NoItemText"));

        // Called directly, not by a tap, so that it also runs with a single page, where the button
        // is hidden and the page stays 0.
        popup->previous(nullptr);
        EXPECT_EQ(popup->getPage(), c.pages - 1) << "previous on the first page goes to the last";
        EXPECT_EQ(pageText(popup), std::to_string(c.pages) + "/" + std::to_string(c.pages));
        popup->next(nullptr);
        EXPECT_EQ(popup->getPage(), 0) << "next on the last page goes back to the first";
        if (c.pages > 1) {
            // The last page shows only the cats that are left.
            popup->previous(nullptr);
            // What is left after the full pages before it: 9 cats on 3 pages leave 9 - 2 * 4 = 1.
            const int onLastPage = c.friendlyCats - (c.pages - 1) * SeedPopLayer::kPanelsPerPage;
            for (int slot = 1; slot <= SeedPopLayer::kPanelsPerPage; ++slot)
                EXPECT_EQ(visible(popup, ("Node" + std::to_string(slot)).c_str()), slot <= onLastPage) << slot;
        }
        mainScene->closeSeedPop();
        // The user data outlives the loop's scenes, so the numbers are taken back; otherwise the
        // next case would start with cats already friendly.
        for (int id = 1; id <= c.friendlyCats; ++id)
            userData->addCatCropNumber(id, -1000);
    }
}

// The same panels take both swipes and taps, so a swipe that begins on a panel must not end as a
// choice.
TEST_F(MainSceneTest, SwipingOverTheSeedPanelsTurnsThePageWithoutChoosingACat)
{
    enterMainScene();
    for (int id = 1; id <= 5; ++id)
        userData->addCatCropNumber(id, 1000);
    tap(fieldPoint(1));
    SeedPopLayer* popup = seedPop();
    ASSERT_NE(popup, nullptr);
    const engine::Vec2 start = centreOf(popup->findChildRecursive("Node3"));
    // A swipe of 200 points to the left, with a stop on the way so that it arrives as a movement;
    // left goes to the next page.
    drag({start, start + engine::Vec2(-80.0f, 0.0f), start + engine::Vec2(-200.0f, 0.0f)});
    EXPECT_EQ(popup->getPage(), 1);
    EXPECT_EQ(pageText(popup), "2/2");
    // -1 stands for no choice, and the scene has received no seed either.
    EXPECT_EQ(popup->getSelectedIndex(), -1);
    EXPECT_EQ(mainScene->getSelectedSeedId(), 0);

    drag({start, start + engine::Vec2(80.0f, 0.0f), start + engine::Vec2(200.0f, 0.0f)});
    EXPECT_EQ(popup->getPage(), 0);
    EXPECT_EQ(mainScene->getSelectedSeedId(), 0);

    // A plain tap still chooses.
    tap(start);
    // Node3 is the third panel of the first page, which is index 2.
    EXPECT_EQ(popup->getSelectedIndex(), 2);
    EXPECT_NE(mainScene->getSelectedSeedId(), 0);
}

TEST_F(MainSceneTest, TheFoodPopupPagesAndSwipesLikeTheSeedPopup)
{
    enterMainScene();
    // Not each id is a food, so ids are tried until five foods are owned; the limit of 40 keeps
    // the loop finite and the next line checks the result.
    for (int id = 1; id <= 40 && userData->getFoods().size() < 5; ++id)
        userData->addItemNumber(id, 1);
    ASSERT_EQ(userData->getFoods().size(), 5u);
    // Built and added directly, because it is the popup itself that is tested and not the way the
    // scene opens it.
    FoodPopLayer* popup = FoodPopLayer::createFromLayout();
    ASSERT_NE(popup, nullptr);
    mainScene->addChild(popup, tama::TamaLayer::kPopupZOrder);
    EXPECT_EQ(pageText(popup), "1/2");
    EXPECT_TRUE(visible(popup, "PreviousButton"));
    EXPECT_TRUE(visible(popup, "NextButton"));
    int chosen = 0;
    // The callback writes to a local variable, so a value of 0 below means that nothing has been
    // reported.
    popup->setItemSelectedCallback([&chosen](int id) { chosen = id; });

    const engine::Vec2 start = centreOf(popup->findChildRecursive("Node2"));
    drag({start, start + engine::Vec2(-80.0f, 0.0f), start + engine::Vec2(-200.0f, 0.0f)});
    EXPECT_EQ(pageText(popup), "2/2");
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(visible(popup, "Node1"));
    EXPECT_FALSE(visible(popup, "Node2")) << "the second page holds the fifth food only";
    // From the last page the arrow wraps round to the first, as in the seed popup.
    tap(centreOf(popup->findChildRecursive("NextButton")));
    EXPECT_EQ(pageText(popup), "1/2");
    tap(start);
    // Node2 on the first page is the second food, index 1 in the list.
    EXPECT_EQ(chosen, engine::lookup(userData->getFoods()[1].asMap(), "id").asInt());
}

TEST_F(MainSceneTest, WithNoCatToSendTheSeedPopupSaysSoOnASinglePage)
{
    // Stored before the scene is entered, so the only friendly cat is already out fishing and none
    // is left to offer.
    userData->setSeedIdForField(2, kStarter);
    enterMainScene();
    tap(fieldPoint(1));
    SeedPopLayer* popup = seedPop();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->getItems().empty());
    // No items still count as one page, so the text never reads 1/0.
    EXPECT_EQ(pageText(popup), "1/1");
    EXPECT_TRUE(visible(popup, "NoItemText"));
    EXPECT_FALSE(visible(popup, "PreviousButton"));
    EXPECT_FALSE(visible(popup, "NextButton"));
    // Turning the page of an empty list must leave it at page 0 and not divide by or step past a
    // count of zero.
    popup->next(nullptr);
    EXPECT_EQ(popup->getPage(), 0);
    for (int slot = 1; slot <= SeedPopLayer::kPanelsPerPage; ++slot)
        EXPECT_FALSE(visible(popup, ("Node" + std::to_string(slot)).c_str())) << slot;
}

// Checks the rule by itself, without a popup, against a fixed clock.
TEST_F(MainSceneTest, TheSeedPopupRewardVideoPaysAtMostOncePerTenMinutes)
{
    const long now = 1'700'000'000;
    engine::Clock::getInstance().setFixedTime(static_cast<double>(now));
    struct Case {
        const char* name;
        long paidAt;
        bool enabled;
    };
    // The wait is over when a full 600 s have passed. A time in the future also enables the video,
    // so a clock set back does not lock it for longer.
    for (const Case& c : {Case{"never paid", 0, true}, Case{"just now", now, false},
                          Case{"599 s ago", now - 599, false}, Case{"600 s ago", now - 600, true},
                          Case{"in the future (clock set back)", now + 30, true}}) {
        userData->setTimeForShopVideoAd(c.paidAt);
        EXPECT_EQ(SeedPopLayer::isVideoAdEnabled(), c.enabled) << c.name;
    }
}

// Sends result codes straight to the popup and keeps a running total. Payment and fish belong to
// two different results, so each has a column of its own.
TEST_F(MainSceneTest, SeedPopupRewardVideoResultsPayOnceAndFlyTheFishAfterTheVideoCloses)
{
    const long now = 1'700'000'000;
    engine::Clock::getInstance().setFixedTime(static_cast<double>(now));
    enterMainScene();
    tap(fieldPoint(1));
    SeedPopLayer* popup = seedPop();
    ASSERT_NE(popup, nullptr);
    int flights = 0;
    // Stands in for the scene's reaction and only counts; no fish node is made.
    popup->setRewardVideoCallback([&flights](const engine::Vec2&) { ++flights; });
    const int gold = userData->getGold();

    struct Step {
        int code;
        int gold;    // paid so far
        int flights; // fish flights so far
        long paidAt;
    };
    // 2, 3, 6 and the unknown 42 change nothing. 5 pays the 2 gold and stores the time, the first
    // 7 sends the fish, and the second 7 finds the reward already used up.
    for (const Step& s : {Step{2, 0, 0, 0}, Step{3, 0, 0, 0}, Step{6, 0, 0, 0}, Step{42, 0, 0, 0},
                          Step{5, 2, 0, now}, Step{7, 2, 1, now}, Step{7, 2, 1, now}}) {
        popup->onVideoAdResult(s.code);
        SCOPED_TRACE("code " + std::to_string(s.code));
        EXPECT_EQ(userData->getGold(), gold + s.gold);
        EXPECT_EQ(flights, s.flights) << "a second close never pays twice";
        EXPECT_EQ(userData->getTimeForShopVideoAd(), s.paidAt);
    }
    // The mark set by the payment is cleared by the close, which is why a repeated close has
    // nothing to do.
    EXPECT_FALSE(popup->isRewarded());

    // A failed video pays nothing but still waits ten minutes.
    engine::Clock::getInstance().setFixedTime(static_cast<double>(now + 700));
    for (int code : {0, 9}) {
        // The stored time is cleared before each code, so that each has to write it itself.
        userData->setTimeForShopVideoAd(0);
        popup->onVideoAdResult(code);
        EXPECT_EQ(userData->getTimeForShopVideoAd(), now + 700) << code;
        // Still the 2 gold from the video above; the failures have added nothing.
        EXPECT_EQ(userData->getGold(), gold + 2) << code;
    }
}

// A kill after a video's reward is saved and before its gold reaches the store: the next start
// pays the gold once and keeps the video's ten minutes.
TEST_F(MainSceneTest, AKillBetweenAVideosRewardAndItsGoldPaysTheGoldOnce)
{
    const long now = 1'700'000'000;
    engine::Clock::getInstance().setFixedTime(static_cast<double>(now));
    enterMainScene();
    tap(fieldPoint(1));
    ASSERT_NE(seedPop(), nullptr);
    const int gold = userData->getGold();
    // Armed before the result arrives; the place lies after the save and before the store.
    killAt("video-reward-paying");
    seedPop()->onVideoAdResult(5);
    // The reward counts in the gold read here even though the kill keeps it out of the store.
    EXPECT_EQ(userData->getGold(), gold + 2);
    ASSERT_TRUE(restartFromKill());
    EXPECT_EQ(userData->getGold(), gold + 2);
    EXPECT_EQ(userData->getTimeForShopVideoAd(), now);
    // The time of the payment was saved together with the reward, so a restart does not open the
    // video early.
    EXPECT_FALSE(SeedPopLayer::isVideoAdEnabled());
    // A further settling must find the payment done; a second one would show as 4 gold.
    userData->settleLandingPayments();
    EXPECT_EQ(userData->getGold(), gold + 2);
}

// The results go to a callback held outside the popup, so they can outlast it.
TEST_F(MainSceneTest, TheSeedPopupsVideoButtonHandsTheVideosResultsToThePopup)
{
    enterMainScene();
    tap(fieldPoint(1));
    SeedPopLayer* popup = seedPop();
    ASSERT_NE(popup, nullptr);
    const int gold = userData->getGold();
    popup->onGoShop(nullptr);
    ASSERT_NE(tama::VideoAdHelper::getCallback(), nullptr);
    // The popup closes while the video plays: the results still arrive safely.
    mainScene->closeSeedPop();
    // One frame lets the closing finish. The results below go through the helper's callback, and
    // the popup pointer is not used again.
    director.step(0.1f);
    tama::VideoAdHelper::onRewardVideoResult(5);
    EXPECT_EQ(userData->getGold(), gold + 2);
    tama::VideoAdHelper::onRewardVideoResult(7);
    // The closing of the video is the last result, so the callback is let go then and keeps
    // nothing alive.
    EXPECT_EQ(tama::VideoAdHelper::getCallback(), nullptr);
}

TEST_F(MainSceneTest, TheSeedPopupsVideoButtonStaysHiddenWhileNoVideoIsReady)
{
    enterMainScene();
    tap(fieldPoint(1));
    ASSERT_NE(seedPop(), nullptr);
    // The button must exist, or the check for its being hidden would pass for the wrong reason.
    ASSERT_NE(seedPop()->findChildRecursive("VideoAdButton"), nullptr);
    EXPECT_FALSE(visible(seedPop(), "VideoAdButton"));
    EXPECT_FALSE(visible(seedPop(), "Present"));
}

namespace {

// The host has a reward video ready.
class MainSceneWithVideoTest : public MainSceneTest {
protected:
    // The host is replaced after the base set-up and before a test opens the popup, which shows
    // its button only when a video is ready.
    void SetUp() override
    {
        MainSceneTest::SetUp();
        host = installHostWithVideoReady();
    }
    // Counts the gold fish that are direct children of the scene, which is where the flights are
    // added; silver fish are left out.
    int goldFishFlying() const
    {
        int count = 0;
        for (engine::Node* child : mainScene->getChildren())
            if (auto* fish = dynamic_cast<FishSprite*>(child); fish && fish->getIsGold())
                ++count;
        return count;
    }

    platform::RecordingHost* host = nullptr; // owned by the bridge
};

} // namespace

// One round is 5 + 3 * 2 + 8 = 19 s. The samples run into the second round, so a cycle that did
// not repeat would fail at 24.6.
TEST_F(MainSceneWithVideoTest, TheVideoButtonsNoticeBlinksThreeTimesEveryNineteenSeconds)
{
    enterMainScene();
    tap(fieldPoint(1));
    SeedPopLayer* popup = seedPop();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(visible(popup, "VideoAdButton"));
    engine::Node* notice = popup->findChildRecursive("VideoAdButton")->getChildByName("Notice");
    ASSERT_NE(notice, nullptr);
    // Seconds since the popup opened: hidden 5 s, three blinks of 2 s, hidden 8 s, and again.
    struct Sample {
        double at;
        bool shown;
        int opacity; // -1: any
    };
    // The samples hold times since the opening, and only the gap to the previous one is stepped:
    // from 4.9 to 5.05 that is 0.15 s.
    double now = 0.0;
    for (const Sample& s : {Sample{4.9, false, 0}, Sample{5.05, true, -1}, Sample{5.6, true, 255}, Sample{6.4, true, 255},
                            Sample{7.05, true, -1}, Sample{7.6, true, 255}, Sample{9.6, true, 255},
                            Sample{10.75, true, -1}, Sample{11.05, false, 0}, Sample{18.9, false, 0},
                            Sample{23.9, false, 0}, Sample{24.6, true, 255}, Sample{30.05, false, 0}}) {
        stepSeconds(s.at - now);
        now = s.at;
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        EXPECT_EQ(notice->isVisible(), s.shown);
        // At rest the opacity is compared within 8 steps of 255. During a fade only its not being
        // full is checked, as the exact value depends on the frame.
        if (s.opacity >= 0)
            EXPECT_NEAR(notice->getOpacity(), s.opacity, 8);
        else
            EXPECT_LT(notice->getOpacity(), 250) << "fading";
    }
}

// Follows one video from the tap on its button to the next popup, with the payment, the present
// and the fish each at its own moment.
TEST_F(MainSceneWithVideoTest, AWatchedVideoPaysTwoGoldAndLiftsThePresentAwayAfterTheFishFly)
{
    const long now = 1'700'000'000;
    engine::Clock::getInstance().setFixedTime(static_cast<double>(now));
    enterMainScene();
    tap(fieldPoint(1));
    SeedPopLayer* popup = seedPop();
    ASSERT_NE(popup, nullptr);
    engine::Node* button = popup->findChildRecursive("VideoAdButton");
    engine::Node* present = popup->findChildRecursive("Present");
    ASSERT_TRUE(button->isVisible());
    // A copy of the position, since the present is moved later and has to be compared with where
    // it began.
    const engine::Vec2 restingPlace = present->getPosition();
    const int gold = userData->getGold();

    tap(centreOf(button));
    // The tap must ask the host for exactly one video.
    EXPECT_EQ(host->getCallCount(platform::host_methods::kShowRewardVideoAd.name), 1u);
    videoReports(3);
    // The reward comes before the video closes, so the gold is there even if the game ends during
    // the video.
    videoReports(5);
    EXPECT_EQ(userData->getGold(), gold + 2) << "paid and saved when the reward is granted";
    EXPECT_EQ(userData->getTimeForShopVideoAd(), now);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(present->isVisible());
    EXPECT_EQ(goldFishFlying(), 0) << "the fish wait for the video to close";

    videoReports(7);
    EXPECT_EQ(goldFishFlying(), 1);
    // Half a second is in the middle of the lift: the present is already higher and partly faded
    // but still visible.
    stepSeconds(0.5);
    EXPECT_TRUE(present->isVisible()) << "the present rises while it fades";
    EXPECT_GT(present->getPosition().y, restingPlace.y);
    EXPECT_LT(present->getOpacity(), 255);
    stepSeconds(0.5);
    EXPECT_FALSE(present->isVisible());
    // The opacity is set back once the present is hidden, so it would not be transparent if it
    // were shown again.
    EXPECT_EQ(present->getOpacity(), 255);
    // The fish only show the gold; their flight pays nothing more.
    EXPECT_EQ(userData->getGold(), gold + 2);

    // Ten minutes have not passed: a popup opened now shows no video button.
    mainScene->closeSeedPop();
    // Lets the old popup go, so the next tap on the field opens a new one.
    stepSeconds(0.1);
    tap(fieldPoint(1));
    ASSERT_NE(seedPop(), nullptr);
    EXPECT_FALSE(visible(seedPop(), "VideoAdButton"));
}

// The header keeps a number of its own that the fish count up. After a bonus it must start from
// the new balance, or the next fish would climb from an outdated number.
TEST_F(MainSceneTest, AfterALoginBonusTheNextLandingsFishClimbOnFromTheCounterShown)
{
    enterMainScene();
    stepSeconds(0.5);
    HeaderLayer* header = mainScene->getHeader();
    auto* silver = dynamic_cast<engine::ui::Text*>(header->findChildRecursive("SilverNode")->findChildRecursive("ValueLabel"));
    ASSERT_NE(silver, nullptr);
    const int before = userData->getSilver();
    userData->addSilver(100);
    // The bonus is already in the user data; this call brings the header's counter up to it at
    // once, without fish.
    mainScene->onLoginBonusGot(1);
    EXPECT_EQ(silver->getString(), std::to_string(before + 100));

    // A landing of 50 silver: paid, then its fish fly in.
    userData->addSilver(50);
    // The same order as in a landing: the silver is stored, the header is reloaded, and only then
    // do the fish fly.
    header->reloadData(false);
    mainScene->showSilverFishes(50, engine::Vec2(320.0f, 568.0f));
    stepSeconds(3.0);
    EXPECT_EQ(silver->getString(), std::to_string(before + 150)) << "the counter never falls back";
    // Besides the text, the header's own number must match the stored balance, because the next
    // flight starts from it.
    EXPECT_EQ(header->getShownSilver(), userData->getSilver());
}
