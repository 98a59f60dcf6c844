/*
 * Opens the house on a prepared save and checks which cats live in the tank and where, and how
 * newcomers, feeding, births and photos run from frame to frame. The save must be ready before the
 * scene is made, because the scene fills its tank from it; then the tests drive it with stepped
 * frames, direct calls and dispatched touches. Tests of the layouts alone build a tank or a birth
 * layer through the loader instead and have to register its reader themselves. Problems the loader
 * reports gather in one list, which several tests expect to be empty.
 */
#include "house/HouseScene.h"

#include "HouseFixture.h"
#include "house/HouseCatSprite.h"
#include "house/HouseLayer.h"
#include "house/KittyBirthLayer.h"
#include "house/NoticeNewCatLayer.h"

#include <engine/core/Clock.h>
#include <engine/events/EventTouch.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/render/Image.h>
#include <engine/render/SdlRenderer.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/ScrollView.h>
#include <engine/util/Random.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using TouchCode = engine::EventTouch::EventCode;

// Starts each test with a fixed random seed and the tutorial marked as done, so that the house
// opens straight into its normal state; the test of the first visit takes the mark back.
class HouseSceneTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        engine::Random::getInstance().seed(5);
        // The handler holds a pointer to this fixture while the loader is a singleton that lives
        // on, so TearDown has to take it off again.
        engine::LayoutLoader::getInstance().setStrictMode([this](const std::string& problem) {
            m_problems.push_back(problem);
        });
        userData->setHouseTutorialDone();
    }
    void TearDown() override
    {
        engine::LayoutLoader::getInstance().setStrictMode({});
        HouseFixture::TearDown();
    }

    // Catches for the cats (each at least once), their frames, then the house on stage.
    HouseScene* openHouse(const std::vector<int>& caught)
    {
        for (int catId : caught) {
            // Only a cat without a catch gets one, so a house can be opened twice in a test
            // without counting its cats again.
            if (userData->getCatCropNumber(catId) == 0)
                userData->addCatCropNumber(catId, 1);
        }
        addCatFrames(caught);
        director.replaceScene(HouseScene::createScene());
        // The new scene takes the stage with this step; asked before it, the director could still
        // name the old one.
        director.step(1.0f / 60.0f);
        engine::Scene* running = director.getRunningScene();
        HouseScene* house = nullptr;
        // The house is a child of the running scene and not the scene itself. The result is null
        // when no child is a house.
        for (const engine::RefPtr<engine::Node>& child : running->getChildren()) {
            if (auto* found = dynamic_cast<HouseScene*>(child.get()))
                house = found;
        }
        return house;
    }

    // The world point at the middle of a cat.
    static engine::Vec2 middleOf(HouseCatSprite* cat)
    {
        // The bounding box is in the slot's coordinates, so it is the cat's parent that converts
        // the point to the world.
        const engine::Rect box = cat->getBoundingBox();
        return cat->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    }

    void touch(TouchCode code, const engine::Vec2& point)
    {
        // The same touch id 0 throughout, so Began, Moved and Ended belong to one finger.
        director.getEventDispatcher().dispatchTouch(code, 0, point);
    }

    std::vector<std::string> m_problems;
};

