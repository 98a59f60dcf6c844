#include "SceneFixture.h"

#include "data/TempData.h"
#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/FoodPopLayer.h"
#include "scene/HeaderLayer.h"
#include "field/MainScene.h"
#include "landing/CatLandingPopup.h"
#include "landing/FriendLandingMessagePopup.h"
#include "landing/FriendLandingPopup.h"

#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>

#include <string>
#include <vector>

namespace {

constexpr int kStarter = 3;

class MainSceneLandingTest : public SceneFixture {
protected:
    // Looked up through the current scene on each call, so it still finds the right field after
    // the scene has been entered anew.
    FieldSprite* field(int tag) { return mainScene->getFieldLayer()->getFieldByTag(tag); }

    // Needs an entered main scene. With the atmosphere at 1, a single step is enough for a cat to
    // be on the icon, which the last line makes sure of. A failed assertion ends only this helper,
    // not the test that called it.
    void plantAndFinish(int tag)
    {
        ASSERT_TRUE(field(tag)->plant(kStarter));
        CatIcon* icon = field(tag)->getCatIcon();
        icon->setAtmosphere(1);
        mainScene->onStep(1.0f);
        ASSERT_GE(icon->getCatId(), 1);
    }

    // Gives null when there is no child of that name or it has another type. The loop below asks
    // again in each round, as cards come and go during a series.
    CatLandingPopup* catCard() { return dynamic_cast<CatLandingPopup*>(mainScene->getChildByName("CatLandingPop")); }
    FriendLandingPopup* friendCard() { return dynamic_cast<FriendLandingPopup*>(mainScene->getChildByName("FriendLandingPop")); }

    // What the player taps: the food's panel (turning to its page), or the no-food button.
    static void choose(FoodPopLayer* popup, int food)
    {
        if (food < 1) {
            popup->onDivide(nullptr);
            return;
        }
        const engine::VariantList& items = popup->getItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (engine::lookup(items[i].asMap(), "id").asInt() != food)
                continue;
            // Four items share a page, so index 5 is on page 1 as "Node2". The page has to be
            // turned first, because the same four node names serve every page.
            popup->showPage(static_cast<int>(i) / 4);
            popup->onClick(popup->findChildRecursive("Node" + std::to_string(i % 4 + 1)));
            return;
        }
        ADD_FAILURE() << "food " << food << " is not offered";
    }

    // Taps every cat card as soon as it takes taps and answers every food choice with `food`,
    // until the series is over. Returns how many cat cards were tapped.
    int tapThroughCards(int food = -1)
    {
        int tapped = 0;
        // The mode drops to normal while the food is chosen and eaten, so the queue says when the
        // series is over.
        for (int i = 0; i < 600 && (mainScene->getMode() == FieldMode::Landing ||
                                    !mainScene->getFieldLayer()->getLandingQueue().empty());
             ++i) {
            stepSeconds(0.1);
            CatLandingPopup* card = catCard();
            // A card can be there before it takes taps, and tapping it then would prove nothing.
            if (card && card->isVisible() && card->getActive()) {
                card->onClick(card);
                // Not counted in the result, so a second tap that did anything would show up in
                // the balances or in the number of cards.
                card->onClick(card); // a double tap
                ++tapped;
            }
            if (auto* popup = dynamic_cast<FoodPopLayer*>(mainScene->getChildByName("FoodPopLayer")))
                choose(popup, food);
        }
        // Time for the counters and closing animations that follow the last card; the callers
        // compare final values straight afterwards.
        stepSeconds(2.0);
        return tapped;
    }
};

} // namespace

