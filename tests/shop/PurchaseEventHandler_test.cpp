/*
 * Checks that store events reach the log as tagged lines and that the gold packs have their
 * prices. The fixture puts its own sink in place of the log, raise() sends one event through the
 * director's dispatcher, and the lines caught on the way are compared with the expected ones. A
 * handler listens from its construction to its destruction, so a test controls the listening just
 * by the handler's scope. The pack rows at the end are plain lookups that need no running app.
 */
#include "shop/PurchaseEventHandler.h"
#include "shop/PurchaseRows.h"

#include "AppFixture.h"

#include <engine/core/Log.h>
#include <engine/events/EventDispatcher.h>
#include <store/StoreEvents.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ev = store::events;

namespace {

class PurchaseEventHandlerTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Installed after the base set-up, so what that logs is not collected. The sink that was
        // there before is kept to be put back.
        m_previous = engine::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    void TearDown() override
    {
        // The lambda holds a pointer to this fixture, so it must be taken out before the fixture
        // is destroyed, or later log lines would be written into freed memory.
        engine::setLogSink(m_previous);
        AppFixture::TearDown();
    }

    // Returns just the lines of this one event, since the list is cleared first. The handler has
    // to log during the dispatch itself, because no frame is stepped before the lines are read.
    std::vector<std::string> raise(const char* name, engine::VariantMap values = {})
    {
        m_lines.clear();
        director.getEventDispatcher().dispatchCustomEvent(name, engine::Variant(values));
        return m_lines;
    }

    std::vector<std::string> m_lines;
    engine::LogSink m_previous;
};

std::string tagged(const std::string& text)
{
    // The expected texts in the tables leave out the tag, which is put in front here with one
    // space.
    return std::string(PurchaseEventHandler::kTag) + " " + text;
}

} // namespace

