/*
 * Steps a landing card through simulated time and checks what it shows, when it accepts a tap and
 * when it closes. The usual path adds the card from its layout, fills in an entry, plays the
 * appearance, steps past the timeline, taps, and steps on until the close callback has run. One
 * card node serves several entries in a row, so its count of cards still to come and the pending
 * landings in TempData carry over between entries. The gauge test leaves this path out and updates
 * the card directly.
 */
#include "LandingFixture.h"

#include "data/TempData.h"
#include "scene/CatSprite.h"
#include "landing/CatLandingPopup.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

#include <vector>

namespace {

// Looks inside the card's PopSprite and gives null when there is none. LightSprite hangs on the
// card itself, so the tests fetch it without this helper.
engine::Node* cardChild(LandingPopup* card, const std::string& name)
{
    engine::Node* pop = card->getChildByName("PopSprite");
    return pop ? pop->getChildByName(name) : nullptr;
}

class CatLandingPopupTest : public LandingFixture {
protected:
    CatLandingPopup* addCard()
    {
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        loader.registerReader(CatLandingPopup::kReaderName, &CatLandingPopup::createForReader);
        CatLandingPopup* card = loader.createNode<CatLandingPopup>(CatLandingPopup::kLayoutName);
        // ASSERT_NE works only in functions returning void, so a null card is reported here and
        // handed back, and each caller stops on it with its own ASSERT_NE.
        EXPECT_NE(card, nullptr);
        if (card)
            scene->addChild(card, 6);
        return card;
    }

    // What the main scene does for one entry: fill, show, play.
    void showEntry(CatLandingPopup* card, int total, int fieldTag, int seedId, int catId)
    {
        // Only the first card of a run sets the total. The card counts it down to 0 as entries
        // close, and writing it again for the last of two cards would make that one wait like a
        // card with a successor.
        if (card->getTotalNumber() < 1)
            card->setTotalNumber(total);
        card->setFieldTag(fieldTag);
        card->setSeedId(seedId);
        card->setCatId(catId);
        card->setVisible(true);
        card->playAppearance(CatLandingPopup::kLayoutName);
    }

    static std::string gaugeText(CatLandingPopup* card)
    {
        auto* text = dynamic_cast<engine::ui::Text*>(cardChild(card, "Gauge")->getChildByName("NumberText"));
        return text ? text->getString() : "";
    }

    static int visibleStars(CatLandingPopup* card)
    {
        int shown = 0;
        for (int i = 1; i <= 5; ++i)
            shown += cardChild(card, "StarNode")->getChildByTag(i)->isVisible() ? 1 : 0;
        return shown;
    }
};

} // namespace

TEST_F(CatLandingPopupTest, TheCardTurnsItsPictureIntoAnAnimatedCatAndIgnoresTapsUntilTheTimelineEnds)
{
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    int beforeClose = 0;
    card->setBeforeCloseCallback([&](int) { ++beforeClose; });
    showEntry(card, 1, 2, 3, 8);

    auto* picture = dynamic_cast<CatSprite*>(cardChild(card, "CatSprite"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getCatId(), 8);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(cardChild(card, "TitleText"))->getString(),
              engine::lookup(gameData->getCatData(8), "name").asString());

    // No time has been stepped since the appearance began, so this tap meets a card that is not
    // yet active.
    card->onClick(card);
    EXPECT_EQ(beforeClose, 0) << "a tap while the card appears is ignored";
    stepSeconds(1.0);
    EXPECT_TRUE(card->getActive());
    EXPECT_TRUE(picture->isVisible()) << "\"showCat\" popped the picture in";
    EXPECT_TRUE(cardChild(card, "FishingCatNode")->isVisible()) << "the fishing cat follows the stars";

    // A double tap pays once.
    card->onClick(card);
    // Nothing is stepped between the two taps, so the first one alone must shut the card to
    // further taps.
    card->onClick(card);
    EXPECT_EQ(beforeClose, 1);
}

