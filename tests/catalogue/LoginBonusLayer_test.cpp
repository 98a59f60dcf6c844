// The login bonus popup on its real layout: what is credited and when, once per server date,
// the cycle of cards, and when the popup may close.
#include "CatalogueFixture.h"

#include "daily/LoginBonus.h"
#include "daily/LoginBonusLayer.h"

#include <engine/scene/Scene.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Puts the popup on an empty scene and records each type it reports through its callback, so
// credit, report and closing can be checked apart from one another.
class LoginBonusLayerTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        run(engine::Scene::create());
    }
    LoginBonusLayer* show()
    {
        LoginBonusLayer* layer = LoginBonusLayer::createFromLayout();
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        layer->setName("LoginBonusPop");
        // The callback writes into this fixture's vector, so it is set before the layer enters the
        // scene and no report can be missed.
        layer->setGotCallback([this](int type) { got.push_back(type); });
        scene->addChild(layer, 6);
        // One frame is enough for the bonus to be credited. The tests read the save straight after
        // show() and rely on that.
        director.step(1.0f / 60.0f);
        return layer;
    }
    bool isShown() const { return scene->getChildByName("LoginBonusPop") != nullptr; }
    // A card that is not found counts as unstamped, but a found card must have a StampSprite
    // child.
    static bool isStamped(LoginBonusLayer* layer, int card)
    {
        engine::Node* node = layer->findChildRecursive("IconSprite" + std::to_string(card));
        return node && node->getChildByName("StampSprite")->isVisible();
    }

    std::vector<int> got;
};

TEST(LoginBonus, TheCycleHasEightDaysOfSilverAndGold)
{
    const struct {
        int day;
        int type;
        int amount;
    } cases[] = {{1, 0, 100}, {2, 0, 200}, {3, 0, 300}, {4, 1, 20}, {5, 0, 400}, {6, 0, 500}, {7, 0, 600}, {8, 1, 30}};
    for (const auto& c : cases) {
        int amount = -1;
        EXPECT_EQ(LoginBonusLayer::getBonus(c.day, &amount), c.type) << "day " << c.day;
        EXPECT_EQ(amount, c.amount) << "day " << c.day;
    }
    // For days outside 1 to 8 the result is -1 and the amount is left as it was. The starting
    // value 7 is none of the real amounts, so a write would show.
    int untouched = 7;
    EXPECT_EQ(LoginBonusLayer::getBonus(0, &untouched), -1);
    EXPECT_EQ(LoginBonusLayer::getBonus(9, &untouched), -1);
    EXPECT_EQ(untouched, 7);
}

TEST_F(LoginBonusLayerTest, TheBonusIsCreditedAndSavedAsSoonAsThePopupIsUp)
{
    const struct {
        int loginDays;
        int silver;
        int gold;
        int stamped;
        int after;
    } cases[] = {{0, 100, 0, 0, 1}, {7, 0, 30, 7, 8}, {8, 100, 0, 0, 9}, {11, 0, 20, 3, 12},
                 // The top of the int range (a save from elsewhere): day 8 of the cycle, counted
                 // on from there rather than overflowing.
                 {INT_MAX, 0, 30, 7, 8}};
    int date = 20261201;
    for (const auto& c : cases) {
        // Each round gets a new date, because a date that has already paid would credit nothing.
        gameData->setDateString(std::to_string(++date));
        userData->setLoginDays(c.loginDays);
        // The rounds share one save, so silver and gold are compared as differences from these
        // values.
        const int silver = userData->getSilver();
        const int gold = userData->getGold();
        LoginBonusLayer* layer = show();
        ASSERT_NE(layer, nullptr);
        // Nothing has been animated yet, and everything is in the save already.
        EXPECT_EQ(userData->getSilver() - silver, c.silver) << c.loginDays;
        EXPECT_EQ(userData->getGold() - gold, c.gold) << c.loginDays;
        EXPECT_EQ(userData->getLoginDays(), c.after);
        EXPECT_TRUE(userData->hasLoginBonusGot(std::to_string(date)));
        // Only the days before today are stamped at this point. Today's card gets its stamp after
        // the result has been tapped away.
        for (int card = 1; card <= 8; ++card)
            EXPECT_EQ(isStamped(layer, card), card <= c.stamped) << c.loginDays << " card " << card;
        // The next round adds a layer under the same name, so this one has to go first.
        layer->removeFromParent();
    }
}

TEST_F(LoginBonusLayerTest, TheSameDateGivesOneBonusAndNoDateGivesNoneButClosesAtOnce)
{
    gameData->setDateString("20261223");
    // The first popup is removed before its animation ends, and its bonus still counts: the login
    // days checked below are already 1.
    show()->removeFromParent();
    const int silver = userData->getSilver();
    LoginBonusLayer* again = show();
    EXPECT_EQ(userData->getSilver(), silver);
    EXPECT_EQ(userData->getLoginDays(), 1);
    EXPECT_TRUE(again->isClosable());
    again->removeFromParent();

    gameData->setDateString("");
    LoginBonusLayer* offline = show();
    EXPECT_EQ(userData->getSilver(), silver);
    EXPECT_EQ(userData->getLoginDays(), 1);
    tap(engine::Vec2(320.0f, 1100.0f));
    EXPECT_FALSE(isShown());
    (void)offline;
    // Neither the repeated popup nor the one without a date reports a bonus, and the first was
    // taken away before it could.
    EXPECT_TRUE(got.empty());
}

TEST_F(LoginBonusLayerTest, TapsBeforeTheResultDoNotCloseAndTheResultStampsTodaysCard)
{
    gameData->setDateString("20261223");
    // Three days so far make today day 4, which is a gold day, and leave card 4 as the one to
    // watch.
    userData->setLoginDays(3);
    LoginBonusLayer* layer = show();
    ASSERT_NE(layer, nullptr);
    stepSeconds(1.0);
    // After one second the result is not up yet. The bonus is already credited, but the popup must
    // ignore the tap and keep running.
    tap(engine::Vec2(320.0f, 1100.0f));
    EXPECT_TRUE(isShown());
    EXPECT_FALSE(layer->findChildRecursive("ResultLayout")->isVisible());

    // Clears the count so that the single effect found below belongs to the appearance of the
    // result.
    clearSounds();
    stepSeconds(2.5);
    EXPECT_TRUE(layer->findChildRecursive("ResultLayout")->isVisible());
    EXPECT_EQ(countEffect("login_bonus.mp3"), 1);
    EXPECT_EQ(layer->getBonusType(), LoginBonus::kGold);
    EXPECT_FALSE(isStamped(layer, 4));

    // This tap lands on the result. It reports the type at once, while the stamp and the hiding of
    // the result are checked half a second later.
    tap(engine::Vec2(320.0f, 560.0f));
    EXPECT_EQ(got, std::vector<int>{LoginBonus::kGold});
    stepSeconds(0.5);
    EXPECT_TRUE(isStamped(layer, 4));
    EXPECT_FALSE(layer->findChildRecursive("ResultLayout")->isVisible());
    // The same point that was ignored earlier now closes the popup. The size check after it shows
    // that closing does not report the bonus a second time.
    tap(engine::Vec2(320.0f, 1100.0f));
    EXPECT_FALSE(isShown());
    EXPECT_EQ(got.size(), 1u);
}

} // namespace
