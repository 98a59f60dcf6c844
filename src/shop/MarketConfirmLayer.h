#pragma once

#include "app/TouchLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

namespace store {
struct CurrencyPack;
} // namespace store

// The window's stand-in for the phone's payment sheet ("purchase/MarketConfirmLayer.csb"): it
// names the pack, says plainly that on this platform the purchase is only simulated and nothing
// is charged, and answers buy or cancel to the store market. Main thread only.
class MarketConfirmLayer : public tama::TouchLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "MarketConfirmLayerReader";
    static constexpr const char* kLayoutName = "purchase/MarketConfirmLayer.csb";
    static constexpr const char* kName = "MarketConfirm";
    // Above every popup and the loading overlay.
    static constexpr int kZOrder = 100;

    static MarketConfirmLayer* create();
    // The store market's presenter: shows the question on the running scene; without one the
    // answer is cancel.
    static void present(const store::CurrencyPack& pack, std::function<void(bool buy)> answer);
    // The question in the player's language (1 Japanese, 2 Traditional, 3 Simplified Chinese).
    static std::string getMessage(int goldAmount, int languageCode);

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    void setAnswer(std::function<void(bool buy)> answer) { m_answer = std::move(answer); }
    void onBuy(engine::Ref* sender);
    void onCancel(engine::Ref* sender);

private:
    void finish(bool buy);

    std::function<void(bool buy)> m_answer;
};
