/*
 * Drives the shop, gold purchase and theme screens as a player would and checks both what is shown
 * and what happens to balances and items. The fixture puts a scene on the director and lets frames
 * pass, then findOfClass picks the layer under test out of the running scene; taps and drags go
 * through the event dispatcher, so overlays and hit areas count. User data, game data and the
 * store market are shared state: a test sets them before it shows the screen that reads them, and
 * loops put back what would disturb their next turn. Results that arrive later, such as purchases,
 * page turns and scene changes, need stepSeconds before they can be checked.
 */
#include "shop/HouseThemeLayer.h"
#include "shop/ItemCell.h"
#include "shop/HouseThemeScene.h"
#include "shop/PurchaseLayer.h"
#include "shop/PurchaseScene.h"
#include "shop/ShopCell.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"
#include "shop/ThemeCell.h"
#include "shop/ThemeRules.h"

#include "ShopFixture.h"

#include "app/CSUtils.h"
#include "app/KeyCommands.h"
#include "data/Localization.h"
#include "data/SceneID.h"
#include "scene/HeaderLayer.h"
#include "shop/MarketConfirmLayer.h"
#include "field/MainScene.h"
#include "house/HouseScene.h"
#include "map/MapScene.h"

#include <engine/app/GLView.h>
#include <engine/events/EventTouch.h>
#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>
#include <engine/text/Label.h>
#include <engine/ui/Slider.h>
#include <engine/ui/Text.h>
#include <engine/layout/LayoutLoader.h>
#include <store/StoreInventory.h>
#include <store/StoreMarket.h>

#include <gtest/gtest.h>

namespace {

// Searches depth first, the node itself before its children in their order, and returns the first
// match or null; a null node gives null as well. The cast also accepts classes derived from T. The
// pointer does not own the node and must not be used once its scene has gone.
template <class T>
T* findOfClass(engine::Node* node)
{
    if (!node)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(node))
        return found;
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        if (T* found = findOfClass<T>(child.get()))
            return found;
    }
    return nullptr;
}

// The real layouts and art of the build, the screen shown at once.
class ShopScreensTest : public ShopFixture {
protected:
    // The search path is set before the purge, so that layouts loaded after it come from the
    // build's resources and not from a cache.
    void SetUp() override
    {
        ShopFixture::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_BINARY_DIR) + "/res"});
        engine::LayoutLoader::getInstance().purge();
        // The market is one instance for all tests, and some of them script an outcome or set a
        // presenter on it, hence a reset both before and after each test.
        store::StoreMarket::getInstance().reset();
    }
    void TearDown() override
    {
        store::StoreMarket::getInstance().reset();
        ShopFixture::TearDown();
        engine::FileUtils::getInstance().setSearchPaths({});
    }
    // The new scene takes over while the director steps, so callers can look for its layers only
    // after the 0.1 seconds have run.
    void show(engine::Scene* shown)
    {
        director.replaceScene(shown);
        stepSeconds(0.1);
    }
    // Returns null when the running scene has no shop layer; the tests assert on that before they
    // use it.
    ShopLayer* showShop()
    {
        show(ShopScene::createScene());
        return findOfClass<ShopLayer>(director.getRunningScene());
    }
    // One finger on the screen, a frame between events.
    void touch(engine::EventTouch::EventCode code, const engine::Vec2& point)
    {
        // Finger number 0 is used throughout, so the events of one gesture belong together.
        director.getEventDispatcher().dispatchTouch(code, 0, point);
        director.step(1.0f / 60.0f);
    }
    void tapAt(const engine::Vec2& point)
    {
        touch(engine::EventTouch::EventCode::Began, point);
        touch(engine::EventTouch::EventCode::Ended, point);
    }
    // Taps the centre of the node, worked out in its own coordinates and converted to the world's.
    // The touch is dispatched to the screen and not to the node, so whatever lies on top receives
    // it.
    void tapNode(const engine::Node* node)
    {
        const engine::Size& size = node->getContentSize();
        tapAt(node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f)));
    }
    // Moves in four equal steps: a drag of 400 points reports 100, 200, 300 and 400 before the
    // finger lifts there. With one frame per event the gesture takes six frames.
    void drag(const engine::Vec2& from, const engine::Vec2& to)
    {
        touch(engine::EventTouch::EventCode::Began, from);
        for (int step = 1; step <= 4; ++step)
            touch(engine::EventTouch::EventCode::Moved, from + (to - from) * (static_cast<float>(step) / 4.0f));
        touch(engine::EventTouch::EventCode::Ended, to);
    }
    ShopConfirmLayer* confirmOf(ShopLayer* shop)
    {
        // Looks only at direct children of the shop and gives null while no popup is open.
        return dynamic_cast<ShopConfirmLayer*>(shop->getChildByName(ShopLayer::kConfirmName));
    }
    // A missing text yields a readable placeholder, so a comparison fails with the missing name in
    // its message instead of crashing on null.
    static std::string textOf(engine::Node* root, const std::string& name)
    {
        auto* text = dynamic_cast<engine::ui::Text*>(root->findChildRecursive(name));
        return text ? text->getString() : "<no " + name + ">";
    }
    // The app ends and starts again: the save and the store are read back from their files.
    void restart()
    {
        // Read first, because the inventory is closed below and needs the same assets to
        // initialize again.
        const store::StoreAssets assets = store::StoreInventory::getInstance().getAssets();
        // The running scene goes before the stores are closed, so that no screen is left working
        // on a closed store.
        director.reset();
        engine::KeyValueStore::getInstance().close();
        store::StoreInventory::getInstance().close();
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_directory + "UserDefault.sqlite"));
        ASSERT_TRUE(store::StoreInventory::getInstance().open(m_directory + "StoreInventory.sqlite"));
        ASSERT_TRUE(store::StoreInventory::getInstance().initialize(assets));
        // What the last run held only in memory must go too, or the test would see more than a
        // real new start does.
        userData->resetRunState();
        director.runWithScene(engine::Scene::create());
    }
    // There is only a way to add, so the difference is added: from 150 to 100 this adds -50.
    void setSilver(int silver) { userData->addSilver(silver - userData->getSilver()); }
};

