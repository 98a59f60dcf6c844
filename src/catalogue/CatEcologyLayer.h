#pragma once

#include "app/TamaLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// One card of the cat book ("ecology/CatEcologyLayer.csb", reader "CatEcologyLayerReader"):
// the cat's picture (behind a filter until caught), its rarity stars centred over the card and
// the intimacy gauge of catches against the catches that make the cat friendly. A tap reports
// the card to the callback. Main thread only.
class CatEcologyLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "CatEcologyLayerReader";
    static constexpr const char* kGaugeImage = "common/gauge_nushi_on.png";

    using Callback = std::function<void(engine::Node* card)>;

    static CatEcologyLayer* create();
    static void registerReader();

    virtual Callback getCallback() const { return m_callback; }
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    // The empty map hides the card.
    virtual void showInfo(const engine::VariantMap& record);
    virtual void onClick(engine::Ref* sender);
    // Shows stars 1 to n (at most 5), centred, in the picture of the shown count.
    virtual void updateStars(int n);
    // Fills the gauge to r (0 to 1) of the gauge picture's width.
    virtual void updateGauge(float r);

protected:
    // The card's picture and, while `filtered`, the filter over it.
    void showPicture(const std::string& frameName, bool filtered);
    void setNumberText(const std::string& text);

private:
    Callback m_callback;
};
