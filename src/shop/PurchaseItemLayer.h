#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <functional>

// One row of the gold purchase list ("purchase/PurchaseItemLayer.csb"): the amount of gold fish
// in "TitleText" and the yen price in "PriceText" for its row index (PurchaseRows). Main thread
// only.
class PurchaseItemLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "PurchaseItemLayerReader";
    static constexpr const char* kLayoutName = "purchase/PurchaseItemLayer.csb";

    static PurchaseItemLayer* create();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    int getRowIndex() const { return m_rowIndex; }
    virtual void setRowIndex(int row);
    std::function<void(int row)> getCallback() const { return m_callback; }
    void setCallback(std::function<void(int row)> callback) { m_callback = std::move(callback); }
    void onClick(engine::Ref* sender);

private:
    int m_rowIndex = 0;
    std::function<void(int row)> m_callback;
};
