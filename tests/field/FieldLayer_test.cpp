/*
 * Checks a whole field layer: where its six fields stand, touch tests, planting mode, the idle
 * hint, friends, and the landing of grown cats. A cat is grown by planting a seed and running its
 * countdown out; the layer then collects the waiting fields by tag, lands them and keeps a queue
 * of cards to show. Three things move independently here: direct onStep calls drive the countdowns
 * and the hint counter, stepSeconds plays the actions, and the fixed clock decides how long a
 * friend stays. State is shared through userData, and what a field reads on entering needs the
 * layer removed and added again.
 */
#include "FieldFixture.h"

#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"

#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>
#include <engine/scene/Scene.h>

#include <vector>

namespace {

constexpr int kStarter = 3;

// The layer has already entered when a test body starts. Save values that a field reads on
// entering come too late unless the test adds a new layer.
class FieldLayerTest : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        layer = addFieldLayer();
    }
    // Plants the starter in the field and lets its 120 s run out.
    void growCat(int tag)
    {
        layer->getFieldByTag(tag)->plant(kStarter);
        // Shortens the wait: with 1 s left, a single step of 1 s brings the counter to 0 and the
        // cat is drawn.
        layer->getFieldByTag(tag)->getCatIcon()->setAtmosphere(1);
        layer->getFieldByTag(tag)->onStep(1.0f);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_GE(layer->getFieldByTag(tag)->getCatIcon()->getCatId(), 1);
    }
    // Null while the field has no marker child, as on a fresh layer, so callers check before using
    // it.
    engine::Node* plantMarker(int tag) { return layer->getFieldByTag(tag)->getChildByName("PlantMarker"); }

    FieldLayer* layer = nullptr;
};

TEST_F(FieldLayerTest, SixFieldsInThreeRowsGrowingTowardsThePlayer)
{
    // Visible area 640 × 1136 from (0, 0): centre 320, the first row's top at 896.
    const struct {
        // The two fields of a row mirror each other about x 320: 140 points away in the first row,
        // 154 in the second and 168 in the third.
        int tag;
        float x, y, scale;
    } cases[] = {
        {1, 180.0f, 771.0f, 0.70f}, {2, 460.0f, 771.0f, 0.70f}, {3, 166.0f, 566.0f, 0.85f},
        {4, 474.0f, 566.0f, 0.85f}, {5, 152.0f, 351.0f, 1.00f}, {6, 488.0f, 351.0f, 1.00f},
    };
    for (const auto& c : cases) {
        FieldSprite* field = layer->getFieldByTag(c.tag);
        ASSERT_NE(field, nullptr) << c.tag;
        EXPECT_FLOAT_EQ(field->getPositionX(), c.x) << c.tag;
        EXPECT_FLOAT_EQ(field->getPositionY(), c.y) << c.tag;
        EXPECT_FLOAT_EQ(FieldSprite::getScaleWithTag(c.tag), c.scale) << c.tag;
        EXPECT_FLOAT_EQ(field->getCatIcon()->getScale(), c.scale) << c.tag;
        const engine::Node* coming = layer->getChildByName("cat_coming_in_field_" + std::to_string(c.tag));
        ASSERT_NE(coming, nullptr);
        // Both markers hang below the field's position, the cat's by 50 and the friend's by 10:
        // for field 1 at 771 that is 721 and 761.
        EXPECT_FLOAT_EQ(coming->getPositionY(), c.y - 50.0f);
        EXPECT_FALSE(coming->isVisible());
        const engine::Node* friendComing = layer->getChildByName("friend_coming_in_field_" + std::to_string(c.tag));
        ASSERT_NE(friendComing, nullptr);
        EXPECT_FLOAT_EQ(friendComing->getPositionY(), c.y - 10.0f);
    }
}