TEST_F(HouseSceneTest, CaughtCatsLiveAtTheirDepthAndUncaughtOnesStayOut)
{
    // Cats 15 and 34 are both 11 m deep; cat 1 has never been caught.
    HouseScene* house = openHouse({3, 15, 34, 30});
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(m_problems.empty()) << m_problems.front();
    HouseLayer* tank = house->getHouseLayer();
    ASSERT_NE(tank, nullptr);
    std::set<int> ids;
    for (HouseCatSprite* cat : tank->getCats())
        ids.insert(cat->getCatId());
    EXPECT_EQ(ids, (std::set<int>{3, 15, 30, 34}));
    EXPECT_EQ(tank->findCat(1), nullptr) << "caught 0 times";

    HouseCatSprite* first = tank->findCat(34);
    HouseCatSprite* second = tank->findCat(15);
    // Cats 15 and 34 are given in one order and stand in another in the house list, so their slots
    // follow that list and not the order of the catches here.
    EXPECT_NE(first->getParent(), second->getParent()) << "equal depths take two slots";
    EXPECT_EQ(first->getParent()->getPositionY(), second->getParent()->getPositionY());
    EXPECT_GT(first->getTag(), second->getTag()) << "the later-listed cat of equal depth goes deeper";

    // The tank is as tall as its deepest cat needs, and the scroll view holds all of it.
    HouseCatSprite* deepest = tank->findCat(30);
    const float tankHeight = tank->getChildByName("BGPanel")->getContentSize().height;
    // A slot's height counts from the foot of the tank's panel, so the panel's height less the
    // slot's gives how far the cat is below the top. The tank must reach at least that far.
    EXPECT_GE(tank->getDepth(), tankHeight - deepest->getParent()->getPositionY());
    // A tank shorter than the view still fills it, hence the larger of the two heights.
    EXPECT_EQ(house->getScrollView()->getInnerContainerSize().height,
              std::max(tank->getDepth(), house->getScrollView()->getContentSize().height));
    EXPECT_EQ(gameData->getLastSceneID(), tama::SceneID::House);
}

TEST_F(HouseSceneTest, NewcomersAreAnnouncedOneByOneInOrderSkippingUnknownCats)
{
    // Cat 999 is in no table and stands between two known ones, so the queue has to get past it to
    // reach 12.
    userData->addNewcomer(5);
    userData->addNewcomer(999);
    userData->addNewcomer(12);
    HouseScene* house = openHouse({5, 12});
    auto* notice = dynamic_cast<NoticeNewCatLayer*>(house->getChildByName(HouseScene::kNewcomerPopName));
    ASSERT_NE(notice, nullptr);
    // Gives 0 when the notice holds no cat, a number none of the expected ones can match.
    auto shownCat = [&]() {
        auto* cat = dynamic_cast<HouseCatSprite*>(notice->getChildByName("CAT"));
        return cat ? cat->getCatId() : 0;
    };
    EXPECT_EQ(shownCat(), 5);
    // A newcomer leaves the saved list when its notice appears, not when it is closed.
    EXPECT_EQ(userData->getNewcomers(), (std::vector<int>{999, 12}));

    stepSeconds(0.7);
    // A click counts only once the notice has become active, so the test makes sure of that before
    // it clicks.
    ASSERT_TRUE(notice->isActive());
    notice->onClick(notice);
    // The notice closes in 0.3 s; the unknown cat is dropped, the next one comes 0.1 s later.
    stepSeconds(0.35);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{12}) << "the unknown cat is dropped";
    EXPECT_FALSE(notice->isVisible());
    // Together 0.55 s since the click, past the 0.3 s of closing and the pause of 0.1 s. The
    // pointer is still good because the same notice is shown again with another cat.
    stepSeconds(0.2);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(shownCat(), 12);
    EXPECT_TRUE(userData->getNewcomers().empty());
}

TEST_F(HouseSceneTest, TheFirstVisitShowsTheTutorialAndKeepsTheNewcomersForLater)
{
    // Set before the scene is made, which decides on opening whether to show the tutorial.
    userData->setHouseTutorialDone(false);
    userData->addNewcomer(5);
    HouseScene* house = openHouse({5});
    EXPECT_EQ(house->getChildByName(HouseScene::kNewcomerPopName), nullptr);
    EXPECT_EQ(userData->getNewcomers(), std::vector<int>{5});
}