TEST_F(PurchaseEventHandlerTest, EveryEventIsLoggedWithItsValues)
{
    // Constructing the handler is all it takes to subscribe; it is not used by name afterwards.
    PurchaseEventHandler handler;
    const engine::VariantMap item{{ev::kItemId, "gold_fish_200"}};
    // One event may give several lines. A market purchase logs the item and payload first and then
    // one line for each extra value it carries, so a purchase with just a signature gives two
    // lines and one without extra info gives one. A refresh gives a heading and one line per
    // product, with the price left empty when it is missing.
    struct Case {
        const char* event;
        engine::VariantMap values;
        std::vector<std::string> lines;
    } cases[] = {
        {ev::kBillingNotSupported, {}, {"BillingNotSupported"}},
        {ev::kBillingSupported, {}, {"BillingSupported"}},
        {ev::kCurrencyBalanceChanged,
         {{ev::kItemId, "currency_gold"}, {ev::kBalance, 250}, {ev::kAmountAdded, 200}},
         {"CurrencyBalanceChanged: currency_gold 250 200"}},
        {ev::kGoodBalanceChanged,
         {{ev::kItemId, "item_3"}, {ev::kBalance, 4}, {ev::kAmountAdded, -1}},
         {"GoodBalanceChanged: item_3 4 -1"}},
        {ev::kGoodEquipped, {{ev::kItemId, "item_12"}}, {"GoodEquipped: item_12"}},
        {ev::kGoodUnEquipped, {{ev::kItemId, "item_12"}}, {"GoodUnEquipped: item_12"}},
        {ev::kGoodUpgrade, {{ev::kItemId, "item_12"}, {ev::kUpgradeItemId, "up_1"}}, {"GoodUpgrade: item_12 with upgrade up_1"}},
        {ev::kItemPurchaseStarted, item, {"ItemPurchaseStarted: gold_fish_200"}},
        {ev::kItemPurchased, {{ev::kItemId, "gold_fish_200"}, {ev::kPayload, "p"}}, {"ItemPurchased: gold_fish_200 p"}},
        {ev::kMarketPurchaseStarted, item, {"MarketPurchaseStarted: gold_fish_200"}},
        {ev::kMarketPurchase,
         {{ev::kItemId, "gold_fish_200"},
          {ev::kPayload, ""},
          {ev::kExtraInfo, engine::VariantMap{{ev::kOriginalJson, "{}"}, {ev::kSignature, "sig"}, {ev::kUserId, "u1"}}}},
         {"MarketPurchase: gold_fish_200 payload: ", "MarketPurchase: Original JSON {}", "MarketPurchase: Signature sig",
          "MarketPurchase: User ID u1"}},
        {ev::kMarketPurchase,
         {{ev::kItemId, "gold_fish_50"}, {ev::kExtraInfo, engine::VariantMap{{ev::kSignature, "s"}}}},
         {"MarketPurchase: gold_fish_50 payload: ", "MarketPurchase: Signature s"}},
        {ev::kMarketPurchase, item, {"MarketPurchase: gold_fish_200 payload: "}},
        {ev::kMarketPurchaseCancelled, item, {"MarketPurchaseCancelled: gold_fish_200"}},
        {ev::kMarketPurchaseVerification, item, {"MarketPurchaseVerification: gold_fish_200"}},
        {ev::kRestoreTransactionsStarted, {}, {"RestoreTransactionsStarted"}},
        {ev::kRestoreTransactionsFinished, {{ev::kSuccess, true}}, {"RestoreTransactionsFinished: YES"}},
        {ev::kRestoreTransactionsFinished, {}, {"RestoreTransactionsFinished: NO"}},
        {ev::kUnexpectedErrorInStore, {{ev::kErrorCode, 7}}, {"UnexpectedErrorInStore: 7"}},
        {ev::kMarketItemsRefreshStarted, {}, {"MarketItemsRefreshStarted"}},
        {ev::kMarketItemsRefreshed,
         {{ev::kMarketItems, engine::VariantList{engine::VariantMap{{ev::kProductId, "p1"}, {ev::kPrice, "$0.99"}},
                                                 engine::VariantMap{{ev::kProductId, "p2"}}}}},
         {"onMarketItemsRefreshed", "Market Item: p1 $0.99", "Market Item: p2 "}},
        {ev::kMarketItemsRefreshFailed, {{ev::kErrorMessage, "offline"}}, {"MarketItemsRefreshFailed offline"}},
        {ev::kMarketRefund, {}, {"MarketRefund"}},
        {ev::kIabServiceStarted, {}, {"IabServiceStarted"}},
        {ev::kIabServiceStopped, {}, {"IabServiceStopped"}},
        {ev::kStoreControllerInitialized, {}, {"StoreControllerInitialized"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(tagged(line));
        // The whole lists are compared, so a missing, additional or misplaced line fails as well
        // as a wrong text.
        EXPECT_EQ(raise(c.event, c.values), expected) << c.event;
    }
}

TEST_F(PurchaseEventHandlerTest, MissingValuesAreEmptyOrZero)
{
    PurchaseEventHandler handler;
    // The two spaces are right: the item id between them is empty, and the balance and the added
    // amount are both 0.
    EXPECT_EQ(raise(ev::kCurrencyBalanceChanged), std::vector<std::string>{tagged("CurrencyBalanceChanged:  0 0")});
    EXPECT_EQ(raise(ev::kUnexpectedErrorInStore, {{ev::kErrorCode, "seven"}}),
              std::vector<std::string>{tagged("UnexpectedErrorInStore: 0")})
        << "a value of the wrong kind counts as missing";
}

TEST_F(PurchaseEventHandlerTest, StopsListeningWhenDestroyed)
{
    {
        PurchaseEventHandler handler;
    }
    // The handler is gone by now, so the event finds no listener. A subscription left behind would
    // call into a destroyed object.
    EXPECT_TRUE(raise(ev::kBillingSupported).empty());
}

TEST(PurchaseRows, TheFourPacks)
{
    EXPECT_EQ(PurchaseRows::getRow(0).gold, 50);
    EXPECT_EQ(PurchaseRows::getRow(0).itemId, "gold_fish_50");
    EXPECT_EQ(PurchaseRows::getRow(2).gold, 200);
    EXPECT_EQ(PurchaseRows::getRow(2).yen, 360);
    EXPECT_EQ(PurchaseRows::getRow(2).itemId, "gold_fish_200");
    EXPECT_EQ(PurchaseRows::getRow(3).yen, 480);
    // Rows count from 0, so 4 is one past the last pack. It gives an empty row with 0 gold and no
    // item id rather than an error.
    EXPECT_EQ(PurchaseRows::getRow(4).gold, 0);
    EXPECT_EQ(PurchaseRows::getRow(4).itemId, "");
    EXPECT_EQ(PurchaseRows::getPriceText(360), "JP￥360");
}