TEST_F(FieldLayerTest, HitTestsNarrowTheFieldsAndStopWhileLanding)
{
    FieldSprite* field = layer->getFieldByTag(1); // 260 wide around x 180: 50 … 310
    // The touch area is narrower than the picture on both sides: x 57 misses and 58 hits, 302 hits
    // and 303 misses.
    EXPECT_EQ(layer->getField(engine::Vec2(50.0f + 7.0f, 771.0f)), nullptr);
    EXPECT_EQ(layer->getField(engine::Vec2(50.0f + 8.0f, 771.0f)), field);
    EXPECT_EQ(layer->getField(engine::Vec2(310.0f - 8.0f, 771.0f)), field);
    EXPECT_EQ(layer->getField(engine::Vec2(310.0f - 7.0f, 771.0f)), nullptr);
    EXPECT_EQ(layer->getField(engine::Vec2(488.0f, 351.0f)), layer->getFieldByTag(6));

    growCat(4);
    const CatIcon* icon = layer->getFieldByTag(4)->getCatIcon();
    // The icon's position is in its field's coordinates, while the hit tests take world points,
    // hence the conversion. The offset of 60 is half the 120-point icon.
    const engine::Vec2 onIcon =
        layer->getFieldByTag(4)->convertToWorldSpace(icon->getPosition() + engine::Vec2(60.0f, 60.0f));
    EXPECT_EQ(layer->getFieldFromCatIcon(onIcon), layer->getFieldByTag(4));

    layer->getFieldByTag(4)->setLanding(true);
    for (int tag = 1; tag <= 6; ++tag) {
        FieldSprite* any = layer->getFieldByTag(tag);
        // One landing field blocks the test for all six, even at their own positions, where a
        // field would otherwise be found.
        EXPECT_EQ(layer->getField(any->getPosition()), nullptr) << tag;
    }
    // The icon test does not look at landing.
    EXPECT_EQ(layer->getFieldFromCatIcon(onIcon), layer->getFieldByTag(4));
}

TEST_F(FieldLayerTest, PlantingModeMarksTheEmptyFieldsOnly)
{
    layer->getFieldByTag(2)->plant(kStarter);
    layer->setMode(FieldMode::Planting);
    for (int tag = 1; tag <= 6; ++tag) {
        const bool empty = tag != 2;
        EXPECT_EQ(layer->getFieldByTag(tag)->isPlanting(), empty) << tag;
        engine::Node* marker = plantMarker(tag);
        // A missing marker counts as hidden, because the planted field need not have created one.
        EXPECT_EQ(marker != nullptr && marker->isVisible(), empty) << tag;
    }
    layer->setMode(FieldMode::Normal);
    for (int tag = 1; tag <= 6; ++tag) {
        EXPECT_FALSE(layer->getFieldByTag(tag)->isPlanting());
        EXPECT_TRUE(plantMarker(tag) == nullptr || !plantMarker(tag)->isVisible());
    }
}

TEST_F(FieldLayerTest, AnIdleEmptyLayerBlinksThePlantHintEveryFiveSeconds)
{
    // Entering ran onStep(0) once: that was the first idle step.
    for (int i = 0; i < 3; ++i)
        layer->onStep(1.0f);
    // Four idle steps so far, counting the one from entering; the fifth brings the hint.
    EXPECT_EQ(plantMarker(1), nullptr);
    layer->onStep(1.0f);
    ASSERT_NE(plantMarker(1), nullptr);
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_TRUE(layer->getFieldByTag(tag)->isHintShowing()) << tag;
    // No director step has run since the hint began, so the blink is still at its transparent
    // start.
    EXPECT_EQ(plantMarker(1)->getOpacity(), 0);

    stepSeconds(1.0);
    // One second is the middle of a 2 s blink, where the marker is nearly opaque.
    EXPECT_GT(plantMarker(1)->getOpacity(), 240);
    // Three blinks of 2 s; no counting while the hint shows.
    for (int i = 0; i < 4; ++i) {
        layer->onStep(1.0f);
        stepSeconds(1.0);
    }
    // Together with the 1 s and the 4 s above this makes 5.9 s, just short of the 6 s of three
    // blinks; the next 0.2 s pass the end.
    stepSeconds(0.9);
    EXPECT_TRUE(layer->getFieldByTag(1)->isHintShowing());
    EXPECT_EQ(layer->getHintCounter(), 0);
    stepSeconds(0.2);
    EXPECT_FALSE(layer->getFieldByTag(1)->isHintShowing());
    EXPECT_EQ(plantMarker(1)->getOpacity(), 0);

    // While the seed popup is open (planting) the hint does not come.
    layer->setMode(FieldMode::Planting);
    // Twice the number of idle steps that brought the hint before.
    for (int i = 0; i < 10; ++i)
        layer->onStep(1.0f);
    EXPECT_FALSE(layer->getFieldByTag(1)->isHintShowing());
    EXPECT_EQ(layer->getHintCounter(), 0);
}

