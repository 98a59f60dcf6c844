#include "LandingFixture.h"

#include "data/UserData.h"
#include "landing/FriendLandingPopup.h"

#include <engine/ui/Text.h>

namespace {

class FriendLandingPopupTest : public LandingFixture {
protected:
    FriendLandingPopup* addCard()
    {
        FriendLandingPopup* card = FriendLandingPopup::createFromLayout();
        EXPECT_NE(card, nullptr);
        if (card)
            scene->addChild(card, 6);
        return card;
    }

    // What the main scene does for a visiting friend: fill, show, play to the last frame.
    void showFriend(FriendLandingPopup* card, int friendId)
    {
        card->setFieldTag(3);
        card->setCatId(3);
        card->setFriendId(friendId);
        card->setVisible(true);
        card->playAppearance(FriendLandingPopup::kLayoutName);
        for (int i = 0; i < 600 && !card->getActive(); ++i)
            stepSeconds(0.1);
        ASSERT_TRUE(card->getActive());
    }

    static engine::Node* gauge(FriendLandingPopup* card)
    {
        engine::Node* pop = card->getChildByName("PopSprite");
        return pop ? pop->getChildByName("Gauge") : nullptr;
    }

    // Shown and drawn: visible up to the card and not faded out.
    static bool gaugeSeen(FriendLandingPopup* card)
    {
        engine::Node* node = gauge(card);
        return node && node->isVisible() && node->getDisplayedOpacity() > 0;
    }
};

} // namespace

// The gauge of a friend's theme belongs to a partnership: the first card of a visit, with no
// partnership yet, shows none, whether or not the friend has a theme.
TEST_F(FriendLandingPopupTest, TheGaugeShowsOnlyAfterAPartnershipThatStillCounts)
{
    constexpr int kFriendWithTheme = 1; // its theme needs 3 partnerships
    for (int friendId : {kFriendWithTheme, 2}) {
        SCOPED_TRACE(friendId);
        FriendLandingPopup* card = addCard();
        ASSERT_NE(card, nullptr);
        ASSERT_NE(gauge(card), nullptr);
        showFriend(card, friendId);
        EXPECT_FALSE(gaugeSeen(card)) << "a card of a new visit fades in no gauge";
        card->removeFromParent();
    }

    FriendLandingPopup* card = addCard();
    showFriend(card, kFriendWithTheme);
    userData->addFriend(kFriendWithTheme);
    card->checkAchievement();
    EXPECT_TRUE(gaugeSeen(card));
    auto* number = dynamic_cast<engine::ui::Text*>(gauge(card)->getChildByName("NumberText"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "1 / 3");
    card->close();
    stepSeconds(1.0);
    EXPECT_FALSE(gaugeSeen(card));

    // The next visit of the same card starts without it again.
    showFriend(card, kFriendWithTheme);
    EXPECT_FALSE(gaugeSeen(card));
}
