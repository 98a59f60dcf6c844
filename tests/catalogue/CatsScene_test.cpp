// The cat book on its real layouts: paging, which cards open, the cards' stars and gauges, the
// cat's page with its kitty, and where closing leads.
#include "CatalogueFixture.h"

#include "catalogue/CatDetailLayer.h"
#include "catalogue/CatDetailScene.h"
#include "catalogue/CatEcologyLayer.h"
#include "catalogue/CatsLayer.h"
#include "catalogue/CatsScene.h"
#include "catalogue/EcologyRules.h"
#include "catalogue/KittyDetailLayer.h"
#include "field/MainScene.h"
#include "house/HouseScene.h"

#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Scene.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

#include <gtest/gtest.h>

namespace {

// A missing key reads as 0, so a caller can't tell it from a stored 0. The tests therefore treat
// ids above 0 as found.
int intOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

// The tests write the save through userData, open a scene built from it and then read the nodes by
// their layout names. A change to the save after that needs showInfo() on the card or a new scene
// before the screen is checked.
class CatsSceneTest : public CatalogueFixture {
protected:
    // Builds a new scene on each call, so cards fetched before belong to the earlier scene and
    // must be fetched again. EXPECT_NE does not stop the test; callers that use the list check the
    // pointer themselves.
    CatsLayer* openList()
    {
        run(CatsScene::createScene());
        auto* list = dynamic_cast<CatsLayer*>(find("CatsLayer"));
        EXPECT_NE(list, nullptr);
        return list;
    }
    // Positions count from 1 on the page being shown. The answer is null when the node is missing
    // or is no card.
    CatEcologyLayer* card(int position) const
    {
        return dynamic_cast<CatEcologyLayer*>(find("Node" + std::to_string(position)));
    }
    // Reads "page/pages", such as "1/3". A missing text gives an empty string, so the comparison
    // fails instead of the test crashing.
    std::string pageText() const
    {
        auto* text = dynamic_cast<engine::ui::Text*>(find("PageNumberText"));
        return text ? text->getString() : "";
    }
    // The first cat with this need and rarity (0: any), -1 when there is none.
    int findCat(int need, int rare) const
    {
        // A 0 switches that condition off, so findCat(0, 0) is simply the first cat and findCat(5,
        // 0) the first that needs five catches.
        for (const engine::Variant& cat : gameData->getCats()) {
            const engine::VariantMap& record = cat.asMap();
            if ((need == 0 || intOf(record, "need_intimacy") == need) && (rare == 0 || intOf(record, "rare") == rare))
                return intOf(record, "id");
        }
        return -1;
    }
    // Opens the list at the cat's page and answers the card that shows it.
    CatEcologyLayer* cardOf(int catId)
    {
        // Has to come before the scene is built, because the list picks its opening page from this
        // id. The id stays set afterwards, so a test that watches it must reset it first.
        userData->setSelectedEcologyCatId(catId);
        openList();
        // The order counts from 0 and the node names from 1. With four cards to a page, order 5
        // gives 5 % 4 + 1 = 2, the second card of the second page.
        return card(gameData->getCatOrder(catId) % EcologyRules::kCardsPerPage + 1);
    }
    // Looks only at the first child of the running scene and answers null when that child is not a
    // T. Asking for a screen's type thus tells whether that screen is the one now open.
    template <class T> T* runningLayer() const
    {
        engine::Scene* running = director.getRunningScene();
        if (!running || running->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(running->getChildren().front().get());
    }
};

TEST_F(CatsSceneTest, EveryCatIsListedFourToAPageAndTheLastPageHidesTheEmptyCards)
{
    CatsLayer* list = openList();
    ASSERT_NE(list, nullptr);
    const int count = static_cast<int>(gameData->getCats().size());
    const int pages = EcologyRules::getPageCount(count);
    EXPECT_EQ(pageText(), "1/" + std::to_string(pages));
    for (int position = 1; position <= 4; ++position)
        EXPECT_TRUE(card(position)->isVisible());

    // Going back from the first page wraps round to the last. The handler is called directly, with
    // no sender.
    list->previous(nullptr);
    EXPECT_EQ(pageText(), std::to_string(pages) + "/" + std::to_string(pages));
    // Ten cats would make three pages, with 10 - 2 * 4 = 2 cards on the last, so cards 3 and 4
    // must be hidden. A count that divides by four leaves a full last page.
    const int onLast = count - (pages - 1) * 4;
    for (int position = 1; position <= 4; ++position)
        EXPECT_EQ(card(position)->isVisible(), position <= onLast) << "card " << position;
    // Going forward from the last page wraps to the first. Each of the two turns plays the sound
    // once.
    list->next(nullptr);
    EXPECT_EQ(pageText(), "1/" + std::to_string(pages));
    EXPECT_EQ(countEffect("decision.mp3"), 2);
}

TEST_F(CatsSceneTest, TheListReopensAtTheRememberedCatsPage)
{
    const engine::VariantList cats = gameData->getCats();
    // The last cat of the list lies on the last page, so opening at page 1 would show up here
    // unless there is just one page.
    const int id = intOf(cats.back().asMap(), "id");
    userData->setSelectedEcologyCatId(id);
    openList();
    const int pages = EcologyRules::getPageCount(static_cast<int>(cats.size()));
    EXPECT_EQ(pageText(), std::to_string(pages) + "/" + std::to_string(pages));
}

TEST_F(CatsSceneTest, AnUncaughtCardDoesNotOpenAndACaughtOneOpensItsPage)
{
    const int id = findCat(0, 0);
    CatEcologyLayer* shown = cardOf(id);
    ASSERT_NE(shown, nullptr);
    // cardOf() has just stored this id. Without the reset, the check for 0 below could not show
    // that the tap left the selection alone.
    userData->setSelectedEcologyCatId(0);
    tap(centreOf(shown));
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<CatsScene>(), nullptr);
    EXPECT_EQ(userData->getSelectedEcologyCatId(), 0);