TEST_F(FieldLayerTest, TwoWaitingCatsLandInTagOrderAndStartOneCardSequence)
{
    growCat(2);
    growCat(5);
    int callbacks = 0;
    layer->setLandingCallback([&] { ++callbacks; });
    ASSERT_TRUE(layer->isThereAnyCatCanLand());
    layer->updateLandingTagQueue();
    // The higher tag stands first although field 2 grew first, and the landing queue keeps the
    // same order: 5, then 2.
    EXPECT_EQ(layer->getLandingTagQueue(), (std::vector<int>{5, 2}));
    layer->landAllCats();
    ASSERT_EQ(layer->getLandingQueue().size(), 2u);
    EXPECT_EQ(layer->getFrontFromLandingQueue()->fieldTag, 5);
    EXPECT_FALSE(layer->isThereAnyCatCanLand());

    // The callback is due after 0.9 + 2.5 = 3.4 s. It is still missing at 3.35 s and has come once
    // at 3.45 s, a single call for both cats.
    stepSeconds(0.9 + 2.5 - 0.05);
    EXPECT_EQ(callbacks, 0);
    stepSeconds(0.1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(layer->getLandingTagQueue().empty());
    EXPECT_NE(scene->getChildByName(FieldLayer::kFilterName), nullptr);

    // Marking the front entry as shown leaves it in the queue; taking it out is a separate call.
    layer->setFrontCatLanded();
    EXPECT_TRUE(layer->getFrontFromLandingQueue()->catShowed);
    EXPECT_TRUE(layer->removeFrontFromLandingQueue());
    EXPECT_EQ(layer->getFrontFromLandingQueue()->fieldTag, 2);
    // True means an entry was removed, even when it was the last one; only a call on an empty
    // queue returns false.
    EXPECT_TRUE(layer->removeFrontFromLandingQueue());
    EXPECT_FALSE(layer->removeFrontFromLandingQueue());
    EXPECT_FALSE(layer->getFrontFromLandingQueue().has_value());
}

TEST_F(FieldLayerTest, AFriendStaysTwoToFiveHoursOfWallClockTime)
{
    FieldSprite* field = layer->getFieldByTag(3);
    // A friend drawn with the cat at kStartTime, staying 7200 s.
    userData->setFriendId(3, 4);
    // Written under a field that has already entered: the check follows the save and the clock at
    // each call, so no reload is needed.
    userData->setFriendComingTime(3, static_cast<long>(kStartTime));
    userData->setFriendStayingSeconds(3, 7200);
    engine::Clock& clock = engine::Clock::getInstance();
    const struct {
        // Seconds after the friend came. The last second of the stay, 7200, still counts; a clock
        // standing before the arrival does not.
        double at;
        bool there;
    } cases[] = {{0.0, true}, {7200.0, true}, {7201.0, false}, {-1.0, false}};
    for (const auto& c : cases) {
        clock.setFixedTime(kStartTime + c.at);
        EXPECT_EQ(field->isFriendStillThere(), c.there) << c.at;
    }
    userData->setFriendComingTime(3, 0);
    clock.setFixedTime(kStartTime);
    EXPECT_FALSE(field->isFriendStillThere());
}

TEST_F(FieldLayerTest, TheFriendDrawIsStoredWithTheCatAndSurvivesARestart)
{
    // Draw until some cat brings a friend (the starter's catches have friends lists).
    FieldSprite* field = layer->getFieldByTag(1);
    int friendId = 0;
    for (int attempt = 0; attempt < 200 && friendId == 0; ++attempt) {
        // Emptying the icon lets the field be planted again. The saved cat is cleared too, since a
        // cat found in the save would be taken up instead of a new draw.
        field->getCatIcon()->reset();
        userData->setCatIdForField(1, 0);
        growCat(1);
        friendId = field->getFriendId();
        // Checked on every attempt, so a draw without a friend must be stored as well, as 0.
        EXPECT_EQ(userData->getFriendId(1), friendId);
    }
    ASSERT_GT(friendId, 0);
    // The stay is counted from the moment the cat was caught, so both times must be the same.
    EXPECT_EQ(userData->getFriendComingTime(1), userData->getGrowthFinishedTime(1));
    const int stay = userData->getFriendStayingSeconds(1);
    EXPECT_GE(stay, 7200);
    EXPECT_LE(stay, 18000);

    layer->removeFromParent();
    // Exactly at the end of the stay the friend is still there, and one second later it is gone.
    // The clock is moved while no layer is in the scene, so the new fields see the new time on
    // entering.
    engine::Clock::getInstance().setFixedTime(kStartTime + stay);
    layer = addFieldLayer();
    EXPECT_EQ(layer->getFieldByTag(1)->getFriendId(), friendId);
    layer->removeFromParent();
    engine::Clock::getInstance().setFixedTime(kStartTime + stay + 1);
    layer = addFieldLayer();
    EXPECT_EQ(layer->getFieldByTag(1)->getFriendId(), 0);
}

TEST_F(FieldLayerTest, AFriendWhoHasGoneIsLeftOutOfTheLandingEntry)
{
    growCat(6);
    FieldSprite* field = layer->getFieldByTag(6);
    // Overwrites whatever friend the catch drew, so the rest does not depend on chance.
    userData->setFriendId(6, 4);
    userData->setFriendComingTime(6, static_cast<long>(kStartTime));
    userData->setFriendStayingSeconds(6, 7200);
    layer->removeFromParent();
    layer = addFieldLayer(); // the field reads its friend on entering
    // The old pointer belonged to the removed layer, so the field must be fetched again.
    field = layer->getFieldByTag(6);
    ASSERT_EQ(field->getFriendId(), 4);
    EXPECT_EQ(field->getLandingData().friendId, 4);

    // The field entered while the friend was there and nothing reloads it now; the entry has to
    // compare the stay with the clock when it is built.
    engine::Clock::getInstance().setFixedTime(kStartTime + 7201);
    const tama::LandingEntry entry = field->getLandingData();
    EXPECT_EQ(entry.friendId, 0);
    EXPECT_EQ(entry.fieldTag, 6);
    EXPECT_EQ(entry.seedId, kStarter);
    EXPECT_FALSE(entry.catShowed);
}

TEST_F(FieldLayerTest, ALandingFieldRefusesPlanting)
{
    growCat(1);
    FieldSprite* field = layer->getFieldByTag(1);
    field->setLanding(true);
    EXPECT_FALSE(field->plant(kStarter));
    // Reset ends the landing and empties the icon, and after that the same field accepts a seed
    // again.
    field->reset();
    EXPECT_FALSE(field->isLanding());
    EXPECT_EQ(field->getCatIcon()->getSeedId(), 0);
    EXPECT_TRUE(field->plant(kStarter));
}

TEST_F(FieldLayerTest, TheBackgroundSavesTheTagQueueAndTheForegroundClearsIt)
{
    growCat(2);
    layer->updateLandingTagQueue();
    layer->landAllCats();
    // No director step runs before this, so the landing is still under way and its tag is still
    // queued; once the series has played out, the tag queue is empty.
    layer->onEnterBackground();
    EXPECT_EQ(userData->getLandingTagQueue(), (std::vector<int>{2}));
    EXPECT_EQ(userData->getLandingQueue().size(), 1u);
    layer->onEnterForeground();
    EXPECT_TRUE(userData->getLandingTagQueue().empty());
    EXPECT_EQ(userData->getLandingQueue().size(), 1u) << "the card is still to come";
    EXPECT_EQ(layer->getLandingTagQueue(), (std::vector<int>{2})); // in memory they stay
}

TEST_F(FieldLayerTest, TheSavedLandingQueueFollowsTheSeriesWithoutABackgroundSave)
{
    // A process killed at any moment of a series finds in the save what it still had to show.
    growCat(2);
    growCat(5);
    layer->updateLandingTagQueue();
    layer->landAllCats();
    // A copy taken before the series goes on, so later changes to the save do not show in it.
    const tama::LandingQueue saved = userData->getLandingQueue();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved, layer->getLandingQueue());
    EXPECT_FALSE(saved[0].catShowed);

    layer->setFrontCatLanded();
    // Read from the save again: marking the card must be written at once, without waiting for the
    // background.
    EXPECT_TRUE(userData->getLandingQueue()[0].catShowed);
    ASSERT_TRUE(layer->removeFrontFromLandingQueue());
    ASSERT_EQ(userData->getLandingQueue().size(), 1u);
    EXPECT_EQ(userData->getLandingQueue()[0].fieldTag,
              layer->getLandingQueue()[0].fieldTag);
    ASSERT_TRUE(layer->removeFrontFromLandingQueue());
    EXPECT_TRUE(userData->getLandingQueue().empty());
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\blanding_queue", "?"), "");
}

} // namespace