TEST_F(MainSceneLandingTest, APullPaysAtOnceThenTheCardsShowAndTheCountersClimbExactlyToTheBalances)
{
    enterMainScene();
    plantAndFinish(2);
    plantAndFinish(5);
    for (int tag : {2, 5})
        userData->setFriendId(tag, 0);
    const int silver = userData->getSilver();
    const int caught2 = field(2)->getCatIcon()->getCatId();
    const int caught5 = field(5)->getCatIcon()->getCatId();
    const int crops = userData->getCatCropNumber(caught2) + userData->getCatCropNumber(caught5);

    mainScene->onRodPull();
    EXPECT_EQ(mainScene->getMode(), FieldMode::Landing);
    EXPECT_EQ(mainScene->getFieldLayer()->getLandingTagQueue(), (std::vector<int>{5, 2}));
    const tama::LandingQueue& queue = mainScene->getFieldLayer()->getLandingQueue();
    ASSERT_EQ(queue.size(), 2u);
    int paid = 0;
    for (const tama::LandingEntry& entry : queue)
        paid += entry.gotSilver;
    EXPECT_GT(paid, 0);
    // Paid and counted at the pull, before any card.
    EXPECT_EQ(userData->getSilver(), silver + paid);
    EXPECT_EQ(userData->getCatCropNumber(caught2) + userData->getCatCropNumber(caught5), crops + 2);
    EXPECT_EQ(catCard(), nullptr);
    EXPECT_EQ(mainScene->getHeader()->getShownSilver(), silver);

    // A second pull during the series changes nothing.
    mainScene->onRodPull();
    EXPECT_EQ(userData->getSilver(), silver + paid);

    EXPECT_EQ(tapThroughCards(), 2);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_TRUE(mainScene->getFieldLayer()->getLandingQueue().empty());
    EXPECT_EQ(userData->getSilver(), silver + paid) << "a double tap never pays twice";
    HeaderLayer* header = mainScene->getHeader();
    EXPECT_EQ(header->getTargetSilver(), userData->getSilver());
    EXPECT_EQ(header->getShownSilver(), userData->getSilver());
    EXPECT_EQ(header->getShownGold(), userData->getGold());
    EXPECT_TRUE(tama::TempData::getInstance()->getLandingCats().empty());
}

TEST_F(MainSceneLandingTest, ASavedSeriesResumesWithTheCardsNotYetShownAndPaysNothingAgain)
{
    // The last run paid two landings and showed the first card before it stopped.
    engine::VariantList queue;
    engine::VariantMap shown{{"field_tag", 4}, {"seed_id", kStarter}, {"cat_id", 1}, {"friend_id", 0},
                             {"got_silver", 20}, {"got_gold", 0}, {"cat_showed", true}};
    engine::VariantMap waiting{{"field_tag", 1}, {"seed_id", kStarter}, {"cat_id", 2}, {"friend_id", 0},
                               {"got_silver", 30}, {"got_gold", 5}, {"cat_showed", false}};
    queue.push_back(shown);
    queue.push_back(waiting);
    userData->addSilver(500);
    userData->setLandingQueue(tama::LandingQueue::fromList(queue));
    const int silver = userData->getSilver();
    const int gold = userData->getGold();
    // Until shown, the waiting card's fish are not yet spendable.
    EXPECT_EQ(userData->getSilverExceptLandingQueue(), silver - 30);

    enterMainScene();
    // The cards come back over the dimmed field, as they showed before (a trip to the shop
    // from the food choice comes back this way too).
    stepSeconds(0.5);
    const engine::Node* filter = mainScene->getChildByName(FieldLayer::kFilterName);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());
    EXPECT_EQ(filter->getOpacity(), 178);
    EXPECT_EQ(tapThroughCards(), 1);
    EXPECT_FALSE(filter->isVisible()) << "the dimmer goes with the last card";
    EXPECT_EQ(userData->getSilver(), silver);
    EXPECT_EQ(userData->getGold(), gold);
    EXPECT_EQ(mainScene->getHeader()->getShownSilver(), silver);
    EXPECT_EQ(mainScene->getHeader()->getShownGold(), gold);
    EXPECT_TRUE(mainScene->getFieldLayer()->getLandingQueue().empty());
}