TEST_F(HouseSceneTest, DraggingTheBowlOntoAHungryCatFeedsItAndLettingGoOnTheButtonDoesNot)
{
    HouseScene* house = openHouse({3});
    HouseCatSprite* cat = house->getHouseLayer()->findCat(3);
    ASSERT_NE(cat, nullptr);
    // A swimming cat could leave the place the touches are aimed at, so it is stopped and put on
    // its slot first.
    cat->stopAllActions();
    cat->setPosition(0.0f, 0.0f);
    const engine::Vec2 button = house->getChildByName("FooterNode")->getChildByName("FoodButton")->getPosition();

    // Released on the button: the bowl goes away and nobody eats.
    touch(TouchCode::Began, button);
    ASSERT_NE(house->getFoodSprite(), nullptr);
    EXPECT_TRUE(house->getFoodSprite()->isVisible());
    touch(TouchCode::Ended, button);
    EXPECT_FALSE(house->getFoodSprite()->isVisible());
    EXPECT_FALSE(cat->isEating());

    // Dragged so that the bowl (80 points left of and above the finger) lands on the cat.
    const engine::Vec2 target = middleOf(cat);
    const engine::Vec2 finger(target.x + 80.0f, target.y - 80.0f);
    // Began must come again, since the release above ended the first drag.
    touch(TouchCode::Began, button);
    touch(TouchCode::Moved, finger);
    EXPECT_NEAR(house->getFoodSprite()->getPositionX(), target.x, 0.01f);
    EXPECT_NEAR(house->getFoodSprite()->getPositionY(), target.y, 0.01f);
    touch(TouchCode::Ended, finger);
    EXPECT_TRUE(cat->isEating());
    EXPECT_EQ(userData->getCatExp(3), 30);
    EXPECT_EQ(house->getFoodSprite()->getPosition(), button) << "the bowl goes back to the button";

    // The same cat again right away: full, nothing saved.
    stepSeconds(5.0);
    ASSERT_FALSE(cat->isEating());
    // A null result means that no cat took the food.
    EXPECT_EQ(house->getHouseLayer()->giveFood(middleOf(cat)), nullptr);
    EXPECT_EQ(userData->getCatExp(3), 30);
}

TEST_F(HouseSceneTest, TwoBirthsInARowAreShownOneAfterTheOther)
{
    // Cats 3 and 6 both need 90; one more meal each.
    for (int catId : {3, 6})
        userData->setCatExp(catId, 60);
    // With 60 saved, a single meal of 30 reaches the 90 both cats need.
    HouseScene* house = openHouse({3, 6});
    HouseLayer* tank = house->getHouseLayer();
    HouseCatSprite* first = tank->findCat(3);
    HouseCatSprite* second = tank->findCat(6);
    first->startEating();
    // The head start alone does not settle who is done first: meals last from 2.4 s to 4 s, so the
    // order also rests on the fixed seed.
    stepSeconds(0.5);
    second->startEating();
    // Stops as soon as both are done; the bound of 600 frames, 10 s, keeps a cat that never
    // finishes from hanging the test.
    for (int i = 0; i < 600 && (first->isEating() || second->isEating()); ++i)
        director.step(1.0f / 60.0f);

    auto* birth = dynamic_cast<KittyBirthLayer*>(house->getChildByName(HouseLayer::kBirthLayerName));
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->getCatId(), 3);
    // The mother in the tank is hidden while the birth layer shows her, and comes back when it
    // closes.
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isLevelledUp()) << "waiting with its mark";
    EXPECT_TRUE(second->isVisible());

    // The suspense lines take 6 s; a tap before the light is in does nothing.
    stepSeconds(3.0);
    birth->onClick(nullptr);
    EXPECT_EQ(house->getChildByName(HouseLayer::kBirthLayerName), birth);
    // Now 7 s in all, past the 6 s of the lines, so the layer takes the tap.
    stepSeconds(4.0);
    ASSERT_TRUE(birth->isActive());
    birth->onClick(nullptr);

    // Looked up without a step in between: closing the first layer puts the second under the same
    // name within the click. The old pointer is from here on only compared, not followed.
    auto* next = dynamic_cast<KittyBirthLayer*>(house->getChildByName(HouseLayer::kBirthLayerName));
    ASSERT_NE(next, nullptr) << "the second birth starts as the first closes";
    EXPECT_NE(next, birth);
    EXPECT_EQ(next->getCatId(), 6);
    EXPECT_FALSE(second->isLevelledUp());
    EXPECT_TRUE(first->isVisible());
    EXPECT_NE(first->getKitty(), nullptr);
    EXPECT_EQ(userData->getCatLevel(3), 2);
    EXPECT_EQ(userData->getCatLevel(6), 2);
}