// A landing of `silver` fish paid at the pull, its card shown or not.
engine::VariantMap landing(int fieldTag, int silver, bool shown)
{
    // The parts that matter to the tests are the silver and cat_showed; fish on a card not yet
    // shown are owned but cannot be spent.
    return {{"field_tag", fieldTag}, {"seed_id", 3},        {"cat_id", 1},          {"friend_id", 0},
            {"got_silver", silver},  {"got_gold", 0},       {"cat_showed", shown}};
}

} // namespace

TEST_F(ShopScreensTest, PagesOfEightItems)
{
    // The cases sit at the edges: no items still make one page, eight fill both rows of it, and
    // the ninth opens a second page.
    struct Case {
        int items;
        int pages;
        bool lowerRowShown;
    } cases[] = {{0, 1, false}, {8, 1, true}, {9, 2, true}};
    for (const Case& c : cases) {
        engine::VariantList items;
        for (int id = 1; id <= c.items; ++id)
            items.push_back(item(id, 10));
        // Replaced before the scene is created, so that the shop is built from the new table.
        replaceTable("items.plist", items);
        show(ShopScene::createScene());
        ShopLayer* shop = findOfClass<ShopLayer>(director.getRunningScene());
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getPageCount(), c.pages) << c.items;
        ASSERT_NE(shop->getCell(0), nullptr);
        EXPECT_EQ(shop->getCell(1)->isVisible(), c.lowerRowShown) << c.items;
        EXPECT_EQ(shop->getCell(0)->getItemCell(1)->isVisible(), c.items > 0) << c.items;
        if (c.items == 9) {
            shop->next(nullptr);
            // Time for the page change to finish before the page is read.
            stepSeconds(0.5);
            EXPECT_EQ(shop->getPage(), 1);
            EXPECT_FALSE(shop->getCell(1)->isVisible()) << "one item on the second page";
            shop->next(nullptr);
            stepSeconds(0.5);
            EXPECT_EQ(shop->getPage(), 0) << "after the last page comes the first";
        }
    }
}