TEST_F(MainSceneLandingTest, AVisitingFriendIsFedAFavouriteFoodAndTheSeriesGoesOn)
{
    // Friend 1 likes food 3: 10 + 20 + 20 = 50 per cent.
    userData->addItemNumber(3, 2);
    engine::VariantList queue;
    queue.push_back(engine::VariantMap{{"field_tag", 3}, {"seed_id", kStarter}, {"cat_id", 1}, {"friend_id", 1},
                                       {"got_silver", 0}, {"got_gold", 0}, {"cat_showed", false}});
    userData->setLandingQueue(tama::LandingQueue::fromList(queue));
    enterMainScene();

    EXPECT_EQ(tapThroughCards(3), 1);
    EXPECT_EQ(userData->getItemNumber(3), 1) << "one food eaten";
    ASSERT_NE(friendCard(), nullptr);
    EXPECT_TRUE(userData->hasFriendCame(1));
    const bool became = userData->getFriendNumber(1) == 1;
    EXPECT_EQ(userData->isFavoriteFoodKnew(1, 3), became);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_TRUE(mainScene->getFieldLayer()->getLandingQueue().empty());
}

// A kill anywhere in a feeding leaves the save and the store agreeing: before the friend's draw
// is saved, the next start gives the food back and the friend's card comes again (fed then, one
// food is eaten in all); once the draw is saved, the friend stays fed and does not come again.
class FeedingKillTest : public MainSceneLandingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeedingKillTest, AKillInAFeedingNeitherLosesTheFoodNorFeedsTheFriendTwice)
{
    const std::string point = GetParam();
    userData->addItemNumber(3, 2);
    userData->setLandingQueue(tama::LandingQueue{{.fieldTag = 3, .seedId = kStarter, .catId = 1, .friendId = 1}});
    enterMainScene();
    killAt(point.c_str());
    EXPECT_EQ(tapThroughCards(3), 1);
    ASSERT_EQ(userData->getItemNumber(3), 1);
    const int partnered = userData->getFriendNumber(1);

    ASSERT_TRUE(restartFromKill()) << point << " was never reached";
    const bool drawSaved = point == "card-finishing";
    EXPECT_EQ(userData->getItemNumber(3), drawSaved ? 1 : 2) << "the food is back unless the friend ate it";
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("friend_feeding"), "");
    if (drawSaved)
        EXPECT_EQ(userData->getFriendNumber(1), partnered) << "the saved draw stands";
    else
        EXPECT_EQ(userData->getFriendNumber(1), 0) << "no draw without its food";

    // The rest of the series: the friend comes again only when it was not fed.
    EXPECT_EQ(tapThroughCards(3), 0);
    EXPECT_EQ(userData->getItemNumber(3), 1) << "one food eaten in all";
    EXPECT_TRUE(mainScene->getFieldLayer()->getLandingQueue().empty());
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("friend_feeding"), "");
    EXPECT_EQ(userData->getFriendId(3), 0);
    // A later start changes nothing: the food given back is given back once.
    userData->settleFeeding();
    EXPECT_EQ(userData->getItemNumber(3), 1);
}