TEST_F(HouseSceneTest, TheSuspenseLinesOfABirthStayClearOfTheMother)
{
    // The mother stands where she stood in the tank, anywhere from the bottom to the top.
    addCatFrames({3});
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // No house is opened in this test, so the reader the layout needs is registered here, before
    // the layer is created.
    loader.registerReader(KittyBirthLayer::kReaderName, &KittyBirthLayer::createForReader);
    // Two opposite corners are taken to world coordinates, so that nodes with different parents
    // can be compared. This is enough as long as the nodes are not rotated.
    auto boxOf = [](const engine::Node* node) {
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2());
        const engine::Vec2 b = node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width, node->getContentSize().height));
        return engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    // The four heights run from near the bottom to high on the screen, as the lines have to make
    // way for the mother at either end.
    for (const float feet : {150.0f, 420.0f, 600.0f, 800.0f}) {
        SCOPED_TRACE(feet);
        auto* birth = loader.createNode<KittyBirthLayer>(KittyBirthLayer::kLayoutName);
        ASSERT_NE(birth, nullptr);
        scene->addChild(birth, 6);
        birth->showCat(3, engine::Vec2(200.0f, feet));
        const engine::Node* mother = birth->getChildByName("Panel")->getChildByName("CAT");
        ASSERT_NE(mother, nullptr);
        const engine::Rect frame = boxOf(birth->findChildRecursive("Frame"));
        for (int i = 1; i <= KittyBirthLayer::kSuspenseLineCount; ++i) {
            const engine::Node* line = birth->getChildByName("TextNode")->getChildByName("Text" + std::to_string(i));
            const engine::Rect box = boxOf(line);
            EXPECT_FALSE(box.intersectsRect(boxOf(mother))) << "line " << i;
            // The foot and the top of the line are tested at its middle, so this is about its
            // height on the panel and not about its width.
            EXPECT_TRUE(frame.containsPoint(engine::Vec2(box.getMidX(), box.getMinY())) &&
                        frame.containsPoint(engine::Vec2(box.getMidX(), box.getMaxY())))
                << "line " << i << " on the panel";
        }
        // Taken out before the next height, so that the layers do not pile up in the scene.
        birth->removeFromParent();
    }
    EXPECT_TRUE(m_problems.empty());
}

TEST_F(HouseSceneTest, PhotoButtonsAreRefusedWhileScrollingAndForThreeFramesAfter)
{
    HouseScene* house = openHouse({3});
    stepSeconds(0.1);
    // Stands for one scroll event; the frames are counted from here.
    house->onScrolling();
    house->takePhotoS(nullptr);
    house->takePhotoL(nullptr);
    EXPECT_FALSE(house->isPhotoMode());
    EXPECT_FALSE(house->isBusy());
    for (int frame = 1; frame <= 2; ++frame) {
        // After the first and the second frame both buttons are still refused, and refused without
        // a trace: neither photo mode nor the busy mark is set.
        director.step(1.0f / 60.0f);
        house->takePhotoS(nullptr);
        house->takePhotoL(nullptr);
        EXPECT_FALSE(house->isPhotoMode()) << "frame " << frame;
        EXPECT_FALSE(house->isBusy()) << "frame " << frame;
    }
    director.step(1.0f / 60.0f);
    // The third frame has passed. The small button switches photo mode on, and the large one then
    // starts a capture, which makes the house busy.
    house->takePhotoS(nullptr);
    EXPECT_TRUE(house->isPhotoMode());
    house->takePhotoL(nullptr);
    EXPECT_TRUE(house->isBusy());
}