TEST_F(ShopScreensTest, PurchaseRowTwoCreditsTwoHundredGold)
{
    show(PurchaseScene::createScene());
    PurchaseLayer* purchase = findOfClass<PurchaseLayer>(director.getRunningScene());
    ASSERT_NE(purchase, nullptr);
    // A balance that is not zero shows that the pack is added to it and does not replace it: 7 +
    // 200 = 207.
    userData->addGold(7);
    purchase->onItemSelected(2);
    // The overlay has to be there at once, before any frame has passed; the outcome of the
    // purchase comes only with the frames that follow.
    EXPECT_NE(purchase->getChildByName(PurchaseLayer::kLoadingName), nullptr);
    stepSeconds(0.1);
    EXPECT_EQ(userData->getGold(), 207);
    EXPECT_EQ(purchase->getChildByName(PurchaseLayer::kLoadingName), nullptr);
    ASSERT_NE(purchase->getHeader(), nullptr);
    EXPECT_EQ(purchase->getHeader()->getTargetGold(), 207) << "the header is refreshed";
}

TEST_F(ShopScreensTest, ACancelledOrFailedPurchaseLeavesTheBalances)
{
    show(PurchaseScene::createScene());
    PurchaseLayer* purchase = findOfClass<PurchaseLayer>(director.getRunningScene());
    ASSERT_NE(purchase, nullptr);
    const int silver = userData->getSilver();
    // The outcome is set before the purchase starts; without one, as in the test above, the
    // purchase succeeds.
    store::StoreMarket::getInstance().scriptOutcome({store::MarketOutcome::Cancelled, 0, ""});
    purchase->onItemSelected(3);
    stepSeconds(0.1);
    // The overlay must also go after a cancel, or the player would be left with a screen that is
    // still loading.
    EXPECT_EQ(purchase->getChildByName(PurchaseLayer::kLoadingName), nullptr);
    EXPECT_EQ(userData->getGold(), 0);
    EXPECT_EQ(userData->getSilver(), silver);

    store::StoreMarket::getInstance().scriptOutcome({store::MarketOutcome::UnexpectedError, 5, ""});
    purchase->onItemSelected(0);
    stepSeconds(0.1);
    EXPECT_EQ(purchase->getChildByName(PurchaseLayer::kLoadingName), nullptr);
    EXPECT_NE(purchase->getChildByName("AlertPop"), nullptr) << "the error is shown";
    EXPECT_EQ(userData->getGold(), 0);
}

TEST_F(ShopScreensTest, ChoosingAHouseThemeLeavesOnceAfterThreeTenths)
{
    userData->addItemNumber(12, 1);
    show(HouseThemeScene::createScene());
    HouseThemeLayer* themes = findOfClass<HouseThemeLayer>(director.getRunningScene());
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(themes->getPage(), 0);
    // Theme 1 (a friend's) is locked: its banner does nothing.
    themes->onBannerClick(1);
    EXPECT_EQ(themes->getChildByName(ThemeLayer::kConfirmName), nullptr);

    // The theme is stored at once, while leaving the screen waits for 0.3 seconds.
    themes->onThemeChanged(40);
    EXPECT_EQ(userData->getHouseThemeId(), 40);
    // The two steps bracket that delay: at 0.25 seconds the layer is still staying, at 0.35 it is
    // leaving.
    stepSeconds(0.25);
    EXPECT_FALSE(themes->isLeaving());
    stepSeconds(0.1);
    EXPECT_TRUE(themes->isLeaving());
    themes->close(nullptr); // ignored once leaving
    themes->onThemeChanged(0);
    stepSeconds(0.5);
    EXPECT_EQ(userData->getHouseThemeId(), 0) << "the choice itself is stored";
}

// Opened from the main scene, a confirmed house theme still ends in the house: a "close" tapped
// while the change is on its way is ignored, at once and just before the scene changes.
TEST_F(ShopScreensTest, CloseIsIgnoredBetweenAConfirmedThemeAndTheSceneChange)
{
    // Both times lie inside the 0.3 seconds between the choice and the scene change.
    for (double closeAfter : {0.0, 0.25}) {
        SCOPED_TRACE(closeAfter);
        userData->addItemNumber(12, 1);
        // Main is where an ordinary close would lead, so a close that got through would show as
        // MainScene instead of HouseScene.
        gameData->setLastSceneID(tama::SceneID::Main);
        show(HouseThemeScene::createScene());
        HouseThemeLayer* themes = findOfClass<HouseThemeLayer>(director.getRunningScene());
        ASSERT_NE(themes, nullptr);
        themes->onThemeChanged(40);
        stepSeconds(closeAfter);
        themes->close(nullptr);
        // Long enough for the rest of the delay and the scene change, whichever moment the close
        // came at.
        stepSeconds(1.0);
        EXPECT_NE(findOfClass<HouseScene>(director.getRunningScene()), nullptr);
        EXPECT_EQ(findOfClass<MainScene>(director.getRunningScene()), nullptr);
    }
}