TEST_F(CatLandingPopupTest, ThreeLandingsOfOneCatShowTheCountAsItStoodAtEachLanding)
{
    // Cat 18 needs 10 catches; three landings took it from 4 to 7.
    userData->addCatCropNumber(18, 7);
    tama::LandingQueue queue;
    for (int tag : {5, 3, 1})
        queue.push(landingEntry(tag, 3, 18));
    tama::TempData* temp = tama::TempData::getInstance();
    // TempData is a singleton, so landings left from elsewhere are cleared before the queue is
    // counted in.
    temp->setLandingCats({});
    temp->loadLandingNumberOfCats(queue);

    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    std::vector<std::string> shown;
    std::vector<int> pendingAtClose;
    // Reading the pending number inside the callback catches it at the moment of closing, before
    // the next entry is shown.
    card->setCloseCallback([&](int) { pendingAtClose.push_back(temp->getLandingNumberOfCat(18)); });
    for (int tag : {5, 3, 1}) {
        showEntry(card, 3, tag, 3, 18);
        // The gauge is read before any step, so its text must be set by the time playAppearance
        // returns. It shows the stored 7 less the landings still to come: 7 − 2 = 5, 7 − 1 = 6, 7
        // − 0 = 7.
        shown.push_back(gaugeText(card));
        stepSeconds(1.0);
        card->onClick(card);
        // Three seconds outlast the longer wait of 2.0 s after a tap, so the card has closed
        // before it is filled again.
        stepSeconds(3.0);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5 / 10", "6 / 10", "7 / 10"}));
    // The list is emptied when the second-to-last card closes.
    EXPECT_EQ(pendingAtClose, (std::vector<int>{2, 0, 0}));
    EXPECT_TRUE(temp->getLandingCats().empty());
}

TEST_F(CatLandingPopupTest, TheLastCardClosesAfterTheShortPauseAndTheOthersAfterTheLongOne)
{
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    int closed = 0;
    card->setCloseCallback([&](int) { ++closed; });

    // Two cards: the first waits 1 + 0.2 + 0.8 s after the tap, the last 1 + 0.2 + 0.01 s.
    for (double pause : {0.8, 0.01}) {
        showEntry(card, 2, 1, 3, 1);
        stepSeconds(1.0);
        const int before = closed;
        card->onClick(card);
        // Stops 0.05 s short of the expected close, and the next step ends 0.05 s past it: 1.95 s
        // and 2.05 s for the first card, 1.16 s and 1.26 s for the last.
        stepSeconds(1.2 + pause - 0.05);
        EXPECT_EQ(closed, before) << "pause " << pause;
        stepSeconds(0.1);
        EXPECT_EQ(closed, before + 1) << "pause " << pause;
        EXPECT_FALSE(card->isVisible());
    }
    EXPECT_EQ(card->getTotalNumber(), 0);
}

TEST_F(CatLandingPopupTest, TheCardLeavesWholeWithItsPictureAndHalo)
{
    // From the tap on, nothing of the card stays on screen while the fish fly: the frame and the
    // halo fade out with the cat, well before the card closes.
    int rareCat = -1;
    // A cat of rarity 4 or more has a halo of full opacity, which the check for 255 at the end
    // relies on. At rarity 3 it would be 128.
    for (const engine::Variant& cat : gameData->getCats())
        if (engine::lookup(cat.asMap(), "rare").asInt() >= 4) {
            rareCat = engine::lookup(cat.asMap(), "id").asInt();
            break;
        }
    ASSERT_GT(rareCat, 0);
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    int closed = 0;
    card->setCloseCallback([&](int) { ++closed; });
    // A total of 2 gives this card the long pause, so it is still open 0.25 s after the tap and
    // has closed by 0.25 + 1.8 = 2.05 s.
    showEntry(card, 2, 1, 3, rareCat);
    stepSeconds(1.5);
    engine::Node* pop = card->getChildByName("PopSprite");
    engine::Node* light = card->getChildByName("LightSprite");
    // Both must be showing first, or the zero opacities below would prove nothing about the fade.
    ASSERT_TRUE(light->isVisible());
    ASSERT_EQ(pop->getOpacity(), 255);

    card->onClick(card);
    stepSeconds(0.25);
    EXPECT_EQ(pop->getOpacity(), 0) << "the frame went with the cat";
    EXPECT_EQ(light->getOpacity(), 0) << "the halo went with the card";
    EXPECT_EQ(closed, 0) << "the next card still waits";
    stepSeconds(1.8);
    EXPECT_EQ(closed, 1);

    // The next card shows its frame and halo again.
    showEntry(card, 2, 1, 3, rareCat);
    stepSeconds(1.5);
    EXPECT_EQ(pop->getOpacity(), 255);
    EXPECT_EQ(light->getOpacity(), 255);
}

TEST_F(CatLandingPopupTest, HaloStarsAndNewMarkFollowRarityAndTheFirstCatch)
{
    struct Case {
        int catId;
        int rare;
        bool halo;
        int haloOpacity;
    } cases[] = {{1, 1, false, 0}, {11, 2, false, 0}, {18, 3, true, 128}, {24, 4, true, 255}, {30, 5, true, 255}};
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    for (const Case& c : cases) {
        // The catch is stored before the card is shown, so a first catch reads as a count of 1,
        // not 0.
        userData->addCatCropNumber(c.catId, 1);
        showEntry(card, 1, 1, 3, c.catId);
        engine::Node* halo = card->getChildByName("LightSprite");
        EXPECT_EQ(halo->isVisible(), c.halo) << "rarity " << c.rare;
        if (c.halo) {
            EXPECT_EQ(halo->getOpacity(), c.haloOpacity) << "rarity " << c.rare;
        }
        // With rarity 3, two stars are hidden and the row moves right by 2 × (half a star + 2),
        // one star width and 4 points.
        EXPECT_EQ(visibleStars(card), c.rare);
        // Hidden stars move the row right by half a star and 2 points each.
        EXPECT_FLOAT_EQ(cardChild(card, "StarNode")->getPositionX(),
                        kCardWidth / 2.0f + (5 - c.rare) * (kStarWidth / 2.0f + 2.0f));
        stepSeconds(1.0);
        EXPECT_TRUE(cardChild(card, "NewLabel")->isVisible()) << "first catch of cat " << c.catId;
        card->onClick(card);
        stepSeconds(2.0);
    }

    userData->addCatCropNumber(1, 1);
    showEntry(card, 1, 1, 3, 1);
    stepSeconds(1.0);
    EXPECT_FALSE(cardChild(card, "NewLabel")->isVisible()) << "second catch";
}

TEST_F(CatLandingPopupTest, AGachaCardWithoutSeedNeverShowsTheFishingCat)
{
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    // Filled by hand because showEntry would set a field tag and a seed.
    card->setTotalNumber(1);
    card->setCatId(5);
    card->setVisible(true);
    card->playAppearance(CatLandingPopup::kLayoutName);
    stepSeconds(2.0);
    // An active card has finished appearing, so the hidden fishing cat is not merely still to
    // come.
    EXPECT_TRUE(card->getActive());
    EXPECT_FALSE(cardChild(card, "FishingCatNode")->isVisible());
}

TEST_F(CatLandingPopupTest, TheGaugeFillsByTheCountAndHidesOnceTheCountPassesTheNeed)
{
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    auto* meter = dynamic_cast<engine::Sprite*>(cardChild(card, "Gauge")->getChildByName("Meter"));
    ASSERT_NE(meter, nullptr);
    // The need comes first, then the count. The meter fills by the width of its texture rectangle:
    // 1 of 4 shows a quarter, 4 of 4 the whole and still visible, and 5 hides the gauge.
    card->updateAchievement(4, 1);
    EXPECT_EQ(gaugeText(card), "1 / 4");
    EXPECT_FLOAT_EQ(meter->getTextureRect().size.width, kGaugeWidth / 4.0f);
    card->updateAchievement(4, 4);
    EXPECT_FLOAT_EQ(meter->getTextureRect().size.width, kGaugeWidth);
    EXPECT_TRUE(cardChild(card, "Gauge")->isVisible());
    card->updateAchievement(4, 5);
    EXPECT_FALSE(cardChild(card, "Gauge")->isVisible());
}
