#include "FieldFixture.h"

#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"

#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>

#include <map>
#include <string>

namespace {

constexpr int kStarter = 3; // atmosphere 120 s in the shipped table

class CatIconTest : public FieldFixture {
protected:
    // Field 1 of a fresh layer (the layer enters, so the field loads its save).
    FieldSprite* enterField(int tag = 1)
    {
        layer = addFieldLayer();
        return layer->getFieldByTag(tag);
    }
    // As the app would: save, take the scene away, come back later.
    void leaveLayer()
    {
        layer->removeFromParent();
        layer = nullptr;
    }
    void moveClock(double seconds)
    {
        engine::Clock& clock = engine::Clock::getInstance();
        clock.setFixedTime(clock.nowPrecise() + seconds);
    }

    FieldLayer* layer = nullptr;
};

// Every value of the save store, by key.
std::map<std::string, engine::Variant> storeContent()
{
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    std::map<std::string, engine::Variant> content;
    for (const std::string& key : store.getAllKeys())
        content[key] = store.getValueForKey(key);
    return content;
}

TEST_F(CatIconTest, PlantingStartsTheCountdownAndSavesTheSeed)
{
    FieldSprite* field = enterField(2);
    ASSERT_TRUE(field->plant(kStarter));
    CatIcon* icon = field->getCatIcon();
    EXPECT_EQ(icon->getLocationId(), 2);
    EXPECT_EQ(icon->getFullAtmosphere(), 120);
    EXPECT_EQ(icon->getAtmosphere(), 120);
    EXPECT_EQ(icon->getFaceName(), "icon03_1.png");
    EXPECT_EQ(userData->getSeedIdForField(2), kStarter);
    EXPECT_EQ(userData->getAtmosphereForField(2), 120);
    EXPECT_EQ(userData->getUpdateTimeForField(2), static_cast<long>(kStartTime));
    // Field 2 is in the right column: its friend stands 100-120 points to the right.
    EXPECT_GE(icon->getFriendMargin(), 100.0f);
    EXPECT_LE(icon->getFriendMargin(), 120.0f);
    EXPECT_LE(layer->getFieldByTag(1)->getCatIcon()->getFriendMargin(), -100.0f);

    for (int i = 0; i < 60; ++i)
        layer->onStep(1.0f);
    EXPECT_EQ(icon->getAtmosphere(), 60);
    // Half the time gone: the 120-point water has risen half way inside the icon's mask.
    engine::Node* clipper = icon->getChildByName("WaterNode")->getChildByName("ClipperNode");
    ASSERT_NE(clipper, nullptr);
    EXPECT_FLOAT_EQ(clipper->getChildByName("WaterSprite")->getPositionY(), -60.0f);
}

TEST_F(CatIconTest, FacesFollowTheShareOfTimeLeft)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    CatIcon* icon = field->getCatIcon();
    // 120 s: 67 % and more is stage 1, 34 % to 66 % stage 2, 33 % and less stage 3.
    const struct {
        int left;
        const char* face;
    } cases[] = {{81, "icon03_1.png"}, {80, "icon03_2.png"}, {41, "icon03_2.png"}, {40, "icon03_3.png"}, {1, "icon03_3.png"}};
    for (const auto& c : cases) {
        icon->setAtmosphere(c.left + 1);
        icon->onStep(1.0f);
        EXPECT_EQ(icon->getFaceName(), c.face) << c.left << " s left";
    }
}

TEST_F(CatIconTest, TheCountdownRunsOnAcrossARestart)
{
    // Saved with A = 100 at U, loaded at R: max(A - (R - U), 0); at 0 the cat is drawn then.
    const struct {
        double away;
        int shown;
    } cases[] = {{30.0, 70}, {99.0, 1}, {100.0, 0}, {3600.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        userData->resetFieldData(1);
        director.step(0.0f);
        engine::Clock::getInstance().setFixedTime(kStartTime);
        FieldSprite* field = enterField();
        field->plant(kStarter);
        for (int i = 0; i < 20; ++i)
            layer->onStep(1.0f);
        leaveLayer(); // saves atmosphere 100 at kStartTime
        EXPECT_EQ(userData->getAtmosphereForField(1), 100);

        moveClock(c.away);
        field = enterField();
        CatIcon* icon = field->getCatIcon();
        EXPECT_EQ(icon->getSeedId(), kStarter);
        EXPECT_EQ(icon->getAtmosphere(), c.shown);
        EXPECT_EQ(icon->getFullAtmosphere(), 120);
        if (c.shown == 0) {
            EXPECT_GE(icon->getCatId(), 1);
            EXPECT_EQ(userData->getCatIdForField(1), icon->getCatId());
            EXPECT_EQ(userData->getGrowthFinishedTime(1), engine::Clock::getInstance().now());
            EXPECT_TRUE(layer->isThereAnyCatCanLand());
        } else {
            EXPECT_EQ(icon->getCatId(), 0);
        }
        leaveLayer();
    }
}

TEST_F(CatIconTest, ACatOnceDrawnIsNeverDrawnAgain)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    for (int i = 0; i < 120; ++i)
        layer->onStep(1.0f);
    CatIcon* icon = field->getCatIcon();
    const int caught = icon->getCatId();
    ASSERT_GE(caught, 1);
    const long drawnAt = userData->getGrowthFinishedTime(1);

    leaveLayer();
    userData->setCatIdForField(1, 7); // what the save says wins over a new draw
    moveClock(600.0);
    field = enterField();
    EXPECT_EQ(field->getCatIcon()->getCatId(), 7);
    EXPECT_EQ(userData->getGrowthFinishedTime(1), drawnAt);
}