TEST_F(ShopScreensTest, TheFirstTapSelectsAndOnlyASecondTapOnTheSameItemOpensTheBuyingPopup)
{
    ShopLayer* shop = showShop();
    ASSERT_NE(shop, nullptr);
    // Slots count from 1 within a row and rows from 0, four items to a row: row 1, slot 3 is index
    // 1 * 4 + 3 - 1 = 6.
    ItemCell* first = shop->getCell(0)->getItemCell(1);
    ItemCell* second = shop->getCell(0)->getItemCell(2);
    ItemCell* lower = shop->getCell(1)->getItemCell(3);
    const engine::VariantList& items = shop->getItems();
    // Builds the expected title from the same record the shop shows, so the test does not depend
    // on the wording of the table.
    auto titleOf = [&](int index) {
        return Localization::getShopItemTitle(engine::lookup(items[static_cast<std::size_t>(index)].asMap(), "name").asString());
    };
    // -1 stands for no selection.
    EXPECT_EQ(shop->getSelectedIndex(), -1);

    tapNode(first);
    EXPECT_EQ(shop->getSelectedIndex(), 0);
    EXPECT_TRUE(first->isHighlight());
    EXPECT_EQ(textOf(shop, "TextLabel"), titleOf(0));
    EXPECT_EQ(confirmOf(shop), nullptr);

    // Another row: the selection and the detail move, the upper row loses its highlight.
    tapNode(lower);
    EXPECT_EQ(shop->getSelectedIndex(), 6);
    EXPECT_EQ(shop->getSelectedRow(), 1);
    EXPECT_TRUE(lower->isHighlight());
    EXPECT_FALSE(first->isHighlight());
    EXPECT_EQ(textOf(shop, "TextLabel"), titleOf(6));
    EXPECT_EQ(confirmOf(shop), nullptr);

    // This is the third tap in the shop but the first on this item; what counts is whether the
    // item tapped is the selected one, not the number of taps.
    tapNode(second);
    EXPECT_EQ(shop->getSelectedIndex(), 1);
    EXPECT_TRUE(second->isHighlight());
    EXPECT_FALSE(lower->isHighlight());
    EXPECT_EQ(confirmOf(shop), nullptr) << "a different item only moves the selection";

    tapNode(second);
    ShopConfirmLayer* confirm = confirmOf(shop);
    ASSERT_NE(confirm, nullptr);
    // Compared by id, because the popup must have received the record of the selected item and not
    // just have opened.
    EXPECT_EQ(engine::lookup(confirm->getItem(), "id").asInt(), engine::lookup(items[1].asMap(), "id").asInt());
    // The popup covers the shop: a tap on another item reaches nothing below it.
    tapNode(first);
    EXPECT_EQ(shop->getSelectedIndex(), 1);
    tapNode(confirm->findChildRecursive("CancelButton"));
    EXPECT_EQ(confirmOf(shop), nullptr);
    EXPECT_EQ(shop->getSelectedIndex(), 1) << "the item stays selected after cancelling";
    // A single tap is enough here, since the cancel kept the selection.
    tapNode(second);
    EXPECT_NE(confirmOf(shop), nullptr) << "one more tap opens it again";
}

