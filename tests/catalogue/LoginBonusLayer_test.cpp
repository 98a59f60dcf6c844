// The login bonus popup on its real layout: what is credited and when, once per server date,
// the cycle of cards, and when the popup may close.
#include "CatalogueFixture.h"

#include "daily/LoginBonus.h"
#include "daily/LoginBonusLayer.h"

#include <engine/scene/Scene.h>
#include <engine/ui/Text.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Puts the popup into an otherwise empty scene and steps the frames by hand, so a test can look at
// it before, during and after its animation. The money, the login days and the received date are
// read from userData, the reported bonus types from got.
class LoginBonusLayerTest : public CatalogueFixture {
protected:
    // The base class goes first, because running a scene needs the app it sets up.
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        run(engine::Scene::create());
    }
    // Creates the popup, hooks up its callback before it enters the scene and steps one frame.
    // When this returns, the bonus of the day is already credited, though no card has been stamped
    // for it. Needs the server date and the login days to be set beforehand.
    LoginBonusLayer* show()
    {
        LoginBonusLayer* layer = LoginBonusLayer::createFromLayout();
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        layer->setName("LoginBonusPop");
        layer->setGotCallback([this](int type) { got.push_back(type); });
        scene->addChild(layer, 6);
        director.step(1.0f / 60.0f);
        return layer;
    }
    // Found by the name given in show(), so it turns false once the popup has left the scene.
    bool isShown() const { return scene->getChildByName("LoginBonusPop") != nullptr; }
    static bool isStamped(LoginBonusLayer* layer, int card)
    {
        engine::Node* node = layer->findChildRecursive("IconSprite" + std::to_string(card));
        return node && node->getChildByName("StampSprite")->isVisible();
    }

    // The bonus types reported by the callback, in order. A list and not a flag, so a second
    // report would be noticed.
    std::vector<int> got;
};

TEST(LoginBonus, TheCycleHasEightDaysOfSilverAndGold)
{
    // Type 0 is silver and 1 is gold, so gold comes on days 4 and 8.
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
    // Days outside 1 to 8 answer -1 and must leave the amount alone; the 7 is there to show that
    // it was not written.
    int untouched = 7;
    EXPECT_EQ(LoginBonusLayer::getBonus(0, &untouched), -1);
    EXPECT_EQ(LoginBonusLayer::getBonus(9, &untouched), -1);
    EXPECT_EQ(untouched, 7);
}

TEST_F(LoginBonusLayerTest, TheBonusIsCreditedAndSavedAsSoonAsThePopupIsUp)
{
    // loginDays is the count before the popup opens, and the day of the cycle is loginDays % 8 +
    // 1. For 11 that is 3 + 1 = 4: 20 gold, three cards stamped from earlier days and a new count
    // of 12. INT_MAX % 8 is 7, so it gives day 8, and the count becomes 8 because adding one would
    // overflow.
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
        // Each case gets a date of its own, since a second popup on the same date would credit
        // nothing.
        gameData->setDateString(std::to_string(++date));
        userData->setLoginDays(c.loginDays);
        // The balances carry over from case to case, so the differences are compared and not the
        // totals.
        const int silver = userData->getSilver();
        const int gold = userData->getGold();
        LoginBonusLayer* layer = show();
        ASSERT_NE(layer, nullptr);
        // Nothing has been animated yet, and everything is in the save already.
        EXPECT_EQ(userData->getSilver() - silver, c.silver) << c.loginDays;
        EXPECT_EQ(userData->getGold() - gold, c.gold) << c.loginDays;
        EXPECT_EQ(userData->getLoginDays(), c.after);
        EXPECT_TRUE(userData->hasLoginBonusGot(std::to_string(date)));
        // Just the cards of earlier days are stamped here. The card of today waits for the tap on
        // the result.
        for (int card = 1; card <= 8; ++card)
            EXPECT_EQ(isStamped(layer, card), card <= c.stamped) << c.loginDays << " card " << card;
        layer->removeFromParent();
    }
}

TEST_F(LoginBonusLayerTest, TheSameDateGivesOneBonusAndNoDateGivesNoneButClosesAtOnce)
{
    gameData->setDateString("20261223");
    show()->removeFromParent();
    const int silver = userData->getSilver();
    // The date is already marked as received, so this popup credits nothing, leaves the day count
    // at 1 and may close without waiting for a result.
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
    // The first popup did credit a bonus, but it was removed before its result was tapped, so
    // nothing was reported. Crediting and reporting are separate steps.
    EXPECT_TRUE(got.empty());
}

