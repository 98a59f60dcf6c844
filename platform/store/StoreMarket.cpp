/*
 * Simulates buying currency packs: buyItem finds the pack, marks the one purchase that may run at
 * a time, and leaves a callback with the director. That callback ends in finish, directly or
 * through the presenter's answer, and finish clears the running mark and raises the closing event,
 * or has deliver credit the inventory first. A queued outcome decides before the presenter does,
 * and with neither the purchase succeeds. The callbacks share a weak view of the token, which
 * reset replaces to disarm them.
 */
#include "store/StoreMarket.h"

#include "store/StoreEvents.h"
#include "store/StoreInventory.h"

#include <engine/core/Log.h>
#include <engine/scene/Director.h>

#include <cstdio>
#include <utility>

namespace store {

namespace {

// The declared price as a market shows it ("$0.99").
std::string priceText(const CurrencyPack& pack)
{
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", pack.price);
    return text;
}

} // namespace

StoreMarket& StoreMarket::getInstance()
{
    static StoreMarket instance(StoreInventory::getInstance());
    return instance;
}

StoreMarket::StoreMarket(StoreInventory& inventory) : m_inventory(inventory) {}

StoreMarket::~StoreMarket() = default;

void StoreMarket::scriptOutcome(ScriptedOutcome outcome)
{
    m_script.push_back(std::move(outcome));
}

const CurrencyPack* StoreMarket::findPack(const std::string& itemId) const
{
    for (const CurrencyPack& pack : m_inventory.getAssets().currencyPacks) {
        if (pack.itemId == itemId)
            return &pack;
    }
    return nullptr;
}

MarketRequest StoreMarket::buyItem(const std::string& itemId, const std::string& payload)
{
    const CurrencyPack* found = findPack(itemId);
    // The id is checked before the running mark, so an unknown id yields NotForSale even during a
    // purchase. Both refusals come before any event is raised or any queued outcome is used up.
    if (!found)
        return MarketRequest::NotForSale;
    if (m_running)
        return MarketRequest::Busy;
    // Set before the started event, so that a handler of that event which calls buyItem again gets
    // Busy.
    m_running = true;
    // The callbacks outlive this call, so they capture this copy and not the pointer into the
    // inventory's pack list.
    const CurrencyPack pack = *found;
    postStoreEvent(events::kMarketPurchaseStarted, {{events::kItemId, pack.itemId}});

    std::weak_ptr<int> alive = m_token;
    if (!m_script.empty()) {
        // The outcome leaves the queue at the request, not when the callback runs, so
        // getScriptedOutcomeCount drops as soon as buyItem returns.
        ScriptedOutcome outcome = std::move(m_script.front());
        m_script.pop_front();
        engine::Director::getInstance().runOnMainThread([this, alive, pack, payload, outcome]() {
            if (!alive.expired())
                finish(pack, payload, outcome);
        });
    } else if (m_presenter) {
        // Copied so that the presenter in place at the request is the one asked, even if
        // setPresenter is called before the callback runs.
        Presenter presenter = m_presenter;
        engine::Director::getInstance().runOnMainThread([this, alive, pack, payload, presenter]() {
            if (alive.expired())
                return;
            // Shared by all copies of the answer function, so that only the first answer counts.
            // Without it, a repeated answer could end a later purchase with this pack, since
            // finish checks nothing but the running mark.
            auto answered = std::make_shared<bool>(false);
            presenter(pack, [this, alive, pack, payload, answered](bool buy) {
                if (alive.expired() || *answered)
                    return;
                *answered = true;
                finish(pack, payload, {buy ? MarketOutcome::Purchased : MarketOutcome::Cancelled, 0, ""});
            });
        });
    } else {
        engine::Director::getInstance().runOnMainThread([this, alive, pack, payload]() {
            if (!alive.expired())
                finish(pack, payload, {});
        });
    }
    return MarketRequest::Started;
}

void StoreMarket::finish(const CurrencyPack& pack, const std::string& payload, ScriptedOutcome outcome)
{
    if (!m_running)
        return;
    // Cleared before any closing event is raised, so a handler of that event can start the next
    // purchase at once.
    m_running = false;
    switch (outcome.outcome) {
    case MarketOutcome::Purchased:
        deliver(pack, payload);
        return;
    case MarketOutcome::Cancelled:
        postStoreEvent(events::kMarketPurchaseCancelled, {{events::kItemId, pack.itemId}});
        return;
    case MarketOutcome::UnexpectedError:
        postStoreEvent(events::kUnexpectedErrorInStore, {{events::kErrorCode, outcome.errorCode}});
        return;
    case MarketOutcome::BillingNotSupported:
        postStoreEvent(events::kBillingNotSupported);
        return;
    case MarketOutcome::RefreshFailed:
        postStoreEvent(events::kMarketItemsRefreshFailed, {{events::kErrorMessage, outcome.errorMessage}});
        return;
    }
}

void StoreMarket::deliver(const CurrencyPack& pack, const std::string& payload)
{
    // The currency is credited before any success event is raised, and the resulting balance is
    // what the balance event reports.
    const StoreResult given = m_inventory.give(pack.currencyItemId, pack.amount);
    if (!given.ok()) {
        // Paid but not credited: the store reports it as its own failure, as a real one would.
        engine::log("store market: %s could not be credited: %s", pack.itemId.c_str(), toString(given.error));
        postStoreEvent(events::kUnexpectedErrorInStore, {{events::kErrorCode, static_cast<int>(given.error)}});
        return;
    }
    // Counts credited purchases only, so the first receipt carries "desktop.1"; reset leaves the
    // number running on.
    ++m_orderNumber;
    char receipt[256];
    std::snprintf(receipt, sizeof receipt, "{\"orderId\":\"desktop.%d\",\"productId\":\"%s\",\"purchaseState\":0}",
                  m_orderNumber, pack.productId.c_str());
    postStoreEvent(events::kMarketPurchase, {{events::kItemId, pack.itemId},
                                             {events::kPayload, payload},
                                             {events::kExtraInfo, engine::VariantMap{{events::kOriginalJson, receipt}}}});
    // The item id here is that of the currency, while the purchase events around it carry the id
    // of the pack.
    postStoreEvent(events::kCurrencyBalanceChanged, {{events::kItemId, pack.currencyItemId},
                                                     {events::kBalance, given.balance},
                                                     {events::kAmountAdded, pack.amount}});
    postStoreEvent(events::kItemPurchased, {{events::kItemId, pack.itemId}, {events::kPayload, payload}});
}

void StoreMarket::refreshMarketItems()
{
    postStoreEvent(events::kMarketItemsRefreshStarted);
    engine::VariantList items;
    for (const CurrencyPack& pack : m_inventory.getAssets().currencyPacks)
        items.push_back(engine::VariantMap{{events::kProductId, pack.productId}, {events::kPrice, priceText(pack)}});
    postStoreEvent(events::kMarketItemsRefreshed, {{events::kMarketItems, items}});
}

void StoreMarket::reset()
{
    m_presenter = nullptr;
    m_script.clear();
    m_running = false;
    // Dropping the only strong reference expires the weak copies held by pending callbacks. As the
    // running mark is already clear, a new purchase may start, and an old callback must not be
    // able to end it.
    m_token = std::make_shared<int>(0);
}

} // namespace store
