#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <engine/core/Ref.h>
#include <engine/events/EventListener.h>

#include <vector>

class HeaderLayer;

namespace engine {
class EventCustom;
class EventListener;
} // namespace engine

// The gold purchase list: four packs, each bought through the store's market; a loading overlay
// ("loading") waits for the market's answer, which refreshes the header or shows an alert. "close"
// returns to the shop when the purchases were opened from the shop, else to the main scene.
// Main thread only.
class PurchaseLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "PurchaseLayerReader";
    static constexpr const char* kHeaderName = "Header";
    static constexpr const char* kLoadingName = "loading";
    static constexpr int kBillingNotSupportedText = 12;
    static constexpr int kRefreshFailedText = 13;

    static PurchaseLayer* create();
    void onEnter() override;
    void onExit() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void initItems();
    // Buys the row's pack (nothing for a row without one).
    void onItemSelected(int row);
    void showLoading();
    void hideLoading();
    void close(engine::Ref* sender);
    HeaderLayer* getHeader() const;

    void onCurrencyBalanceChanged(engine::EventCustom* event);
    void onMarketPurchaseCancelled(engine::EventCustom* event);
    void onUnexpectedErrorInStore(engine::EventCustom* event);
    void onBillingNotSupported(engine::EventCustom* event);
    void onMarketItemsRefreshFailed(engine::EventCustom* event);
    void onItemPurchaseStarted(engine::EventCustom* event);

private:
    void showAlert(const std::string& message);

    // Registered with the event dispatcher (which keeps them) while the layer is on stage.
    std::vector<engine::RefPtr<engine::EventListener>> m_listeners;
    bool m_leaving = false;
};