TEST_F(HouseSceneTest, NoTanksFloorHidesTheDepthScale)
{
    // The marks are drawn in the water, behind the floor: in the column where they stand, the
    // floor's picture is clear above the sand and its plate stands beside them, whatever depth a
    // mark falls at when the tank is cut to its cats.
    constexpr float kSandTop = 48.0f; // the sand's highest point in that column, from the bottom
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(HouseLayer::kReaderName, &HouseLayer::createForReader);
    for (const engine::Variant& theme : gameData->getHouseThemes()) {
        const std::string name = HouseScene::houseLayoutNameFor(theme.asMap());
        // The tank is never put in a scene, so this pointer is what keeps it alive for the rest of
        // the round.
        engine::RefPtr<HouseLayer> tank(loader.createNode<HouseLayer>(name));
        ASSERT_NE(tank.get(), nullptr) << name;
        // Fills in the depth marks, which have to be there before they can be measured.
        tank->initScale();
        const engine::Node* scale = tank->findChildRecursive(HouseBaseLayer::kScaleNodeName);
        ASSERT_NE(scale, nullptr) << name;
        // Becomes the right edge of the widest mark, and so the width of the strip that the floor
        // must leave free.
        float column = 0.0f;
        for (const auto& mark : scale->getChildren())
            column = std::max(column, mark->getBoundingBox().getMaxX());
        // With labels of no width the strip would be almost empty and the pixel count below would
        // pass without testing anything.
        ASSERT_GT(column, 40.0f) << name << ": the labels are measured";

        engine::Node* foreground = tank->getChildByName("FG");
        const engine::Rect plate = foreground->getChildByName("ScaleImage")->getBoundingBox();
        EXPECT_GE(plate.getMinX(), column) << name << ": the plate stands beside the marks";

        auto* floor = dynamic_cast<engine::Sprite*>(foreground->getChildByName("FGPanel"));
        ASSERT_NE(floor, nullptr) << name;
        // The first two characters of the theme's filename are dropped and the rest is put behind
        // "house_fg": "xx_a" would give "house/house_fg_a.png". A filename shorter than two
        // characters would make substr throw.
        const std::string file = "house/house_fg" + engine::lookup(theme.asMap(), "filename").asString().substr(2) + ".png";
        const auto bytes = engine::FileUtils::getInstance().getDataFromFile(file);
        ASSERT_TRUE(bytes) << file;
        const std::optional<engine::Image> picture = engine::Image::decode(*bytes, file);
        ASSERT_TRUE(picture) << file;
        int covering = 0;
        // Picture rows count from the top but the sand is measured from the bottom, so a picture
        // of 300 rows is searched in rows 0 to 251. A strip of 52.4 points covers columns 0 to 52,
        // and a pixel counts as soon as it is not fully transparent.
        for (int y = 0; y < picture->getHeight() - static_cast<int>(kSandTop); ++y)
            for (int x = 0; x < static_cast<int>(column) + 1; ++x)
                covering += picture->getPixel(x, y).a > 0 ? 1 : 0;
        EXPECT_EQ(covering, 0) << file << ": pixels over the marks' column above the sand";
    }
}

TEST_F(HouseSceneTest, EveryCaughtCatOfTheTableSwimsInTheTankEachInItsOwnSlotInDepthOrder)
{
    std::vector<int> all;
    for (const engine::Variant& cat : gameData->getCats())
        all.push_back(engine::lookup(cat.asMap(), "id").asInt());
    // Guards the point of the test: with 42 cats or fewer the old number of slots would do.
    ASSERT_GT(all.size(), 42u) << "the table has more cats than the house once had slots";
    HouseScene* house = openHouse(all);
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(m_problems.empty()) << m_problems.front();
    HouseLayer* tank = house->getHouseLayer();
    // Sets drop duplicates, so as many slots as cats means that no two cats share one.
    std::set<int> shown;
    std::set<engine::Node*> slots;
    for (HouseCatSprite* cat : tank->getCats()) {
        shown.insert(cat->getCatId());
        slots.insert(cat->getParent());
    }
    EXPECT_EQ(shown, std::set<int>(all.begin(), all.end()));
    EXPECT_EQ(slots.size(), all.size()) << "a slot of its own for every cat";
    for (int shallowest : {8, 31, 32})
        EXPECT_NE(tank->findCat(shallowest), nullptr) << "cat " << shallowest;

    // In the order of the house list, deepest first: no cat sits above one listed before it, and
    // cats of equal depth side by side.
    const engine::VariantList list = userData->getHouseCats();
    // Starting values below the first slot: as long as the first cat's depth is not 0, it goes to
    // the second branch and only has to stand above -1.
    float above = -1.0f;
    int aboveDepth = 0;
    for (const engine::Variant& entry : list) {
        const int id = engine::lookup(entry.asMap(), "cat_id").asInt();
        HouseCatSprite* cat = tank->findCat(id);
        ASSERT_NE(cat, nullptr) << id;
        const float y = cat->getParent()->getPositionY();
        const int depth = engine::lookup(gameData->getCatData(id), "depth").asInt();
        // The same depth must give the very same height, as with cats 15 and 34 at 11 m; another
        // depth must give a greater height, since the list runs from the deepest up.
        if (depth == aboveDepth)
            EXPECT_FLOAT_EQ(y, above) << "cat " << id;
        else
            EXPECT_GT(y, above) << "cat " << id;
        above = y;
        aboveDepth = depth;
    }
}