    userData->addCatCropNumber(id, 1);
    // The catch was added after the card was filled in, so the card is given its record again
    // before the second tap.
    shown->showInfo(gameData->getCatData(id));
    tap(centreOf(shown));
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<CatDetailScene>(), nullptr);
    EXPECT_EQ(userData->getSelectedEcologyCatId(), id);
}

TEST_F(CatsSceneTest, ASwipeOverACaughtCardTurnsThePageWithoutOpeningIt)
{
    const int id = findCat(0, 0);
    // The cat is caught first because an uncaught card would not open anyway, and the test would
    // then prove nothing about the swipe.
    userData->addCatCropNumber(id, 1);
    CatEcologyLayer* shown = cardOf(id);
    ASSERT_NE(shown, nullptr);
    const std::string before = pageText();
    const engine::Vec2 start = centreOf(shown);
    // The finger goes down on the card and moves 220 to the left, so the same touch could be taken
    // for a tap on the card.
    swipe(start, start - engine::Vec2(220.0f, 0.0f));
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<CatsScene>(), nullptr);
    EXPECT_NE(pageText(), before);
}

TEST_F(CatsSceneTest, TheGaugeShowsCatchesAgainstTheNeedAndStopsWhenFull)
{
    const int id = findCat(5, 0);
    ASSERT_GT(id, 0) << "no cat needs five catches";
    // The text keeps counting past the need while the bar stops: 3 of 5 gives 0.6 and a width of
    // 180, and 7 of 5 would give 1.4 but is held at 1.0, a width of 300.
    const struct {
        int catches;
        const char* text;
        float share;
    } cases[] = {{3, "3 / 5", 0.6f}, {7, "7 / 5", 1.0f}};
    // addCatCropNumber() adds to the total. Remembering the last total turns the table's 3 and 7
    // into steps of 3 and 4.
    int caught = 0;
    for (const auto& c : cases) {
        userData->addCatCropNumber(id, c.catches - caught);
        caught = c.catches;
        CatEcologyLayer* shown = cardOf(id);
        ASSERT_NE(shown, nullptr);
        auto* number = dynamic_cast<engine::ui::Text*>(shown->findChildRecursive("NumberText"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), c.text);
        auto* gauge = dynamic_cast<engine::Sprite*>(shown->findChildRecursive("GaugeSprite"));
        ASSERT_NE(gauge, nullptr);
        // The bar is shortened by cropping its texture rectangle, so the fill is read from there
        // and not from the node's scale.
        EXPECT_NEAR(gauge->getTextureRect().size.width, 300.0f * c.share, 0.01f) << c.text;
    }
}

