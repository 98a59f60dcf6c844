#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <string>

// The choice between the two help books (made from "help/HelpSelectionLayer.csb", reader
// "HelpSelectionLayerReader"): "onFieldClick" answers 0, "onHouseClick" 1, "close" removes the
// layer 0.1 s later. Only the first of its buttons acts. Its owner (the menu) opens the book and
// removes itself with the layer. Main thread only.
class HelpSelectionLayer : public engine::Layer, public engine::CallbackHandler {
public:
    using Callback = std::function<void(int)>;
    static constexpr int kFieldHelp = 0;
    static constexpr int kHouseHelp = 1;
    static constexpr float kCloseDelaySeconds = 0.1f;

    static HelpSelectionLayer* create();
    static void registerReader();

    void onEnter() override;

    virtual Callback getCallback() const { return m_callback; }
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void onFieldClick(engine::Ref* sender);
    void onHouseClick(engine::Ref* sender);
    void close(engine::Ref* sender);

    bool isDone() const { return m_done; }

private:
    void choose(int choice);

    Callback m_callback;
    bool m_done = false;
};
