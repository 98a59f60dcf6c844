/*
 * Tests the meals, gauge, animations and kitty of a single house cat placed in the running scene.
 * A meal saves its time and experience as it starts, while its callback waits for the end of the
 * eating animation, so the tests look at the save at once and then step frames. The cool-down is
 * counted in seconds through onStep, which the tests call by hand, and the engine clock is moved
 * on its own. The save has to be filled before the cat is added, as the cat takes its state from
 * there.
 */
#include "house/HouseCatSprite.h"

#include "HouseFixture.h"

#include <engine/core/Clock.h>
#include <engine/util/Random.h>

#include <set>
#include <vector>

namespace {

// Cat 3, the starter cat, needs 90 experience: three meals.
constexpr int kCat = 3;

// Only cat 3 gets sprite frames. The random generator is seeded anew for each test, so that random
// choices such as the length of a meal come out the same on each run.
class HouseCatSpriteTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        addCatFrames({kCat});
        engine::Random::getInstance().seed(3);
    }
    // Cut to whole seconds, so that it can be compared with the saved meal time.
    static long now() { return static_cast<long>(engine::Clock::getInstance().now()); }
};

TEST_F(HouseCatSpriteTest, OpeningTheHouseReadsTheCoolDownFromTheSavedAteTime)
{
    struct Case {
        const char* what;
        long secondsAgo;
        int count;
    };
    // The cool-down lasts 300 s. Fed 200 s ago leaves 300 - 200 = 100, fed 301 s ago leaves 0 and
    // not -1, and a meal 120 s in the future is held at 300 where plain subtraction would give
    // 420.
    const Case cases[] = {
        {"fed 200 s ago", 200, 100},
        {"fed 301 s ago", 301, 0},
        {"clock set back before the meal", -120, 300},
    };
    for (const Case& c : cases) {
        userData->setCatAteTime(kCat, now() - c.secondsAgo);
        HouseCatSprite* cat = addHouseCat(kCat);
        EXPECT_EQ(cat->getCount(), c.count) << c.what;
        // One step of a second takes one off the count, which stops at 0.
        cat->onStep(1.0f);
        EXPECT_EQ(cat->getCount(), c.count > 0 ? c.count - 1 : 0) << c.what;
    }
}

TEST_F(HouseCatSpriteTest, ThreeMealsFiveMinutesApartLevelTheCatUp)
{
    userData->addCatCropNumber(kCat, 1);
    HouseCatSprite* cat = addHouseCat(kCat);
    std::vector<HouseCatSprite*> ate;
    std::vector<int> levelledUp;
    // A meal ends in one of the two callbacks, not both, so the two lists together show how each
    // meal ended.
    cat->setAteCallback([&](HouseCatSprite* sender) { ate.push_back(sender); });
    cat->levelUpCallback = [&](int catId) { levelledUp.push_back(catId); };

    for (int meal = 1; meal <= 3; ++meal) {
        ASSERT_EQ(cat->getCount(), 0) << "hungry before meal " << meal;
        cat->startEating();
        EXPECT_TRUE(cat->isEating());
        // Count, time and experience are already set here, before a frame of the animation has
        // run; the experience goes 30, 60, 90.
        EXPECT_EQ(cat->getCount(), 300);
        EXPECT_EQ(userData->getCatAteTime(kCat), now());
        EXPECT_EQ(userData->getCatExp(kCat), 30 * meal);
        stepUntilDoneEating(cat);
        ASSERT_FALSE(cat->isEating());

        // Both measures of time have to move: the clock puts the saved meal 300 s into the past,
        // and the 300 steps bring the cat's own count down to 0, which the next round insists on.
        engine::Clock::getInstance().setFixedTime(static_cast<double>(now() + 300));
        for (int second = 0; second < 300; ++second)
            cat->onStep(1.0f);
    }
    EXPECT_EQ(userData->getCatExp(kCat), 90);
    EXPECT_EQ(userData->getCatLevel(kCat), 2);
    EXPECT_EQ(cat->getLevel(), 2);
    EXPECT_TRUE(cat->isLevelledUp());
    EXPECT_EQ(ate, (std::vector<HouseCatSprite*>{cat, cat})) << "the first two meals end as plain meals";
    EXPECT_EQ(levelledUp, std::vector<int>{kCat}) << "the third ends with the level-up";

    // A fourth meal of the same visit keeps the level and the experience.
    cat->setLevelledUp(false);
    // The cat is hungry again by now, so this is a real meal; the experience stays at 90 instead
    // of going to 120.
    cat->startEating();
    stepUntilDoneEating(cat);
    EXPECT_EQ(levelledUp.size(), 1u);
    EXPECT_EQ(userData->getCatExp(kCat), 90);
    EXPECT_EQ(userData->getCatLevel(kCat), 2);
}