// The window's keys answer the buying popup and the payment sheet as their buttons would: Enter
// buys, Escape cancels.
TEST_F(ShopScreensTest, EnterBuysAndEscapeCancelsOnTheBuyingPopupAndThePaymentSheet)
{
    KeyCommands::install();
    // Sends the event through the dispatcher as a custom event and lets the answer run for a few
    // frames.
    auto press = [this](const char* keyEvent) {
        director.getEventDispatcher().dispatchCustomEvent(keyEvent);
        stepSeconds(0.1);
    };

    ShopLayer* shop = showShop();
    ASSERT_NE(shop, nullptr);
    ItemCell* first = shop->getCell(0)->getItemCell(1);
    // A reference into the shop's own list, valid only while that shop exists; the id and the
    // price are copied out of it before the purchase screen replaces the shop.
    const engine::VariantMap& record = shop->getItems()[0].asMap();
    const int itemId = engine::lookup(record, "id").asInt();
    const int price = engine::lookup(record, "price").asInt();
    // Enough for three units, so a purchase of one leaves two prices' worth and a cancel leaves
    // all three.
    setSilver(price * 3);
    const int owned = userData->getItemNumber(itemId);
    // Escape comes first because it must change nothing; the purchase after it then starts from
    // the same balance.
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "Enter on the buying popup" : "Escape on the buying popup");
        // In the first turn these taps select and then open. In the second the item is still
        // selected, so the first tap opens the popup and the other one falls on the popup, which
        // keeps it from the shop.
        tapNode(first);
        tapNode(first);
        ShopConfirmLayer* confirm = confirmOf(shop);
        ASSERT_NE(confirm, nullptr);
        // The buttons the keys would press are checked before the key is sent, so a failure tells
        // a wrong target from a key that did nothing.
        EXPECT_EQ(KeyCommands::findConfirmButton(), confirm->findChildRecursive("BuyButton"));
        EXPECT_EQ(KeyCommands::findBackButton(), confirm->findChildRecursive("CancelButton"));
        press(buy ? engine::GLView::kConfirmKeyEvent : engine::GLView::kBackKeyEvent);
        EXPECT_EQ(confirmOf(shop), nullptr);
        EXPECT_EQ(userData->getItemNumber(itemId), owned + (buy ? 1 : 0));
        EXPECT_EQ(userData->getSilver(), price * (buy ? 2 : 3));
    }

    // With a presenter the market asks the player through the sheet; in the purchase tests above,
    // which set none, the outcome comes without a question.
    store::StoreMarket::getInstance().setPresenter(&MarketConfirmLayer::present);
    show(PurchaseScene::createScene());
    PurchaseLayer* purchase = findOfClass<PurchaseLayer>(director.getRunningScene());
    ASSERT_NE(purchase, nullptr);
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "Enter on the payment sheet" : "Escape on the payment sheet");
        purchase->onItemSelected(2);
        stepSeconds(0.1);
        // The sheet hangs on the scene and not on the purchase layer, so it is looked up there.
        engine::Node* sheet = director.getRunningScene()->getChildByName(MarketConfirmLayer::kName);
        ASSERT_NE(sheet, nullptr);
        // In front of the purchase screen's own loading overlay and close button.
        EXPECT_EQ(KeyCommands::findConfirmButton(), sheet->findChildRecursive("BuyButton"));
        EXPECT_EQ(KeyCommands::findBackButton(), sheet->findChildRecursive("CancelButton"));
        press(buy ? engine::GLView::kConfirmKeyEvent : engine::GLView::kBackKeyEvent);
        EXPECT_EQ(director.getRunningScene()->getChildByName(MarketConfirmLayer::kName), nullptr);
        // Either answer ends the purchase, so the loading overlay has to go in both turns.
        EXPECT_EQ(purchase->getChildByName(PurchaseLayer::kLoadingName), nullptr);
        // The cancelled turn leaves 0, and the bought one adds the 200 gold of row 2.
        EXPECT_EQ(userData->getGold(), buy ? 200 : 0);
    }
    // The purchase screen is still there, and Escape now leaves it.
    EXPECT_EQ(findOfClass<PurchaseLayer>(director.getRunningScene()), purchase);
    // With the sheet gone the search for a back button falls through to the purchase screen's own.
    EXPECT_NE(KeyCommands::findBackButton(), nullptr);
}

