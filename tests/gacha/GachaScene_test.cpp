/*
 * Plays the gacha scene frame by frame through the director, without waiting for real time.
 * openGacha sets the scene it was opened from and starts it; the tests then call its button
 * handlers directly or wait for a result card and tap it. Each result moves from the scene's queue
 * to a card and into the saved catches, and the long test compares the totals at all three points.
 * Seeded draws and recorded sounds make the runs repeatable and the effects countable.
 */
#include "gacha/GachaScene.h"

#include "HouseFixture.h"
#include "gacha/GachaDraw.h"
#include "house/HouseScene.h"
#include "landing/CatLandingPopup.h"

#include <engine/media/AudioEngine.h>
#include <engine/ui/Text.h>
#include <engine/util/Random.h>

#include <string>

namespace {

class GachaSceneTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        // Seeded after the base set-up, so random numbers used there cannot shift the draws of a
        // test.
        engine::Random::getInstance().seed(8);
        engine::AudioEngine::getInstance().useRecordingBackend();
        userData->setHouseTutorialDone();
    }

    GachaScene* openGacha(tama::SceneID from)
    {
        // Must be set before the scene is created: the gacha takes its opener from this value and
        // then replaces it with its own id.
        gameData->setLastSceneID(from);
        director.replaceScene(GachaScene::createScene());
        // One frame lets the director put the new scene in place, since findRoot looks in the
        // running scene.
        director.step(1.0f / 60.0f);
        return findRoot<GachaScene>();
    }

    // Looks at the running scene's direct children only and gives the first of type T, or null.
    // The scene owns the node, so the pointer must not be used after the scene is replaced.
    template <class T>
    T* findRoot()
    {
        for (const engine::RefPtr<engine::Node>& child : director.getRunningScene()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get()))
                return found;
        }
        return nullptr;
    }

    // Steps until the result card takes a tap (or `limit` seconds pass).
    CatLandingPopup* waitForActiveCard(GachaScene* gacha, double limit = 12.0)
    {
        // Tests before stepping, so a card that is already active costs no frame. The card is
        // looked up again each time, and a hidden or inactive one keeps the wait going. Twelve
        // seconds are about 720 frames.
        for (double t = 0.0; t < limit; t += 1.0 / 60.0) {
            auto* card = dynamic_cast<CatLandingPopup*>(gacha->getChildByName(GachaScene::kResultPopName));
            if (card && card->isVisible() && card->getActive())
                return card;
            director.step(1.0f / 60.0f);
        }
        return nullptr;
    }
};