TEST_F(HouseCatSpriteTest, ALevelTwoCatEatsButKeepsItsExperienceAndFullGauge)
{
    userData->setCatLevel(kCat, 2);
    userData->setCatExp(kCat, 90);
    // Fed 1000 s ago, well past the 300 s, so the cat opens hungry.
    userData->setCatAteTime(kCat, now() - 1000);
    HouseCatSprite* cat = addHouseCat(kCat);
    const float fullWidth = cat->getGaugeBackground()->getContentSize().width;
    EXPECT_FLOAT_EQ(cat->getGaugeFill()->getTextureRect().size.width, fullWidth);

    cat->startEating();
    // The meal counts although it brings no experience: its time is saved and the cool-down starts
    // afresh.
    EXPECT_EQ(userData->getCatAteTime(kCat), now());
    EXPECT_EQ(cat->getCount(), 300);
    stepUntilDoneEating(cat);
    EXPECT_EQ(userData->getCatExp(kCat), 90);
    EXPECT_FLOAT_EQ(cat->getGaugeFill()->getTextureRect().size.width, fullWidth);
}

TEST_F(HouseCatSpriteTest, TheGaugeClimbsToTheNewExperienceThenFadesAway)
{
    userData->setCatExp(kCat, 30);
    HouseCatSprite* cat = addHouseCat(kCat);
    engine::Sprite* background = cat->getGaugeBackground();
    engine::Sprite* fill = cat->getGaugeFill();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), cat->getParent()) << "the gauge stays with the slot";
    EXPECT_FALSE(fill->isVisible());
    const float width = background->getContentSize().width;
    // The fill is cut from its picture in proportion to the experience: 30 of 90 shows a third of
    // the width, and the meal below brings it to two thirds.
    EXPECT_FLOAT_EQ(fill->getTextureRect().size.width, width * 30.0f / 90.0f);

    cat->startEating();
    EXPECT_TRUE(fill->isVisible());
    stepSeconds(0.25);
    EXPECT_LT(cat->getShownExp(), 60) << "climbing a step every 0.1 s";
    // By now 3.75 s have gone by, enough for the 30 points from 30 to 60 even at one point per 0.1
    // s.
    stepSeconds(3.5);
    EXPECT_EQ(cat->getShownExp(), 60);
    EXPECT_FLOAT_EQ(fill->getTextureRect().size.width, width * 60.0f / 90.0f);
    stepUntilDoneEating(cat);
    stepSeconds(2.3);
    EXPECT_FALSE(fill->isVisible());
    EXPECT_FALSE(background->isVisible());
}

TEST_F(HouseCatSpriteTest, TheGaugeOfAnEatingCatNeverCrossesIt)
{
    // Wherever the cat has wandered and however it leans when the meal starts, the gauge shows
    // clear of it: over its head, or under its feet where the water ends just above it.
    struct Case {
        const char* what;
        float slotY; // the scene is the tank here: 1136 points of water above the slot's foot
        engine::Vec2 wandered;
        float rotation;
        bool above;
    };
    // On a slot at 500 there are 636 points of water above the foot, room enough for a gauge over
    // the head. On the last slot, at 956, only 180 are left, so the gauge has to go under the cat.
    const Case cases[] = {
        {"standing on its slot", 500.0f, {0.0f, 0.0f}, 0.0f, true},
        {"wandered up and left, leaning", 500.0f, {-45.0f, 48.0f}, -20.0f, true},
        {"wandered down and right, leaning the other way", 500.0f, {40.0f, -50.0f}, 20.0f, true},
        {"at the top of the tank", 1136.0f - 180.0f, {0.0f, 45.0f}, 15.0f, false},
    };
    for (const Case& c : cases) {
        HouseCatSprite* cat = addHouseCat(kCat);
        cat->getParent()->setPositionY(c.slotY);
        director.step(1.0f / 60.0f);
        // Stopped first, so that no running action moves the cat away from the place and angle set
        // next.
        cat->stopAllActions();
        cat->setPosition(c.wandered);
        cat->setRotation(c.rotation);
        cat->startEating();
        stepSeconds(0.3);
        // Cat and gauge hang on the same slot, so their bounding boxes share one coordinate system
        // and can be compared directly.
        const engine::Rect body = cat->getBoundingBox();
        for (const engine::Sprite* gauge : {cat->getGaugeBackground(), cat->getGaugeFill()}) {
            ASSERT_TRUE(gauge->isVisible()) << c.what;
            const engine::Rect box = gauge->getBoundingBox();
            EXPECT_FALSE(box.intersectsRect(body)) << c.what;
            // The background's width is used for the fill as well: the fill is narrower, but both
            // begin at the same left edge.
            EXPECT_NEAR(box.getMinX(), body.getMidX() - cat->getGaugeBackground()->getContentSize().width / 2.0f, 0.01f)
                << c.what << ": centred on the cat";
            EXPECT_EQ(box.getMinY() >= body.getMaxY(), c.above) << c.what;
            // Heights count from the slot, so the water ends at 1136 less the slot's own height:
            // 180 in the last case.
            EXPECT_LE(box.getMaxY(), 1136.0f - c.slotY) << c.what << ": under the water's top";
        }
        cat->getParent()->removeFromParent();
    }
}