TEST_F(CatIconTest, AClockSetBackEmptiesTheField)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    leaveLayer();

    moveClock(-10.0);
    field = enterField();
    EXPECT_EQ(field->getCatIcon()->getSeedId(), 0);
    EXPECT_FALSE(field->getCatIcon()->isVisible());
    director.step(1.0f / 60.0f); // the save is cleared at the next step
    EXPECT_EQ(userData->getSeedIdForField(1), 0);
    EXPECT_EQ(userData->getCatIdForField(1), 0);
}

TEST_F(CatIconTest, SavesCloserThanThreeUnitsAreSkipped)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    layer->onStep(1.0f);
    layer->onStep(1.0f);
    moveClock(2.0);
    leaveLayer(); // 118 against the stored 120: nothing written
    EXPECT_EQ(userData->getAtmosphereForField(1), 120);
    EXPECT_EQ(userData->getUpdateTimeForField(1), static_cast<long>(kStartTime));

    field = enterField();
    EXPECT_EQ(field->getCatIcon()->getAtmosphere(), 118); // the old pair still tells the truth
    for (int i = 0; i < 3; ++i)
        layer->onStep(1.0f);
    moveClock(3.0);
    leaveLayer();
    EXPECT_EQ(userData->getAtmosphereForField(1), 115);
    EXPECT_EQ(userData->getUpdateTimeForField(1), static_cast<long>(kStartTime) + 5);
}

TEST_F(CatIconTest, ACrashRightAfterPlantingLosesNoTime)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    // What a killed process leaves behind: the planting itself stored the whole pair (leaving
    // at once writes nothing more, the atmosphere has not moved).
    EXPECT_EQ(userData->getAtmosphereForField(1), 120);
    EXPECT_EQ(userData->getUpdateTimeForField(1), static_cast<long>(kStartTime));
    leaveLayer();
    moveClock(60.0);
    field = enterField();
    EXPECT_EQ(field->getCatIcon()->getAtmosphere(), 60);
    EXPECT_EQ(field->getCatIcon()->getCatId(), 0);
}

TEST_F(CatIconTest, LoadingReadsTheSaveAndResumingWritesIt)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    leaveLayer();
    moveClock(600.0); // long enough for the 120 s seed

    // A bare icon of field 1, outside any field.
    engine::RefPtr<CatIcon> icon = CatIcon::load();
    icon->setLocationId(1);
    const auto before = storeContent();
    icon->loadData();
    EXPECT_EQ(icon->getSeedId(), kStarter);
    EXPECT_EQ(icon->getAtmosphere(), 0);
    EXPECT_EQ(icon->getCatId(), 0); // not yet drawn
    EXPECT_EQ(storeContent(), before);

    icon->resumeCountdown();
    const long now = static_cast<long>(engine::Clock::getInstance().now());
    EXPECT_EQ(userData->getUpdateTimeForField(1), now);
    EXPECT_EQ(userData->getAtmosphereForField(1), 0);
    EXPECT_GE(icon->getCatId(), 1);
    EXPECT_EQ(userData->getCatIdForField(1), icon->getCatId());
    EXPECT_EQ(userData->getGrowthFinishedTime(1), now);

    // A second resume without a load in between stores nothing more.
    const auto resumed = storeContent();
    moveClock(5.0);
    icon->resumeCountdown();
    EXPECT_EQ(storeContent(), resumed);
}

TEST_F(CatIconTest, LoadingAfterTheClockWentBackClearsTheFieldOnlyWhenResumed)
{
    FieldSprite* field = enterField();
    field->plant(kStarter);
    leaveLayer();
    moveClock(-10.0);

    engine::RefPtr<CatIcon> icon = CatIcon::load();
    icon->setLocationId(1);
    icon->loadData();
    EXPECT_EQ(icon->getSeedId(), 0);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(userData->getSeedIdForField(1), kStarter);

    icon->resumeCountdown();
    EXPECT_EQ(userData->getSeedIdForField(1), 0);
    EXPECT_EQ(userData->getUpdateTimeForField(1), static_cast<long>(engine::Clock::getInstance().now()));
}

} // namespace
