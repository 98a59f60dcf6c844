/*
 * Opens the review request layer in a test scene, taps its buttons and checks what is drawn, paid,
 * played and opened. The gold is credited at the tap, while the owner's callback, the page and the
 * layer's removal follow 0.1 s later, so the tests look at both moments. State is observed through
 * the user data, the recorded host calls, the played effects and the amounts the callback
 * collects.
 */
#include "MenuFixture.h"

#include "data/Localization.h"
#include "protocol/Settings.h"
#include "menu/ReviewLayer.h"

#include <engine/text/Label.h>
#include <engine/ui/Button.h>

#include <string>

namespace {

class ReviewLayerTest : public MenuFixture {
protected:
    // Returns null after a recorded failure, because ASSERT cannot be used in a function that
    // returns a value; callers assert the result themselves. The effects are drained last, so
    // later checks don't see sounds from opening.
    ReviewLayer* open()
    {
        auto* review = addLayout<ReviewLayer>("menu/ReviewLayer.csb");
        EXPECT_NE(review, nullptr);
        if (review)
            review->setCallback([this](int gold) { paid.push_back(gold); });
        takeEffects();
        return review;
    }
    std::vector<int> paid;
};

TEST_F(ReviewLayerTest, ShowsTheRequestAsABlackLabelAndTheGoReviewButton)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE("language " + std::to_string(language));
        // The language is set before the layer opens, and each pass opens a new one.
        userData->setLanguageCode(language);
        ReviewLayer* review = open();
        ASSERT_NE(review, nullptr);
        auto* label = dynamic_cast<engine::Label*>(review->findChildRecursive("MessageText"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), Localization::getText(ReviewLayer::kMessageTextId));
        EXPECT_FLOAT_EQ(label->getLineHeight(), ReviewLayer::kLineHeight);
        EXPECT_EQ(label->getTextColor(), engine::Color4B(0, 0, 0, 255));
        auto* button = dynamic_cast<engine::ui::Button*>(review->findChildRecursive("ReviewButton"));
        ASSERT_NE(button, nullptr);
        for (const std::string* image : {&button->getNormalTextureName(), &button->getPressedTextureName(),
                                         &button->getDisabledTextureName()})
            EXPECT_EQ(*image, ReviewLayer::kButtonImage);
        review->removeFromParent();
    }
}

TEST_F(ReviewLayerTest, TwoQuickTapsPayOneHundredGoldOnceAndOpenTheReviewPageOnce)
{
    const int gold = userData->getGold();
    ReviewLayer* review = open();
    ASSERT_NE(review, nullptr);
    // Holds a reference so getParent() can still be asked after the layer has left the scene.
    engine::RefPtr<ReviewLayer> kept(review);
    const engine::Vec2 button = centreOf(review->findChildRecursive("ReviewButton"));
    tap(button);
    tap(button);
    // Closing during the 0.1 s wait must change nothing: no return sound joins the single decision
    // sound.
    review->close(nullptr);
    EXPECT_EQ(userData->getGold(), gold + ReviewLayer::kRewardGold);
    EXPECT_TRUE(userData->hasReviewDone());
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"decision.mp3"});
    // 0.1 s after the first tap: the owner hears, the page opens, the layer goes.
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(host->getCallCount("openUrl"), 0u);
    stepSeconds(0.1);
    EXPECT_EQ(paid, std::vector<int>{ReviewLayer::kRewardGold});
    const auto calls = host->getCallsTo("openUrl");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), tama::Settings::getInstance().getReviewPageUrl());
    EXPECT_EQ(review->getParent(), nullptr);
    stepSeconds(0.5);
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(userData->getGold(), gold + ReviewLayer::kRewardGold);
}

TEST_F(ReviewLayerTest, ATakenRewardIsNotPaidAgainAndCloseOnlyCloses)
{
    userData->setReviewDone();
    const int gold = userData->getGold();
    ReviewLayer* review = open();
    ASSERT_NE(review, nullptr);
    engine::RefPtr<ReviewLayer> kept(review);
    // With the reward already taken, the tap is silent and leaves the layer open.
    tap(centreOf(review->findChildRecursive("ReviewButton")));
    stepSeconds(0.2);
    EXPECT_EQ(userData->getGold(), gold);
    EXPECT_TRUE(takeEffects().empty());
    EXPECT_EQ(review->getParent(), scene);

    tap(centreOf(review->findChildRecursive("CloseButton")));
    EXPECT_EQ(review->getParent(), nullptr);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"return.mp3"});
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(host->getCallCount("openUrl"), 0u);
}

} // namespace
