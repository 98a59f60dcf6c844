#include "SceneFixture.h"

#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/CatIcon.h"
#include "field/MainScene.h"
#include "field/SeedPopLayer.h"

#include <engine/core/Clock.h>
#include <engine/events/EventDispatcher.h>
#include <engine/events/EventTouch.h>
#include <engine/scene/Director.h>

#include <ostream>
#include <string>

namespace {

constexpr int kStarter = 3;

// Where a finger lands on the rod and the pull arrow as they are drawn: the still rod leans from
// its tip down to the right edge of the screen, the arrow hangs left of the tip and bobs down by
// 22 points. Offsets from "RodSprite" and from "NoticeNode", so they follow the layout.
const engine::Vec2 kRodTip(-107.0f, 40.0f);
const engine::Vec2 kAboveTheTip(-107.0f, 56.0f);
const engine::Vec2 kRodMiddle(-20.0f, -14.0f);
const engine::Vec2 kRodLowerEnd(49.0f, -86.0f);
const engine::Vec2 kArrowMiddle(0.0f, 0.0f);
const engine::Vec2 kArrowPointBobbed(0.0f, -62.0f);

class RodPullTest : public SceneFixture {
protected:
    FieldSprite* field(int tag) { return mainScene->getFieldLayer()->getFieldByTag(tag); }
    engine::Vec2 fieldPoint(int tag)
    {
        FieldSprite* f = field(tag);
        return f->getParent()->convertToWorldSpace(f->getPosition());
    }
    engine::Node* layoutNode(const char* name) { return mainScene->getMainLayout()->findChildRecursive(name); }
    engine::Vec2 worldPosition(const char* name)
    {
        engine::Node* node = layoutNode(name);
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // A fresh main scene with the starter cat waiting in field 1.
    void enterWithACatWaiting()
    {
        enterMainScene();
        ASSERT_TRUE(field(1)->plant(kStarter));
        field(1)->getCatIcon()->setAtmosphere(1);
        mainScene->onStep(1.0f);
        ASSERT_GE(field(1)->getCatIcon()->getCatId(), 1);
        ASSERT_TRUE(layoutNode("NoticeNode")->isVisible());
    }
    // A finger put down at `start` and moved by `offset` in `moves` equal steps spread over
    // `seconds` (the gesture clock moves with them), then lifted.
    void swipe(const engine::Vec2& start, const engine::Vec2& offset, double seconds, int moves)
    {
        engine::EventDispatcher& touches = director.getEventDispatcher();
        const double interval = seconds / moves;
        touches.dispatchTouch(engine::EventTouch::EventCode::Began, 0, start);
        director.step(0.0f);
        for (int i = 1; i <= moves; ++i) {
            engine::Clock::getInstance().advance(interval);
            director.step(static_cast<float>(interval));
            const float f = static_cast<float>(i) / static_cast<float>(moves);
            touches.dispatchTouch(engine::EventTouch::EventCode::Moved, 0, start + offset * f);
        }
        director.step(1.0f / 60.0f);
        touches.dispatchTouch(engine::EventTouch::EventCode::Ended, 0, start + offset);
        director.step(1.0f / 60.0f);
    }
    bool pulled() { return mainScene->getMode() == FieldMode::Landing && userData->getSeedIdForField(1) == 0; }
};

enum class From { Rod, Arrow, Field2 };

struct PullCase {
    const char* name;
    From from;
    engine::Vec2 at;
    float down; // points; negative is up
    float aside;
    double seconds;
    int moves;
    bool lands;
};

const PullCase kPullCases[] = {
    {"FromTheTip", From::Rod, kRodTip, 200, 0, 0.25, 15, true},
    {"FromJustAboveTheTip", From::Rod, kAboveTheTip, 200, 0, 0.25, 15, true},
    {"FromTheMiddleJustPastTheThreshold", From::Rod, kRodMiddle, 151, 0, 0.25, 15, true},
    {"FromTheMiddleLongAndFast", From::Rod, kRodMiddle, 300, 0, 0.05, 3, true},
    {"FromTheLowerEndLong", From::Rod, kRodLowerEnd, 300, 0, 0.25, 15, true},
    {"FromTheLowerEndInOneJumpOfAFlick", From::Rod, kRodLowerEnd, 250, 0, 1.0 / 60.0, 1, true},
    {"FromTheMiddleOfTheArrowSlowly", From::Arrow, kArrowMiddle, 220, 0, 0.9, 54, true},
    {"FromTheArrowsPointDriftingLeft", From::Arrow, kArrowPointBobbed, 300, -120, 0.3, 18, true},
    {"FromTheTipDriftingRightOffTheScreen", From::Rod, kRodTip, 260, 200, 0.3, 18, true},
    {"NotFor150PointsWhichIsNotPastTheThreshold", From::Rod, kRodMiddle, 150, 0, 0.25, 15, false},
    {"NotForAShortSwipe", From::Rod, kRodMiddle, 120, 0, 0.25, 15, false},
    {"NotWhenHeldSoLongItBecameALongTap", From::Rod, kRodMiddle, 220, 0, 1.6, 96, false},
    {"NotUpward", From::Rod, kRodMiddle, -200, 0, 0.25, 15, false},
    {"NotWhenStartedOnTheFieldBelowTheRod", From::Field2, {}, 200, 0, 0.25, 15, false},
};

void PrintTo(const PullCase& c, std::ostream* out)
{
    *out << c.name;
}

class RodPullSwipeTest : public RodPullTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(RodPullSwipeTest, ADownwardSwipeFromAnywhereOnTheRodOrItsArrowPulls)
{
    const PullCase& c = GetParam();
    enterWithACatWaiting();
    const engine::Vec2 start = c.from == From::Rod     ? worldPosition("RodSprite") + c.at
                               : c.from == From::Arrow ? worldPosition("NoticeNode") + c.at
                                                       : fieldPoint(2);
    swipe(start, engine::Vec2(c.aside, -c.down), c.seconds, c.moves);
    EXPECT_EQ(pulled(), c.lands) << "from " << start.x << "," << start.y;
}

INSTANTIATE_TEST_SUITE_P(Swipes, RodPullSwipeTest, ::testing::ValuesIn(kPullCases),
                         [](const ::testing::TestParamInfo<PullCase>& info) { return std::string(info.param.name); });

TEST_F(RodPullTest, TheRodsTouchAreaCoversNoFieldAndADragOverTheFieldsStillPlants)
{
    enterMainScene();
    // Every point of the rod's area is no field's: a tap there is the rod's.
    engine::Node* panel = layoutNode("RodPanel");
    const engine::Size size = panel->getContentSize();
    for (float x = 0.0f; x <= size.width; x += 5.0f)
        for (float y = 0.0f; y <= size.height; y += 5.0f)
            ASSERT_EQ(mainScene->getFieldLayer()->getField(panel->convertToWorldSpace(engine::Vec2(x, y))), nullptr)
                << x << "," << y << " of the rod's area";

    // Planting by a downward drag from field 2 to field 4 plants and keeps the seed popup open,
    // though the drag runs where a pull may.
    tap(fieldPoint(6));
    auto* popup = dynamic_cast<SeedPopLayer*>(mainScene->getChildByName("SeedPopayer"));
    ASSERT_NE(popup, nullptr);
    tap(centreOf(popup->findChildRecursive("Node1")));
    const int seed = mainScene->getSelectedSeedId();
    ASSERT_GT(seed, 0);
    swipe(fieldPoint(2), fieldPoint(4) - fieldPoint(2), 0.25, 15);
    EXPECT_EQ(field(2)->getCatIcon()->getSeedId(), seed);
    EXPECT_NE(mainScene->getChildByName("SeedPopayer"), nullptr);

    // After that swipe, a tap on the rod is still a tap: it closes the seed popup.
    tap(worldPosition("RodSprite") + kRodMiddle);
    stepSeconds(0.5);
    EXPECT_EQ(mainScene->getChildByName("SeedPopayer"), nullptr);
}

} // namespace