TEST_F(HouseSceneTest, ASaveOfTheFortyTwoSlotHouseLoadsAndItsShallowCatsJoinWhenCaught)
{
    // What a save of the house of 42 slots holds: catches of the 42 deepest cats only (the three
    // shallowest never showed), a cat with its kitty, and the house list it carried along.
    std::vector<int> deepest;
    // The list covers the whole table even though nothing is caught yet; its 45 cats less the
    // three shallowest leave 42, still in depth order.
    for (const engine::Variant& entry : userData->getHouseCats()) {
        const int id = engine::lookup(entry.asMap(), "cat_id").asInt();
        if (id != 8 && id != 31 && id != 32)
            deepest.push_back(id);
    }
    ASSERT_EQ(deepest.size(), 42u);
    std::string carried;
    for (int id : deepest)
        carried += (carried.empty() ? "" : ",") + std::to_string(id);
    // Written straight into the store, past the user data, to stand for what an old save brings
    // along. The check further down wants it unchanged after the house has opened.
    engine::KeyValueStore::getInstance().setStringForKey("house_cats", carried);
    // Level 2 is what makes a cat show its kitty when the house opens.
    userData->setCatLevel(30, 2);
    HouseScene* house = openHouse(deepest);
    ASSERT_NE(house, nullptr);
    HouseLayer* tank = house->getHouseLayer();
    EXPECT_EQ(tank->getCats().size(), 42u);
    ASSERT_NE(tank->findCat(30), nullptr);
    EXPECT_NE(tank->findCat(30)->getKitty(), nullptr);
    EXPECT_EQ(tank->findCat(8), nullptr) << "not caught yet";
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("house_cats", ""), carried);

    // Caught now, the three take the shallow slots; the others keep theirs.
    std::vector<float> before;
    // The heights are copied now, because opening the house again replaces the scene these cats
    // belong to.
    for (int id : deepest)
        before.push_back(tank->findCat(id)->getParent()->getPositionY());
    // Only the three new catches are named: the other 42 are in the save already and their frames
    // are loaded, so 45 cats appear.
    house = openHouse({8, 31, 32});
    tank = house->getHouseLayer();
    EXPECT_EQ(tank->getCats().size(), 45u);
    for (std::size_t i = 0; i < deepest.size(); ++i) {
        ASSERT_NE(tank->findCat(deepest[i]), nullptr) << "cat " << deepest[i];
        EXPECT_FLOAT_EQ(tank->findCat(deepest[i])->getParent()->getPositionY(), before[i]) << "cat " << deepest[i];
    }
    for (int id : {8, 31, 32}) {
        ASSERT_NE(tank->findCat(id), nullptr) << "cat " << id;
        // A greater height is nearer the surface, so the three stand above cat 3.
        EXPECT_GT(tank->findCat(id)->getParent()->getPositionY(), tank->findCat(3)->getParent()->getPositionY());
    }
}