TEST_F(GachaSceneTest, ATenDrawBeforeTheSwipeShowsElevenCardsAndWritesEachWhenShown)
{
    GachaScene* gacha = openGacha(tama::SceneID::House);
    ASSERT_NE(gacha, nullptr);
    EXPECT_EQ(gameData->getLastSceneID(), tama::SceneID::Gacha);
    EXPECT_EQ(gacha->getResults().size(), 1u) << "opening draws one";
    gacha->onTenClick(nullptr);
    ASSERT_EQ(gacha->getResults().size(), 11u);

    // Added up before the show starts, because results leave the queue as their cards appear.
    int copiesQueued = 0;
    for (const engine::Variant& result : gacha->getResults().getResults())
        copiesQueued += engine::lookup(result.asMap(), "cat_number").asInt();
    // Sums over the whole table, since eleven draws may hit the same cat more than once.
    auto allCatches = [this]() {
        int sum = 0;
        for (const engine::Variant& cat : gameData->getCats())
            sum += userData->getCatCropNumber(engine::lookup(cat.asMap(), "id").asInt());
        return sum;
    };
    const int catchesBefore = allCatches();

    gacha->showRodSwing();
    EXPECT_FALSE(gacha->getActive());
    // Called straight on the scene, so the handlers themselves have to refuse while it is
    // inactive.
    gacha->onTenClick(nullptr);
    gacha->onBackClick(nullptr);
    EXPECT_EQ(gacha->getResults().size(), 11u) << "buttons do nothing while the show runs";

    int cards = 0;
    int copiesShown = 0;
    while (CatLandingPopup* card = waitForActiveCard(gacha)) {
        ++cards;
        // The card counts itself among those left: 11 on the first card, 1 on the last. The queue
        // is one lower, 10 down to 0, because the shown result has already been taken.
        EXPECT_EQ(card->getTotalNumber(), 12 - cards);
        auto* detail = dynamic_cast<engine::ui::Text*>(card->getChildByName("PopSprite")->getChildByName("DetailText"));
        ASSERT_NE(detail, nullptr);
        const std::string text = detail->getString();
        // Only position 0 is tested. The sign takes more than one byte in UTF-8, so the number is
        // found by skipping the sign's own length.
        ASSERT_EQ(text.rfind("×", 0), 0u) << text;
        copiesShown += std::stoi(text.substr(std::string("×").size()));
        EXPECT_EQ(gacha->getResults().size(), static_cast<std::size_t>(11 - cards)) << "written when shown";
        // Drops the sounds of the first ten cards, so the count at the end covers only the last
        // tap and the way out.
        if (cards == 11)
            engine::AudioEngine::getInstance().clearRecordedCalls();
        card->onClick(card);
        // Without this the loop would wait again on a gacha scene that the last tap is about to
        // replace, through a pointer that may no longer be valid.
        if (cards == 11)
            break;
    }
    EXPECT_EQ(cards, 11);
    EXPECT_EQ(copiesShown, copiesQueued);
    EXPECT_EQ(allCatches() - catchesBefore, copiesQueued) << "every copy joins the catches";

    // The last card closed: back to the house the gacha was opened from, as the back button
    // goes, with its sound after the card's own.
    stepSeconds(1.5);
    EXPECT_NE(findRoot<HouseScene>(), nullptr);
    int returns = 0;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
        returns += call.kind == engine::AudioCall::Kind::PlayEffect && call.file == "return.mp3" ? 1 : 0;
    EXPECT_EQ(returns, 2) << "closing the card, then leaving";
}

TEST_F(GachaSceneTest, OnlyRarityFourAndFiveCatsShine)
{
    GachaScene* gacha = openGacha(tama::SceneID::Main);
    engine::Node* shiny = gacha->getChildByName("FishingNode")->getChildByName("CatSprite")->getChildByName("Shiny");
    ASSERT_NE(shiny, nullptr);
    // Cats 1 (rarity 1), 18 (3), 24 (4) and 30 (5).
    const std::pair<int, bool> cases[] = {{1, false}, {18, false}, {24, true}, {30, true}};
    for (const auto& [catId, shines] : cases) {
        // Opening has already queued a draw, and showCatComing shows the front result, so the
        // queue is emptied to bring the pushed cat there.
        GachaResults& results = gacha->getResults();
        while (!results.empty())
            results.takeFront();
        results.push(catId, 1);
        gacha->showCatComing();
        EXPECT_EQ(shiny->isVisible(), shines) << "cat " << catId;
    }
}

TEST_F(GachaSceneTest, TheBackButtonReturnsToWhereTheGachaWasOpened)
{
    GachaScene* gacha = openGacha(tama::SceneID::House);
    EXPECT_EQ(GachaScene::getOpenerSceneID(), tama::SceneID::House);
    // Reopened from the gacha's own menu: still the house.
    gacha = openGacha(tama::SceneID::Gacha);
    // The opener belongs to the class, not to one scene object, so it outlives the first gacha.
    // Opening from the gacha itself must not overwrite it, or the back button would lead here
    // again.
    EXPECT_EQ(GachaScene::getOpenerSceneID(), tama::SceneID::House);
    gacha->onBackClick(nullptr);
    stepSeconds(0.5);
    EXPECT_NE(findRoot<HouseScene>(), nullptr);
    EXPECT_EQ(gameData->getLastSceneID(), tama::SceneID::House);
}

} // namespace
