/*
 * Drives simulated purchases and checks the events they raise and the gold they credit. A purchase
 * starts with buyItem, which only returns a status; the rest happens while the Director is stepped
 * by hand, frame by frame. The fixture listens to every store event and records names and payloads
 * side by side, so a test can compare the whole sequence. Outcomes other than success come from a
 * scripted outcome or from a presenter whose answer the test holds back.
 */
#include "store/StoreEvents.h"
#include "store/StoreInventory.h"
#include "store/StoreMarket.h"

#include <engine/events/EventCustom.h>
#include <engine/events/EventDispatcher.h>
#include <engine/scene/Director.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using store::MarketOutcome;
using store::MarketRequest;
namespace ev = store::events;

namespace {

class StoreMarketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-market-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
        ASSERT_TRUE(m_inventory.open(m_directory + "/StoreInventory.sqlite"));
        store::StoreAssets assets;
        assets.currencies = {{"Gold", "", "currency_gold"}, {"Silver", "", "currency_silver"}};
        assets.goods = {{"Food", "", "item_3"}};
        assets.currencyPacks = {{"200", "200", "gold_fish_200", "net.example.product3", 200, "currency_gold", 4.99}};
        ASSERT_TRUE(m_inventory.initialize(assets));
        // The Director is shared by all tests in the process, so it is reset before the listeners
        // are added and again in TearDown, as they capture this fixture.
        engine::Director::getInstance().reset();
        for (const char* name : ev::kAll) {
            const std::string event = name;
            engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
                event, [this, event](engine::EventCustom* raised) {
                    // Both lists grow together, so m_payloads[i] belongs to m_events[i]. Tests
                    // that clear one must clear the other.
                    m_events.push_back(event);
                    m_payloads.push_back(raised->getPayload().asMap());
                });
        }
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        m_inventory.close();
        std::filesystem::remove_all(m_directory);
    }

    void step() { engine::Director::getInstance().step(1.0f / 60.0f); }
    int gold() { return m_inventory.balance("currency_gold").balance; }

    std::string m_directory;
    store::StoreInventory m_inventory;
    // Declared after the inventory it refers to, so it is built later and destroyed earlier.
    store::StoreMarket m_market{m_inventory};
    std::vector<std::string> m_events;
    std::vector<engine::VariantMap> m_payloads;
};

} // namespace

TEST_F(StoreMarketTest, APurchaseCreditsThePackAfterTheRequestReturns)
{
    // A starting balance other than zero tells the two numbers in the event apart: the new balance
    // is 5 + 200 = 205, the amount added 200.
    ASSERT_TRUE(m_inventory.give("currency_gold", 5).ok());
    EXPECT_EQ(m_market.buyItem("gold_fish_200", "dev"), MarketRequest::Started);
    EXPECT_TRUE(m_events.empty()) << "nothing is reported from inside the request";
    // The refused second request leaves no trace: the list below holds a single start event and
    // one credit.
    EXPECT_EQ(m_market.buyItem("gold_fish_200"), MarketRequest::Busy);
    // A purchase takes two frames here; the presenter test below shows the first one asking and a
    // later one delivering the result.
    step();
    step();
    EXPECT_EQ(gold(), 205);
    EXPECT_EQ(m_events, (std::vector<std::string>{ev::kMarketPurchaseStarted, ev::kMarketPurchase,
                                                  ev::kCurrencyBalanceChanged, ev::kItemPurchased}));
    EXPECT_EQ(engine::lookup(m_payloads[1], ev::kPayload).asString(), "dev");
    EXPECT_FALSE(engine::lookup(engine::lookup(m_payloads[1], ev::kExtraInfo).asMap(), ev::kOriginalJson).asString().empty());
    EXPECT_EQ(engine::lookup(m_payloads[2], ev::kItemId).asString(), "currency_gold");
    EXPECT_EQ(engine::lookup(m_payloads[2], ev::kBalance).asInt(), 205);
    EXPECT_EQ(engine::lookup(m_payloads[2], ev::kAmountAdded).asInt(), 200);
    EXPECT_FALSE(m_market.isPurchaseRunning());
}