// The places: the feeding noted, its food not yet taken; the food taken, the draw not yet made;
// the draw made but its save not yet committed; the draw saved, the friend's card not yet done.
INSTANTIATE_TEST_SUITE_P(Places, FeedingKillTest,
                         ::testing::Values("feeding", "feeding-taken", "feeding-drawn", "card-finishing"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(MainSceneLandingTest, TheCardsComeInQueueOrderWithTheFriendRightAfterItsCatsCard)
{
    engine::VariantList queue;
    for (int tag : {1, 2, 3})
        queue.push_back(engine::VariantMap{{"field_tag", tag}, {"seed_id", kStarter}, {"cat_id", 1},
                                           {"friend_id", tag == 2 ? 1 : 0}, {"got_silver", 0}, {"got_gold", 0},
                                           {"cat_showed", false}});
    userData->setLandingQueue(tama::LandingQueue::fromList(queue));
    enterMainScene();

    // What comes up, in order: each popup when it appears, with the field it is for.
    std::vector<std::string> seen;
    bool messageUp = false;
    bool friendUp = false;
    bool foodUp = false;
    for (int i = 0; i < 600 && (mainScene->getMode() == FieldMode::Landing ||
                                !mainScene->getFieldLayer()->getLandingQueue().empty());
         ++i) {
        stepSeconds(0.1);
        CatLandingPopup* card = catCard();
        if (card && card->isVisible() && card->getActive()) {
            seen.push_back("cat " + std::to_string(card->getFieldTag()));
            card->onClick(card);
        }
        auto* message = dynamic_cast<FriendLandingMessagePopup*>(mainScene->getChildByName("FriendMessagePop"));
        const bool messageNow = message && message->isVisible();
        if (messageNow && !messageUp)
            seen.push_back("message " + std::to_string(message->getFieldTag()));
        messageUp = messageNow;
        const bool friendNow = friendCard() && friendCard()->isVisible();
        if (friendNow && !friendUp)
            seen.push_back("friend " + std::to_string(friendCard()->getFieldTag()));
        friendUp = friendNow;
        auto* food = dynamic_cast<FoodPopLayer*>(mainScene->getChildByName("FoodPopLayer"));
        if (food && !foodUp) {
            seen.push_back("food");
            choose(food, -1);
        }
        foodUp = food != nullptr;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"cat 1", "cat 2", "message 2", "friend 2", "food", "cat 3"}));
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_TRUE(mainScene->getFieldLayer()->getLandingQueue().empty());
}

TEST_F(MainSceneLandingTest, TheNoFoodChoiceLetsTheFriendGoWithoutADraw)
{
    engine::VariantList queue;
    queue.push_back(engine::VariantMap{{"field_tag", 3}, {"seed_id", kStarter}, {"cat_id", 1}, {"friend_id", 2},
                                       {"got_silver", 0}, {"got_gold", 0}, {"cat_showed", false}});
    userData->setLandingQueue(tama::LandingQueue::fromList(queue));
    enterMainScene();
    EXPECT_EQ(tapThroughCards(-1), 1);
    EXPECT_EQ(userData->getFriendNumber(2), 0);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_EQ(mainScene->getChildByName("FriendEatingLayer"), nullptr);
}