TEST_F(ShopScreensTest, TheSliderRunsFromOneToTheMostThePlayerCanPayAndNeverAboveAHundred)
{
    const struct Case {
        int silver;
        int price;
        int atZero;
        int atHundred;
    } cases[] = {
        {100000, 30, 1, 100}, // could pay for 3333: capped at 100
        {3000, 30, 1, 100},   // exactly 100 units
        {600, 30, 1, 20},     // 20 units at most
        {30, 30, 1, 1},       // one unit
        {29, 30, 1, 1},       // not even one: one unit shown, not bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silver);
        // The table is reduced to one item with the price of the case, so the first cell is the
        // item under test.
        replaceTable("items.plist", {item(1, c.price)});
        setSilver(c.silver);
        ShopLayer* shop = showShop();
        ASSERT_NE(shop, nullptr);
        // Each turn shows a new shop with nothing selected, so the first tap selects and the
        // second opens the popup.
        tapNode(shop->getCell(0)->getItemCell(1));
        tapNode(shop->getCell(0)->getItemCell(1));
        ShopConfirmLayer* confirm = confirmOf(shop);
        ASSERT_NE(confirm, nullptr);
        auto* slider = dynamic_cast<engine::ui::Slider*>(confirm->findChildRecursive("Slider"));
        ASSERT_NE(slider, nullptr);
        // Having exactly the price is enough: 30 silver pays for one unit at 30, 29 does not.
        const bool affordable = c.silver >= c.price;
        // 120 is the dimmed look of a button for something the player cannot pay.
        EXPECT_EQ(confirm->findChildRecursive("BuyButton")->getOpacity(), affordable ? 255 : 120);
        EXPECT_EQ(slider->getPercent(), 0);
        EXPECT_EQ(confirm->getQuantity(), c.atZero);

        // Dragged past its right end, then past its left end, by the finger.
        const engine::Vec2 middle = slider->convertToWorldSpace(
            engine::Vec2(slider->getContentSize().width / 2.0f, slider->getContentSize().height / 2.0f));
        // The finger ends well beyond the track; the slider has to stop at 100 instead of running
        // on.
        drag(middle, middle + engine::Vec2(400.0f, 0.0f));
        EXPECT_EQ(slider->getPercent(), 100);
        EXPECT_EQ(confirm->getQuantity(), c.atHundred);
        EXPECT_EQ(textOf(confirm, "CurrentNumberText"), Localization::getShopItemBuyNumber(c.atHundred));
        // The total follows the number: 20 units at 30 show a need of 600.
        EXPECT_EQ(textOf(confirm, "CurrentMoneyText"), Localization::getShopItemNeedMoney(c.atHundred * c.price));
        // Starts at the middle of the track and not at the thumb, which stands at the right end;
        // the slider follows the finger from wherever it touches.
        drag(middle, middle - engine::Vec2(400.0f, 0.0f));
        EXPECT_EQ(slider->getPercent(), 0);
        EXPECT_EQ(confirm->getQuantity(), c.atZero);
        EXPECT_EQ(textOf(confirm, "CurrentNumberText"), Localization::getShopItemBuyNumber(c.atZero));
        EXPECT_EQ(textOf(confirm, "CurrentMoneyText"), Localization::getShopItemNeedMoney(c.atZero * c.price));

        // Bought at 100 per cent: exactly what the popup said.
        drag(middle, middle + engine::Vec2(400.0f, 0.0f));
        tapNode(confirm->findChildRecursive("BuyButton"));
        // With 29 silver the popup still shows one unit for 30, so the refusal has to come when
        // the button is tapped.
        if (affordable) {
            EXPECT_EQ(confirmOf(shop), nullptr);
            EXPECT_EQ(userData->getItemNumber(1), c.atHundred);
            // For example 100000 - 100 * 30 = 97000, and 600 - 20 * 30 = 0.
            EXPECT_EQ(userData->getSilver(), c.silver - c.atHundred * c.price);
        } else {
            EXPECT_EQ(confirmOf(shop), confirm) << "a refused purchase leaves the popup open";
            EXPECT_EQ(userData->getItemNumber(1), 0);
            EXPECT_EQ(userData->getSilver(), c.silver);
        }
        // Takes the units back, because the turns share one save and each expects to start from
        // none.
        userData->addItemNumber(1, -userData->getItemNumber(1));
    }
}

