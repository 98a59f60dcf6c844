/*
 * Feeds a friend on a field and steps the eating layer frame by frame, recording how often it
 * draws for a partner, how often it closes and when. One test lets the show run out, the other
 * skips it halfway, and both expect a single draw and a single close.
 */
#include "LandingFixture.h"

#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/FriendEatingLayer.h"

namespace {

class FriendEatingLayerTest : public LandingFixture {
protected:
    struct Outcome {
        int draws = 0;
        int closes = 0;
        bool became = false;
        double closedAt = -1.0;
    };

    // Feeds friend 1 on field 1 and steps until the layer has gone, skipping at `skipAt`
    // seconds (negative: never) and tapping skip twice.
    Outcome feed(double skipAt)
    {
        FieldLayer* layer = addFieldLayer();
        FieldSprite* field = layer->getFieldByTag(1);
        userData->setFriendId(1, 1);
        field->onFoodGot(3);
        Outcome outcome;
        FriendEatingLayer* eating = FriendEatingLayer::create();
        eating->setBecomePartnerCallback([&outcome](int, bool became) {
            ++outcome.draws;
            outcome.became = became;
        });
        double now = 0.0;
        // Both callbacks write to locals of this function, so they must run before it returns. The
        // 5 s loop outlasts the longest show of 3.2 s and would also count a late second draw or
        // close.
        eating->closeCallback = [&outcome, &now](int, bool) {
            ++outcome.closes;
            outcome.closedAt = now;
        };
        scene->addChild(eating, 6);
        eating->showFriend(field, landingEntry(1, 3, 1, 1), 3);
        for (; now < 5.0; now += 1.0 / 60.0) {
            // The window is one frame wide, so both taps come together, with no step between them.
            if (skipAt >= 0.0 && now >= skipAt && now < skipAt + 1.0 / 60.0) {
                eating->onSkipClick(eating);
                eating->onSkipClick(eating);
            }
            director.step(1.0f / 60.0f);
        }
        EXPECT_EQ(userData->getFriendId(1), 0) << "the friend has eaten and left its field";
        return outcome;
    }
};

} // namespace

TEST_F(FriendEatingLayerTest, WaitingDrawsOnceAtTheEndOfTheShowAndClosesAfterTheResult)
{
    const Outcome outcome = feed(-1.0);
    EXPECT_EQ(outcome.draws, 1);
    EXPECT_EQ(outcome.closes, 1);
    // 6 loops of the two-frame eating animation and its 0.2 s fade, 1.5 s of result, 0.3 s fade.
    EXPECT_NEAR(outcome.closedAt, 1.2 + 0.2 + 1.5 + 0.3, 0.05);
    EXPECT_EQ(scene->getChildByName("SkipButton"), nullptr);
}

TEST_F(FriendEatingLayerTest, SkippingDrawsOnceAtOnceAndAFailedDrawClosesSooner)
{
    const Outcome outcome = feed(0.5);
    EXPECT_EQ(outcome.draws, 1) << "a double tap on skip and the end of the show do not draw again";
    EXPECT_EQ(outcome.closes, 1);
    // The draw may go either way, so the expected time follows its result: 0.5 + 1.5 + 0.3 = 2.3 s
    // on success, 0.5 + 0.5 + 0.3 = 1.3 s on failure.
    const double result = outcome.became ? 1.5 : 0.5;
    EXPECT_NEAR(outcome.closedAt, 0.5 + result + 0.3, 0.05) << (outcome.became ? "success" : "failure");
    EXPECT_EQ(userData->getFriendNumber(1), outcome.became ? 1 : 0);
    EXPECT_EQ(userData->isFavoriteFoodKnew(1, 3), outcome.became);
}
