#include "shop/HouseThemeLayer.h"
#include "shop/ItemCell.h"
#include "shop/HouseThemeScene.h"
#include "shop/PurchaseLayer.h"
#include "shop/PurchaseScene.h"
#include "shop/ShopCell.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"

#include "ShopFixture.h"

#include "field/HeaderLayer.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <store/StoreMarket.h>

#include <gtest/gtest.h>

namespace {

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
    void SetUp() override
    {
        ShopFixture::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_BINARY_DIR) + "/res"});
        engine::LayoutLoader::getInstance().purge();
        store::StoreMarket::getInstance().reset();
    }
    void TearDown() override
    {
        store::StoreMarket::getInstance().reset();
        ShopFixture::TearDown();
        engine::FileUtils::getInstance().setSearchPaths({});
    }
    void show(engine::Scene* shown)
    {
        director.replaceScene(shown);
        stepSeconds(0.1);
    }
};

} // namespace

TEST_F(ShopScreensTest, PagesOfEightItems)
{
    struct Case {
        int items;
        int pages;
        bool lowerRowShown;
    } cases[] = {{0, 1, false}, {8, 1, true}, {9, 2, true}};
    for (const Case& c : cases) {
        engine::VariantList items;
        for (int id = 1; id <= c.items; ++id)
            items.push_back(item(id, 10));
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
    userData->addGold(7);
    purchase->onItemSelected(2);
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
    store::StoreMarket::getInstance().scriptOutcome({store::MarketOutcome::Cancelled, 0, ""});
    purchase->onItemSelected(3);
    stepSeconds(0.1);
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

    themes->onThemeChanged(40);
    EXPECT_EQ(userData->getHouseThemeId(), 40);
    stepSeconds(0.25);
    EXPECT_FALSE(themes->isLeaving());
    stepSeconds(0.1);
    EXPECT_TRUE(themes->isLeaving());
    themes->close(nullptr); // ignored once leaving
    themes->onThemeChanged(0);
    stepSeconds(0.5);
    EXPECT_EQ(userData->getHouseThemeId(), 0) << "the choice itself is stored";
}