TEST_F(StoreMarketTest, OnlyCurrencyPacksAreSold)
{
    // A declared good is still refused here, as only currency packs go through the market.
    EXPECT_EQ(m_market.buyItem("item_3"), MarketRequest::NotForSale);
    EXPECT_EQ(m_market.buyItem("net.example.product3"), MarketRequest::NotForSale) << "item ids, not product ids";
    step();
    EXPECT_TRUE(m_events.empty());
}

TEST_F(StoreMarketTest, ScriptedFailuresChangeNoBalance)
{
    struct Case {
        store::ScriptedOutcome outcome;
        const char* event;
        const char* key;
        // The expected payload entry under key; a null key means that only the event itself is
        // checked.
        engine::Variant value;
    } cases[] = {
        {{MarketOutcome::Cancelled, 0, ""}, ev::kMarketPurchaseCancelled, ev::kItemId, "gold_fish_200"},
        {{MarketOutcome::UnexpectedError, 42, ""}, ev::kUnexpectedErrorInStore, ev::kErrorCode, 42},
        {{MarketOutcome::BillingNotSupported, 0, ""}, ev::kBillingNotSupported, nullptr, {}},
        {{MarketOutcome::RefreshFailed, 0, "no network"}, ev::kMarketItemsRefreshFailed, ev::kErrorMessage, "no network"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so index 0 is again the start event and index 1 the outcome.
        m_events.clear();
        m_payloads.clear();
        // Set anew before each purchase, as every case needs a different outcome.
        m_market.scriptOutcome(c.outcome);
        ASSERT_EQ(m_market.buyItem("gold_fish_200"), MarketRequest::Started);
        step();
        step();
        ASSERT_EQ(m_events, (std::vector<std::string>{ev::kMarketPurchaseStarted, c.event})) << c.event;
        if (c.key) {
            EXPECT_EQ(engine::lookup(m_payloads[1], c.key), c.value) << c.event;
        }
        EXPECT_EQ(gold(), 0) << c.event;
        // The purchase must have ended, or the next case would get Busy instead of Started.
        EXPECT_FALSE(m_market.isPurchaseRunning());
    }
}

TEST_F(StoreMarketTest, ThePresenterDecides)
{
    std::function<void(bool)> answer;
    std::string shown;
    // The presenter only stores the callback, so the test decides in which frame the answer comes.
    m_market.setPresenter([&](const store::CurrencyPack& pack, std::function<void(bool)> done) {
        shown = pack.itemId;
        answer = std::move(done);
    });
    ASSERT_EQ(m_market.buyItem("gold_fish_200"), MarketRequest::Started);
    step();
    ASSERT_EQ(shown, "gold_fish_200");
    step();
    EXPECT_EQ(gold(), 0) << "nothing is bought before the answer";
    answer(false);
    answer(true); // a second answer is ignored
    // The answer takes effect in the next frame, not inside the callback.
    step();
    EXPECT_EQ(m_events.back(), ev::kMarketPurchaseCancelled);
    EXPECT_EQ(gold(), 0);

    ASSERT_EQ(m_market.buyItem("gold_fish_200"), MarketRequest::Started);
    step();
    // The second purchase called the presenter again, so this is a new callback and the used-up
    // one does not block it.
    answer(true);
    step();
    EXPECT_EQ(gold(), 200);
}

TEST_F(StoreMarketTest, AResetDropsARunningPurchase)
{
    std::function<void(bool)> answer;
    m_market.setPresenter([&](const store::CurrencyPack&, std::function<void(bool)> done) { answer = std::move(done); });
    ASSERT_EQ(m_market.buyItem("gold_fish_200"), MarketRequest::Started);
    step();
    m_market.reset();
    // The callback of the dropped purchase can still be called, but its yes credits nothing.
    answer(true);
    step();
    EXPECT_EQ(gold(), 0);
    EXPECT_FALSE(m_market.isPurchaseRunning());
}

TEST_F(StoreMarketTest, RefreshListsEveryPack)
{
    m_market.refreshMarketItems();
    step();
    ASSERT_EQ(m_events, (std::vector<std::string>{ev::kMarketItemsRefreshStarted, ev::kMarketItemsRefreshed}));
    const engine::VariantList& items = engine::lookup(m_payloads[1], ev::kMarketItems).asList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(engine::lookup(items[0].asMap(), ev::kProductId).asString(), "net.example.product3");
    // The price text is made from the declared number 4.99.
    EXPECT_EQ(engine::lookup(items[0].asMap(), ev::kPrice).asString(), "$4.99");
}