TEST_F(CatsSceneTest, ACaughtRarityFourCatShowsFourCentredStarsAndAnUncaughtOneNone)
{
    const int id = findCat(0, 4);
    ASSERT_GT(id, 0) << "no cat of rarity 4";
    CatEcologyLayer* shown = cardOf(id);
    ASSERT_NE(shown, nullptr);
    // Before the first catch all five stars are hidden and the filter covers the card, so the card
    // does not give the rarity away.
    for (int star = 1; star <= 5; ++star)
        EXPECT_FALSE(shown->findChildRecursive("Star" + std::to_string(star))->isVisible());
    EXPECT_TRUE(shown->findChildRecursive("FilterSprite")->isVisible());

    userData->addCatCropNumber(id, 1);
    shown->showInfo(gameData->getCatData(id));
    EXPECT_FALSE(shown->findChildRecursive("FilterSprite")->isVisible());
    float sum = 0.0f;
    for (int star = 1; star <= 4; ++star) {
        auto* sprite = dynamic_cast<engine::Sprite*>(shown->findChildRecursive("Star" + std::to_string(star)));
        ASSERT_TRUE(sprite->isVisible());
        // Relies on the cache answering the texture it already holds for this name, so that equal
        // textures mean the same picture.
        EXPECT_EQ(sprite->getTexture(), engine::TextureCache::getInstance().addImage("common/star_rare4.png"));
        sum += sprite->getPositionX();
    }
    EXPECT_FALSE(shown->findChildRecursive("Star5")->isVisible());
    // The mean of the four positions is the middle of the row. Stars left at places meant for a
    // row of five would move it away from 125.
    EXPECT_FLOAT_EQ(sum / 4.0f, 125.0f);
}

TEST_F(CatsSceneTest, ThePageShowsTheCatchesAndTheKittyButtonOnlyPastLevelOne)
{
    int id = -1;
    // The cat must have a kitty record, or the button could not appear in the second half of the
    // test.
    for (const engine::Variant& cat : gameData->getCats())
        if (!gameData->getKittyData(intOf(cat.asMap(), "id")).empty()) {
            id = intOf(cat.asMap(), "id");
            break;
        }
    ASSERT_GT(id, 0);
    // Four catches without a raised level: the button must stay hidden, which shows that it
    // follows the level and not the catches.
    userData->addCatCropNumber(id, 4);
    userData->setSelectedEcologyCatId(id);
    run(CatDetailScene::createScene());
    auto* page = dynamic_cast<CatDetailLayer*>(find("CatDetailLayer"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(find("KittyButton")->isVisible());
    auto* number = dynamic_cast<engine::ui::Text*>(find("NumberLabel"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "4匹");
    // The depth is written with its unit, as the friends' pages and the tank's scale write it.
    auto* depth = dynamic_cast<engine::ui::Text*>(find("DepthLabel"));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->getString(), "水深 " + std::to_string(intOf(gameData->getCatData(id), "depth")) + "m");
    auto* title = dynamic_cast<engine::ui::Text*>(find("TitleLabel"));
    EXPECT_EQ(title->getString(), gameData->getCatData(id).at("name").asString());
    auto* detail = dynamic_cast<engine::Label*>(find("DetailLabel"));
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(detail->getString().find("仲良しねこ："), std::string::npos);

    userData->setCatLevel(id, 2);
    // The page is built anew so that it takes up the new level; the pointers found above belong to
    // the earlier page.
    run(CatDetailScene::createScene());
    engine::Node* button = find("KittyButton");
    ASSERT_TRUE(button->isVisible());
    tap(centreOf(button));
    auto* kitty = dynamic_cast<KittyDetailLayer*>(find(CatDetailLayer::kKittyName));
    ASSERT_NE(kitty, nullptr);
    EXPECT_EQ(kitty->getCatId(), id);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(kitty->getChildByName("NameText"))->getString(),
              gameData->getKittyData(id).at("name").asString());
    // A tap away from the button closes the kitty's page. The time stepped next lets it leave the
    // scene before the search by name.
    tap(engine::Vec2(320.0f, 1000.0f));
    stepSeconds(0.3);
    EXPECT_EQ(find(CatDetailLayer::kKittyName), nullptr);
}

TEST_F(CatsSceneTest, ClosingGoesBackToTheHouseWhenThePlayerCameFromThereAndForgetsTheCat)
{
    // The scenes behind open quietly: no tutorials, no intro, no version notice.
    userData->setTutorialDone(true);
    userData->setHouseTutorialDone(true);
    userData->setAppVersion(MainScene::kAppVersion);
    userData->setIsFromSecond(true);
    addFrame("sao1.png", 120, 240); // the rod of the main scene's layout
    userData->setSelectedEcologyCatId(findCat(0, 0));
    // The last scene decides where closing leads, so it is set before close(): House here, Main in
    // the second round.
    gameData->setLastSceneID(tama::SceneID::House);
    CatsLayer* list = openList();
    list->close(nullptr);
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<HouseScene>(), nullptr);
    EXPECT_EQ(userData->getSelectedEcologyCatId(), 0);
    EXPECT_EQ(countEffect("return.mp3"), 1);

    // The second round starts with no remembered cat, since the first close cleared it, and the
    // list must open all the same.
    gameData->setLastSceneID(tama::SceneID::Main);
    openList()->close(nullptr);
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<MainScene>(), nullptr);
}

} // namespace