TEST_F(ShopScreensTest, AfterARestartTheFishOfLandingsNotYetShownCannotBeSpent)
{
    // The last run paid two landings at the pull, 30 fish for a card that was shown and 60 for
    // one that was not, and ended there.
    setSilver(150);
    // The 150 fish already include both landings; only the 60 of the unshown card are held back,
    // which leaves 150 - 60 = 90.
    userData->setLandingQueue(tama::LandingQueue::fromList({landing(2, 30, true), landing(1, 60, false)}));
    // The queue and the balance must come back from the files, so the hold on the fish has to
    // survive the restart too.
    restart();
    // The price lies between the 90 that can be spent and the 150 owned, so whether the item can
    // be bought depends on the unshown card alone.
    replaceTable("items.plist", {item(1, 100)});
    EXPECT_EQ(userData->getSilver(), 150);

    ShopLayer* shop = showShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getHeader()->getTargetSilver(), 90) << "the header counts only what can be spent";
    tapNode(shop->getCell(0)->getItemCell(1));
    tapNode(shop->getCell(0)->getItemCell(1));
    ShopConfirmLayer* confirm = confirmOf(shop);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getMoney(), 90) << "150 fish, 60 of them still on an unshown card";
    // One unit is shown even though it costs more than the 90 fish at hand.
    EXPECT_EQ(confirm->getQuantity(), 1);
    EXPECT_EQ(confirm->findChildRecursive("BuyButton")->getOpacity(), 120);
    // The dimmed button can still be tapped; the tap must neither close the popup nor take fish or
    // add the item.
    tapNode(confirm->findChildRecursive("BuyButton"));
    EXPECT_EQ(confirmOf(shop), confirm);
    EXPECT_EQ(userData->getSilver(), 150);
    EXPECT_EQ(userData->getItemNumber(1), 0);
    // The item stays selected after the cancel, which is why a single tap opens the popup again
    // below.
    tapNode(confirm->findChildRecursive("CancelButton"));

    // Once that card has been shown, the fish can be spent.
    userData->setLandingQueue(tama::LandingQueue::fromList({landing(2, 30, true), landing(1, 60, true)}));
    tapNode(shop->getCell(0)->getItemCell(1));
    // A new popup, so the old pointer is replaced; this one works with the amount that can be
    // spent now.
    confirm = confirmOf(shop);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getMoney(), 150);
    EXPECT_EQ(confirm->findChildRecursive("BuyButton")->getOpacity(), 255);
    tapNode(confirm->findChildRecursive("BuyButton"));
    // 150 - 100 = 50: the fish from the landings are now spent like any others.
    EXPECT_EQ(userData->getSilver(), 50);
    EXPECT_EQ(userData->getItemNumber(1), 1);
}