TEST_F(MainSceneLandingTest, NewlyFriendlyCatsAreAnnouncedOneAfterTheOther)
{
    userData->addNewFriendlyCat(8);
    userData->addNewFriendlyCat(12);
    enterMainScene();
    stepSeconds(0.5);
    auto* notice = mainScene->getChildByName("NewcomerPop");
    ASSERT_NE(notice, nullptr);
    // Cat 8 leaves the list as soon as its notice is up, so only the cats still to be announced
    // remain saved.
    EXPECT_EQ(userData->getNewFriendlyCats(), std::vector<int>{12});
    EXPECT_TRUE(notice->isVisible());
    stepSeconds(1.0);
    tap(engine::Vec2(320.0f, 568.0f));
    stepSeconds(1.0);
    EXPECT_TRUE(userData->getNewFriendlyCats().empty()) << "a tap shows the next cat";
    // The same node serves both cats: it is visible again for cat 12 and hidden only after the
    // second tap, when the list has run out.
    EXPECT_TRUE(notice->isVisible());
    tap(engine::Vec2(320.0f, 568.0f));
    stepSeconds(1.0);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(MainSceneLandingTest, ARodTapPreparesTheLandingAndComingBackToTheFieldLandsTheCat)
{
    enterMainScene();
    plantAndFinish(2);
    userData->setFriendId(2, 0);
    const int silver = userData->getSilver();
    // A tap on the rod only notes the tag in the queue; paying is left to the pull.
    mainScene->onRodClick(nullptr);
    EXPECT_EQ(mainScene->getFieldLayer()->getLandingTagQueue(), (std::vector<int>{2}));
    EXPECT_EQ(userData->getSilver(), silver) << "a tap lands nothing";

    // Leaving saves the tag queue; the next visit pulls for it.
    enterMainScene();
    stepSeconds(0.1);
    EXPECT_EQ(mainScene->getMode(), FieldMode::Landing);
    EXPECT_GT(userData->getSilver(), silver);
    EXPECT_EQ(tapThroughCards(), 1);
    EXPECT_TRUE(userData->getLandingTagQueue().empty());
}

// A friend whose record is missing is fed (or not) and leaves like any other: its field is free
// for the next friend, who can be fed in turn.
TEST_F(MainSceneLandingTest, AFriendWithoutARecordLeavesItsFieldReadyForTheNextFriend)
{
    constexpr int kMissingFriend = 999;
    userData->addItemNumber(3, 2);
    engine::VariantList queue;
    for (int friendId : {kMissingFriend, 2})
        queue.push_back(engine::VariantMap{{"field_tag", 3}, {"seed_id", kStarter}, {"cat_id", 1}, {"friend_id", friendId},
                                           {"got_silver", 0}, {"got_gold", 0}, {"cat_showed", false}});
    userData->setLandingQueue(tama::LandingQueue::fromList(queue));
    userData->setFriendId(3, kMissingFriend);
    enterMainScene();

    EXPECT_EQ(tapThroughCards(3), 2);
    EXPECT_TRUE(mainScene->getFieldLayer()->getLandingQueue().empty()) << "the second friend was never fed";
    EXPECT_EQ(mainScene->getMode(), FieldMode::Normal);
    EXPECT_EQ(userData->getItemNumber(3), 0) << "both friends ate";
    EXPECT_FALSE(field(3)->isFoodGot());
    EXPECT_EQ(userData->getFriendId(3), 0);
}

// The pull writes the whole landing in its own frame: the fields are emptied in the save at
// once (with the friend already in the entry), so an app that ends before the next frame starts
// again with the cards and an empty field, and the next seed there brings a new catch that pays.
TEST_F(MainSceneLandingTest, APullLeavesTheWholeLandingInTheSaveWithinItsOwnFrame)
{
    enterMainScene();
    plantAndFinish(2);
    const int catId = field(2)->getCatIcon()->getCatId();
    const long now = static_cast<long>(engine::Clock::getInstance().now());
    userData->setFriendId(2, 1);
    userData->setFriendComingTime(2, now);
    userData->setFriendStayingSeconds(2, 7200);
    enterMainScene(); // the friend is seen staying at the field
    ASSERT_EQ(field(2)->getFriendId(), 1);
    const int silver = userData->getSilver();

    mainScene->onRodPull(); // and no frame after it
    EXPECT_EQ(userData->getSeedIdForField(2), 0);
    EXPECT_EQ(userData->getCatIdForField(2), 0);
    EXPECT_EQ(userData->getGrowthFinishedTime(2), 0);
    EXPECT_EQ(userData->getFriendId(2), 0);
    const tama::LandingQueue saved = userData->getLandingQueue();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].catId, catId);
    EXPECT_EQ(saved[0].friendId, 1);
    const int paid = saved[0].gotSilver;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(userData->getSilver(), silver + paid);

    // The next start shows the card; then the same field is planted again.
    enterMainScene();
    EXPECT_EQ(tapThroughCards(-1), 1);
    EXPECT_EQ(userData->getSilver(), silver + paid);
    const int crops = userData->getCatCropNumber(catId);
    plantAndFinish(2);
    EXPECT_GT(userData->getGrowthFinishedTime(2), 0) << "the new catch is drawn, not the last one reused";
    engine::Node* notice = field(2)->getChildByName("NoticeSprite");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible()) << "the new catch is announced";
    const int caught = field(2)->getCatIcon()->getCatId();
    const int caughtBefore = userData->getCatCropNumber(caught);
    const int before = userData->getSilver();
    mainScene->onRodPull();
    ASSERT_EQ(mainScene->getFieldLayer()->getLandingQueue().size(), 1u);
    const int paidAgain = mainScene->getFieldLayer()->getLandingQueue()[0].gotSilver;
    EXPECT_GT(paidAgain, 0);
    EXPECT_EQ(userData->getSilver(), before + paidAgain);
    EXPECT_EQ(userData->getCatCropNumber(caught), caughtBefore + 1);
    EXPECT_EQ(userData->getCatCropNumber(catId), caught == catId ? crops + 1 : crops);
}
