#pragma once

#include <engine/core/Variant.h>

#include <string>

namespace store {

// The billing store's events: custom events of the engine's dispatcher, raised on the main thread,
// each carrying a VariantMap of the values below (a value the event does not carry is absent).
namespace events {

constexpr const char* kBillingNotSupported = "store_billing_not_supported";
constexpr const char* kBillingSupported = "store_billing_supported";
constexpr const char* kCurrencyBalanceChanged = "store_currency_balance_changed";
constexpr const char* kGoodBalanceChanged = "store_good_balance_changed";
constexpr const char* kGoodEquipped = "store_good_equipped";
constexpr const char* kGoodUnEquipped = "store_good_unequipped";
constexpr const char* kGoodUpgrade = "store_good_upgrade";
constexpr const char* kItemPurchaseStarted = "store_item_purchase_started";
constexpr const char* kItemPurchased = "store_item_purchased";
constexpr const char* kMarketPurchaseStarted = "store_market_purchase_started";
constexpr const char* kMarketPurchase = "store_market_purchase";
constexpr const char* kMarketPurchaseCancelled = "store_market_purchase_cancelled";
constexpr const char* kMarketPurchaseVerification = "store_market_purchase_verification";
constexpr const char* kRestoreTransactionsStarted = "store_restore_transactions_started";
constexpr const char* kRestoreTransactionsFinished = "store_restore_transactions_finished";
constexpr const char* kUnexpectedErrorInStore = "store_unexpected_error";
constexpr const char* kMarketItemsRefreshStarted = "store_market_items_refresh_started";
constexpr const char* kMarketItemsRefreshed = "store_market_items_refreshed";
constexpr const char* kMarketItemsRefreshFailed = "store_market_items_refresh_failed";
constexpr const char* kMarketRefund = "store_market_refund";
constexpr const char* kIabServiceStarted = "store_iab_service_started";
constexpr const char* kIabServiceStopped = "store_iab_service_stopped";
constexpr const char* kStoreControllerInitialized = "store_controller_initialized";

// Every event name above, in that order.
constexpr const char* kAll[] = {
    kBillingNotSupported, kBillingSupported, kCurrencyBalanceChanged, kGoodBalanceChanged, kGoodEquipped,
    kGoodUnEquipped, kGoodUpgrade, kItemPurchaseStarted, kItemPurchased, kMarketPurchaseStarted,
    kMarketPurchase, kMarketPurchaseCancelled, kMarketPurchaseVerification, kRestoreTransactionsStarted,
    kRestoreTransactionsFinished, kUnexpectedErrorInStore, kMarketItemsRefreshStarted, kMarketItemsRefreshed,
    kMarketItemsRefreshFailed, kMarketRefund, kIabServiceStarted, kIabServiceStopped,
    kStoreControllerInitialized,
};

// Payload keys.
constexpr const char* kItemId = "itemId";             // text: the currency, good or pack concerned
constexpr const char* kUpgradeItemId = "upgradeItemId"; // text: the upgrade of a good
constexpr const char* kBalance = "balance";           // int: the balance after the change
constexpr const char* kAmountAdded = "amountAdded";   // int: the change (negative when taken)
constexpr const char* kErrorCode = "errorCode";       // int
constexpr const char* kErrorMessage = "errorMessage"; // text
constexpr const char* kPayload = "payload";           // text: the developer payload
constexpr const char* kExtraInfo = "extraInfo";       // map of the three keys below
constexpr const char* kOriginalJson = "originalJson"; // text: the receipt as the market sent it
constexpr const char* kSignature = "signature";       // text
constexpr const char* kUserId = "userId";             // text
constexpr const char* kSuccess = "success";           // bool
constexpr const char* kMarketItems = "marketItems";   // list of maps of the two keys below
constexpr const char* kProductId = "productId";       // text
constexpr const char* kPrice = "price";               // text: the market's price as shown

} // namespace events

// Raises the event with its payload on the main thread at the next director step (never from
// inside the caller). Any thread.
void postStoreEvent(const std::string& name, engine::VariantMap payload = {});

} // namespace store