TEST_F(HouseSceneTest, EveryHouseThemeHasATankWithASlotForEveryCat)
{
    // A whole cat picture (240 points tall, standing on its slot) fits below the tank's top.
    constexpr float kCatPictureHeight = 240.0f;
    const int cats = static_cast<int>(gameData->getCats().size());
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(HouseLayer::kReaderName, &HouseLayer::createForReader);
    for (const engine::Variant& theme : gameData->getHouseThemes()) {
        const std::string name = HouseScene::houseLayoutNameFor(theme.asMap());
        ASSERT_FALSE(name.empty()) << engine::lookup(theme.asMap(), "filename").asString();
        engine::RefPtr<HouseLayer> tank(loader.createNode<HouseLayer>(name));
        ASSERT_NE(tank.get(), nullptr) << name;
        // Never fewer than 42 slots, and more when the table is longer: 45 cats need 45.
        EXPECT_EQ(tank->getSlotCount(), std::max(42, cats)) << name;
        engine::Node* panel = tank->getChildByName("BGPanel");
        ASSERT_NE(panel, nullptr) << name;
        // Slots are numbered from 1. The highest one may stand no nearer than 240 points to the
        // panel's top, or the head of its cat would be cut off.
        for (int slot = 1; slot <= tank->getSlotCount(); ++slot)
            EXPECT_LE(tank->getSlot(slot)->getPositionY() + kCatPictureHeight, panel->getContentSize().height)
                << name << " slot " << slot;
        engine::Node* foreground = tank->getChildByName("FG");
        ASSERT_NE(foreground, nullptr) << name;
        EXPECT_NE(foreground->getChildByName("FGPanel"), nullptr) << name;
        EXPECT_NE(foreground->getChildByName("ScaleImage"), nullptr) << name;
    }
    EXPECT_TRUE(m_problems.empty()) << m_problems.front();
    // A theme that has no layout gives an empty name instead of one that cannot be loaded.
    EXPECT_EQ(HouseScene::houseLayoutNameFor({{"filename", "b"}}), "");
}

} // namespace

namespace {

TEST_F(HouseSceneTest, TheLargePhotoHoldsTheWholeTankAndTheViewComesBack)
{
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createHeadless(640, 1136);
    ASSERT_TRUE(renderer);
    // The director gets a bare pointer while this test owns the renderer, which is why the
    // director is reset at the end, before the renderer goes.
    director.setRenderer(renderer.get());
    // Cats from 3 m to 57 m: a tank far taller than the screen.
    HouseScene* house = openHouse({3, 30});
    const engine::Size design = director.getWinSize();
    const float depth = house->getHouseLayer()->getDepth();
    // Makes sure the tank really is taller than the 1136 points of the screen, or an ordinary
    // screenshot would pass as well.
    ASSERT_GT(depth, 2000.0f);
    stepSeconds(0.1);
    // Photo mode comes first; the large photo is then taken from within it.
    house->takePhotoS(nullptr);
    house->takePhotoL(nullptr);
    ASSERT_TRUE(house->isBusy());
    // Checked while the house is still busy: the capture may change the resolution only inside the
    // call, so that no later frame is laid out with the photo's size.
    EXPECT_EQ(director.getWinSize(), design) << "the design resolution is back at once";
    // The photo is finished over the following frames, and it has at most 60 of them, one second,
    // to do so.
    for (int frame = 0; frame < 60 && house->isBusy(); ++frame)
        director.step(1.0f / 60.0f);
    EXPECT_FALSE(house->isBusy());

    const std::string path = house->getCapturePath();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("cats_house_"), std::string::npos) << path;
    const std::optional<std::vector<std::uint8_t>> bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(bytes);
    std::optional<engine::Image> photo = engine::Image::decode(*bytes, path);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->getWidth(), 640);
    // As tall as the tank's depth, its fraction cut off, at one pixel a point; the width stays
    // that of the screen.
    EXPECT_EQ(photo->getHeight(), static_cast<int>(depth));
    EXPECT_TRUE(house->getHouseLayer()->getChildByName("FG")->getChildByName("FGPanel")->isVisible());
    // Ends the director's use of the renderer and the scene while both still exist.
    director.reset();
}

} // namespace