TEST_F(LoginBonusLayerTest, TapsBeforeTheResultDoNotCloseAndTheResultStampsTodaysCard)
{
    gameData->setDateString("20261223");
    // Three days so far make this the fourth, a gold day, so card 4 is the one to watch.
    userData->setLoginDays(3);
    LoginBonusLayer* layer = show();
    ASSERT_NE(layer, nullptr);
    stepSeconds(1.0);
    // The same tap closes the popup at the end of the test. Here, one second in, the result has
    // not come up yet and the tap must do nothing.
    tap(engine::Vec2(320.0f, 1100.0f));
    EXPECT_TRUE(isShown());
    EXPECT_FALSE(layer->findChildRecursive("ResultLayout")->isVisible());

    clearSounds();
    stepSeconds(2.5);
    EXPECT_TRUE(layer->findChildRecursive("ResultLayout")->isVisible());
    EXPECT_EQ(countEffect("login_bonus.mp3"), 1);
    EXPECT_EQ(layer->getBonusType(), LoginBonus::kGold);
    // The result is showing, but the stamp comes after the player has tapped it.
    EXPECT_FALSE(isStamped(layer, 4));

    // This tap goes to the result: it reports the type at once, then hides the result and stamps
    // the card within the next half second.
    tap(engine::Vec2(320.0f, 560.0f));
    EXPECT_EQ(got, std::vector<int>{LoginBonus::kGold});
    stepSeconds(0.5);
    EXPECT_TRUE(isStamped(layer, 4));
    EXPECT_FALSE(layer->findChildRecursive("ResultLayout")->isVisible());
    tap(engine::Vec2(320.0f, 1100.0f));
    EXPECT_FALSE(isShown());
    // Closing must not report the bonus a second time.
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(LoginBonusLayerTest, OnceThePopupMayCloseALineUnderTheCardsSaysHowInEachLanguage)
{
    // Hidden while the cards appear and while the result covers them (a tap there stamps the
    // card); shown, in the player's language and inside the popup, whenever a tap closes it.
    struct Case {
        int language;
        const char* hint;
    };
    const Case cases[] = {{1, "画面をタッチしてとじてね"}, {2, "點擊畫面即可關閉"}, {3, "点击画面即可关闭"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        userData->setLanguageCode(c.language);
        // A separate date for each language, so that every popup has a bonus to show and goes
        // through the result.
        gameData->setDateString("2026122" + std::to_string(c.language));
        LoginBonusLayer* layer = show();
        ASSERT_NE(layer, nullptr);
        auto* hint = dynamic_cast<engine::ui::Text*>(layer->findChildRecursive(LoginBonusLayer::kCloseHintName));
        ASSERT_NE(hint, nullptr);
        stepSeconds(1.0);
        EXPECT_FALSE(hint->isVisible()) << "not closable yet";
        stepSeconds(2.5);
        ASSERT_TRUE(layer->findChildRecursive("ResultLayout")->isVisible());
        // The popup already counts as closable while the result covers it, so the hint can't
        // follow isClosable() alone.
        ASSERT_TRUE(layer->isClosable());
        EXPECT_FALSE(hint->isVisible()) << "a tap now goes to the result";

        tap(engine::Vec2(320.0f, 560.0f));
        stepSeconds(0.6);
        ASSERT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->getString(), c.hint);
        // Visible is not enough for a line that fades: the opacity it is really drawn with must be
        // well above zero too.
        EXPECT_GT(hint->getDisplayedOpacity(), 100);
        // Takes the box from two opposite corners brought into world space, so nodes under
        // different parents can be compared. It holds for nodes that are not rotated.
        auto worldBox = [](const engine::Node* node) {
            const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2());
            const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
            return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
        };
        const engine::Rect line = worldBox(hint);
        const engine::Rect popup = worldBox(layer->findChildRecursive("PopupSprite"));
        // For upright boxes it is enough that two opposite corners of the line lie inside the
        // popup.
        EXPECT_TRUE(popup.containsPoint(line.origin) && popup.containsPoint(line.origin + engine::Vec2(line.size.width, line.size.height)))
            << "the line sits inside the popup";
        engine::Node* cards = layer->findChildRecursive("BonusNode");
        for (int card = 1; card <= 8; ++card)
            EXPECT_FALSE(worldBox(cards->getChildByName("IconSprite" + std::to_string(card))).intersectsRect(line))
                << "card " << card;
        tap(engine::Vec2(320.0f, 1100.0f));
        EXPECT_FALSE(isShown());
    }
    userData->setLanguageCode(1);
}

} // namespace
