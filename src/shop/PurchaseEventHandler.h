#pragma once

#include <engine/core/Variant.h>

#include <engine/core/Ref.h>
#include <engine/events/EventListener.h>

#include <vector>

namespace engine {
class EventListener;
} // namespace engine

// Writes every billing-store event to the debug log, one line per fact, each starting with kTag.
// It listens from construction to destruction (the application keeps one for the whole run).
// A value an event does not carry is written as empty text, or 0 for a number. Main thread only.
class PurchaseEventHandler {
public:
    static constexpr const char* kTag = "PurchaseEventHandler >>>";

    PurchaseEventHandler();
    ~PurchaseEventHandler();
    PurchaseEventHandler(const PurchaseEventHandler&) = delete;
    PurchaseEventHandler& operator=(const PurchaseEventHandler&) = delete;

    void onBillingNotSupported(const engine::VariantMap& values);
    void onBillingSupported(const engine::VariantMap& values);
    void onCurrencyBalanceChanged(const engine::VariantMap& values);
    void onGoodBalanceChanged(const engine::VariantMap& values);
    void onGoodEquipped(const engine::VariantMap& values);
    void onGoodUnEquipped(const engine::VariantMap& values);
    void onGoodUpgrade(const engine::VariantMap& values);
    void onItemPurchaseStarted(const engine::VariantMap& values);
    void onItemPurchased(const engine::VariantMap& values);
    void onMarketPurchaseStarted(const engine::VariantMap& values);
    void onMarketPurchase(const engine::VariantMap& values);
    void onMarketPurchaseCancelled(const engine::VariantMap& values);
    void onMarketPurchaseVerification(const engine::VariantMap& values);
    void onRestoreTransactionsStarted(const engine::VariantMap& values);
    void onRestoreTransactionsFinished(const engine::VariantMap& values);
    void onUnexpectedErrorInStore(const engine::VariantMap& values);
    void onMarketItemsRefreshStarted(const engine::VariantMap& values);
    void onMarketItemsRefreshed(const engine::VariantMap& values);
    void onMarketItemsRefreshFailed(const engine::VariantMap& values);
    void onMarketRefund(const engine::VariantMap& values);
    void onIabServiceStarted(const engine::VariantMap& values);
    void onIabServiceStopped(const engine::VariantMap& values);
    void onStoreControllerInitialized(const engine::VariantMap& values);

private:
    // Registered with the director's event dispatcher, which also keeps them.
    std::vector<engine::RefPtr<engine::EventListener>> m_listeners;
};