TEST_F(ShopScreensTest, ThemeInfoTextsAreLabelsInThePlayersLanguageWithLinesTenPointsTallerThanTheFont)
{
    // Puts the language back in its destructor, so this also happens when a failed ASSERT leaves
    // the test early.
    struct LanguageReset {
        tama::UserData* user;
        ~LanguageReset() { user->setLanguageCode(1); }
    } languageReset{userData};
    const engine::VariantList themes = gameData->getHouseThemes();
    // The four slots of the first page are compared with the first four themes, so there must be
    // that many.
    ASSERT_GE(themes.size(), 4u);
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        userData->setLanguageCode(language);
        // The screen is built again for each language, after the code was set, so its texts and
        // fonts are chosen for it.
        show(HouseThemeScene::createScene());
        HouseThemeLayer* list = findOfClass<HouseThemeLayer>(director.getRunningScene());
        ASSERT_NE(list, nullptr);
        engine::Node* page = list->getChildByName("current");
        ASSERT_NE(page, nullptr);
        for (int slot = 1; slot <= 4; ++slot) {
            // The cells are named from Cell1 to Cell4 while the list of themes starts at 0, hence
            // slot - 1 below.
            auto* cell = dynamic_cast<ThemeCell*>(page->findChildRecursive("Cell" + std::to_string(slot)));
            ASSERT_NE(cell, nullptr);
            // The cast also checks the kind of node: a text widget in place of the label would
            // give null.
            auto* info = dynamic_cast<engine::Label*>(cell->findChildRecursive(ThemeCell::kInfoTextName));
            ASSERT_NE(info, nullptr) << "slot " << slot;
            EXPECT_EQ(info->getString(), ThemeRules::getInfoText(themes[static_cast<std::size_t>(slot - 1)].asMap()));
            EXPECT_FALSE(info->getString().empty());
            // A font size of 20, for example, requires a line height of 30.
            EXPECT_FLOAT_EQ(info->getLineHeight(), info->getFontSize() + 10.0f);
            EXPECT_EQ(info->getFontFile(), CSUtils::getFontNameForLanguage(language));
            EXPECT_EQ(info->getTextColor().r, 0);
            // The text stays inside its panel.
            const engine::Rect box = info->getBoundingBox();
            // The bounding box is given in the parent's coordinates, so from 0 to the height of
            // the parent is exactly the inside of the panel.
            const engine::Size& panel = info->getParent()->getContentSize();
            EXPECT_GE(box.getMinY(), 0.0f) << "slot " << slot;
            EXPECT_LE(box.getMaxY(), panel.height) << "slot " << slot;
        }
        // The info button shows the panel; a tap on the panel hides it again.
        auto* cell = dynamic_cast<ThemeCell*>(page->findChildRecursive("Cell2"));
        // The panel starts hidden; its label is filled in all the same, which is why it could be
        // checked above.
        engine::Node* panel = cell->findChildRecursive("InfoPanel");
        EXPECT_FALSE(panel->isVisible());
        tapNode(cell->findChildRecursive("InfoButton"));
        EXPECT_TRUE(panel->isVisible());
        tapNode(panel);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(ShopScreensTest, TheShopClosesToTheSceneItWasOpenedFromEvenAfterTheGoldPurchases)
{
    // Both openers are tried, since a shop that went back to one fixed scene would pass with only
    // one of them.
    for (const tama::SceneID opener : {tama::SceneID::House, tama::SceneID::Main}) {
        SCOPED_TRACE(static_cast<int>(opener));
        // Set before the shop is shown, and it has to outlast the trip to the purchases: the shop
        // opened on the way back must still close to this scene and not to the purchases.
        gameData->setLastSceneID(opener);
        ShopLayer* shop = showShop();
        ASSERT_NE(shop, nullptr);
        shop->chargeGold();
        // Half a second lets the scene change finish before the new layer is looked up.
        stepSeconds(0.5);
        PurchaseLayer* purchase = findOfClass<PurchaseLayer>(director.getRunningScene());
        ASSERT_NE(purchase, nullptr);
        purchase->close(nullptr);
        stepSeconds(0.5);
        // The way back creates the running scene anew, so the layer is searched for again instead
        // of using the earlier pointer.
        shop = findOfClass<ShopLayer>(director.getRunningScene());
        ASSERT_NE(shop, nullptr) << "the purchases go back to the shop";
        shop->close(nullptr);
        stepSeconds(0.5);
        engine::Scene* running = director.getRunningScene();
        if (opener == tama::SceneID::House)
            EXPECT_NE(findOfClass<HouseScene>(running), nullptr) << "opened from the house, the shop goes back there";
        else
            EXPECT_NE(findOfClass<MainScene>(running), nullptr);
    }
}

TEST_F(ShopScreensTest, TheShopDetailAndTheSpotConfirmationAreInThePlayersFont)
{
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        // Set before either screen is built, so that their labels take the font for this language.
        userData->setLanguageCode(language);
        ShopLayer* shop = showShop();
        ASSERT_NE(shop, nullptr);
        auto* detail = dynamic_cast<engine::Label*>(shop->findChildRecursive("DetailTextLabel"));
        ASSERT_NE(detail, nullptr);
        // The expected font is asked for after the language was set, so it is the one that goes
        // with the current turn.
        EXPECT_EQ(detail->getFontFile(), CSUtils::getDefaultFontName());

        // The second screen under test is the map; its confirmation text is found by name without
        // opening anything first.
        show(MapScene::createScene());
        auto* confirm = dynamic_cast<engine::Label*>(director.getRunningScene()->findChildRecursive("DetailText"));
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->getFontFile(), CSUtils::getDefaultFontName());
    }
    // The language is part of the user data, so it goes back to 1 after the last turn.
    userData->setLanguageCode(1);
}
