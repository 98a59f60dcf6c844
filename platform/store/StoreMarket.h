#pragma once

#include "store/StoreAssets.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace store {

class StoreInventory;

// How a market purchase ends.
enum class MarketOutcome {
    // Paid: the pack's currency is given and the purchase events follow.
    Purchased,
    // The player backed out of the market's dialog.
    Cancelled,
    // The store failed with an error code.
    UnexpectedError,
    // The device cannot bill.
    BillingNotSupported,
    // The market's product list could not be read.
    RefreshFailed,
};

// What a test (or the headless runner) makes the next purchase do.
struct ScriptedOutcome {
    MarketOutcome outcome = MarketOutcome::Purchased;
    int errorCode = 0;
    std::string errorMessage;
};

// What buyItem did with the request.
enum class MarketRequest {
    // The market purchase runs; its end is reported by events.
    Started,
    // The id is not a currency pack sold on the market; nothing happened.
    NotForSale,
    // Another purchase is still running; nothing happened.
    Busy,
};

// The market that sells the currency packs for real money. There is no market on this platform,
// so a purchase is simulated: in the window a presenter installed by the game asks the player
// to confirm (buy or cancel); in tests and headless runs queued outcomes decide, and with none
// queued the purchase goes through. Every end is reported through the store events
// (StoreEvents.h) on the main thread, after buyItem has returned. Main thread only.
class StoreMarket {
public:
    // Shows the confirmation for the pack and later calls answer(true) to buy or answer(false)
    // to cancel (exactly once).
    using Presenter = std::function<void(const CurrencyPack& pack, std::function<void(bool buy)> answer)>;

    static StoreMarket& getInstance();

    // Sells the packs declared to the inventory, which also receives what is bought.
    explicit StoreMarket(StoreInventory& inventory);
    ~StoreMarket();
    StoreMarket(const StoreMarket&) = delete;
    StoreMarket& operator=(const StoreMarket&) = delete;

    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    bool hasPresenter() const { return static_cast<bool>(m_presenter); }

    // Queues the outcome of a coming purchase; queued outcomes are used first, in order, before
    // the presenter is asked.
    void scriptOutcome(ScriptedOutcome outcome);
    size_t getScriptedOutcomeCount() const { return m_script.size(); }

    // Buys the currency pack with this item id (not its product id). Raises "market purchase
    // started", then one of: "market purchase", "currency balance changed" and "item purchased"
    // (bought); "market purchase cancelled"; "unexpected error"; "billing not supported";
    // "market items refresh failed".
    MarketRequest buyItem(const std::string& itemId, const std::string& payload = "");
    bool isPurchaseRunning() const { return m_running; }

    // Raises "market items refresh started" and then "market items refreshed" with every pack's
    // product id and its declared price.
    void refreshMarketItems();

    // Forgets the presenter, the queued outcomes and a running purchase, whose end is then never
    // reported (tests).
    void reset();

private:
    const CurrencyPack* findPack(const std::string& itemId) const;
    void finish(const CurrencyPack& pack, const std::string& payload, ScriptedOutcome outcome);
    void deliver(const CurrencyPack& pack, const std::string& payload);

    StoreInventory& m_inventory;
    Presenter m_presenter;
    std::deque<ScriptedOutcome> m_script;
    bool m_running = false;
    int m_orderNumber = 0;
    // Callbacks left with the director or a presenter hold a weak copy: a reset or a destroyed
    // market makes them do nothing.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

} // namespace store