// A seed begins a new catch: a save that still names the field's last cat and friend (as one
// left by a crash in the middle of a landing) does not hand them to the new seed. Planting is
// one save: the seed, its countdown and its planting time together.
TEST_F(FieldLayerTest, PlantingStartsANewCatchWithItsOwnCountdown)
{
    constexpr int kStaleCat = 30;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // Only the save gets these leftovers. The icon in memory is still empty, so the field accepts
    // the seed.
    userData->setCatIdForField(3, kStaleCat);
    userData->setGrowthFinishedTime(3, 1798000000);
    userData->setFriendId(3, 2);
    userData->setAtmosphereForField(3, 0);
    FieldSprite* field = layer->getFieldByTag(3);
    ASSERT_TRUE(field->plant(kStarter));
    // Planting must have closed its transaction by the time it returns, or later writes would
    // still belong to it.
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(userData->getSeedIdForField(3), kStarter);
    EXPECT_EQ(userData->getAtmosphereForField(3), field->getCatIcon()->getFullAtmosphere());
    EXPECT_GT(userData->getAtmosphereForField(3), 0) << "a new seed is never ripe at once";
    EXPECT_EQ(userData->getUpdateTimeForField(3), static_cast<long>(engine::Clock::getInstance().now()));
    // A cat id left here would be taken up when the time runs out, and the new seed would bring
    // the old cat without a draw.
    EXPECT_EQ(userData->getCatIdForField(3), 0);
    EXPECT_EQ(userData->getGrowthFinishedTime(3), 0);
    EXPECT_EQ(userData->getFriendId(3), 0);

    // Runs the new countdown out in one step, to see that this catch is saved under the new seed
    // with its own time.
    field->getCatIcon()->setAtmosphere(1);
    field->onStep(1.0f);
    engine::Node* notice = field->getChildByName("NoticeSprite");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible()) << "the catch is announced";
    EXPECT_EQ(userData->getCatIdForField(3), field->getCatIcon()->getCatId());
    EXPECT_EQ(userData->getGrowthFinishedTime(3), static_cast<long>(engine::Clock::getInstance().now()));
}