TEST_F(HouseCatSpriteTest, TheEatingAnimationPlaysSixToTenTimes)
{
    // Four eating frames of 0.1 s: 2.4 s to 4 s of eating.
    std::set<int> repetitions;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        engine::Random::getInstance().seed(seed);
        HouseCatSprite* cat = addHouseCat(kCat);
        cat->showEatingAnimation();
        const double seconds = stepUntilDoneEating(cat);
        // One pass of the four frames takes 0.4 s, and the added 0.5 rounds to the nearest whole:
        // 2.43 s gives 6.575 and so 6 passes.
        const int times = static_cast<int>(seconds / 0.4 + 0.5);
        EXPECT_GE(times, 6);
        EXPECT_LE(times, 10);
        repetitions.insert(times);
        cat->getParent()->removeFromParent();
    }
    // At least three different counts among the twelve seeds show that the number is drawn and not
    // fixed.
    EXPECT_GT(repetitions.size(), 2u);
}

TEST_F(HouseCatSpriteTest, ACatWithoutARecordCanBeGivenFoodButNeverEats)
{
    HouseCatSprite* cat = addHouseCat(999);
    // Without a record the call changes nothing: no meal time is saved and no cool-down begins.
    cat->startEating();
    EXPECT_FALSE(cat->isEating());
    EXPECT_EQ(userData->getCatAteTime(999), 0);
    EXPECT_EQ(cat->getCount(), 0);
}

TEST_F(HouseCatSpriteTest, AFullCatBurpsAndBreathesOutThenBothGo)
{
    HouseCatSprite* cat = addHouseCat(kCat);
    const std::size_t before = cat->getChildrenCount();
    cat->showFullAnimation();
    EXPECT_EQ(cat->getChildrenCount(), before + 2);
    // The two moments are picked around the two lifetimes: 1.5 s lies between 1.2 s and 1.8 s, and
    // 2 s lies after both.
    stepSeconds(1.5);
    EXPECT_EQ(cat->getChildrenCount(), before + 1) << "the burp is gone after 1.2 s";
    stepSeconds(0.5);
    EXPECT_EQ(cat->getChildrenCount(), before) << "the breath after 1.8 s";
}

TEST_F(HouseCatSpriteTest, TheKittyIsShownOnceAndTrailsItsMother)
{
    HouseCatSprite* cat = addHouseCat(kCat);
    cat->showKitty();
    engine::Sprite* kitty = cat->getKitty();
    ASSERT_NE(kitty, nullptr);
    // A second call keeps the first kitty instead of adding another beside it.
    cat->showKitty();
    EXPECT_EQ(cat->getKitty(), kitty);
    EXPECT_EQ(kitty->getParent(), cat->getParent());
    EXPECT_LT(std::abs(kitty->getPositionX() - cat->getPositionX()), 25.0f);

    cat->setPosition(60.0f, 40.0f);
    const engine::Vec2 start = kitty->getPosition();
    // 0.4 s are 24 frames, still within the rest, so the kitty must not have moved although its
    // mother has.
    stepSeconds(0.4);
    EXPECT_EQ(kitty->getPosition(), start) << "resting for 30 frames";
    stepSeconds(1.0);
    EXPECT_GT(kitty->getPositionX(), start.x);
    EXPECT_GT(kitty->getPositionY(), start.y);
    // 84 frames: 29 of rest, then 55 steps of 0.1 point.
    EXPECT_NEAR(kitty->getPositionY() - start.y, 0.1f * 55.0f, 0.15f) << "0.1 point a frame";
}

} // namespace
