#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

namespace engine {
class Node;
} // namespace engine

// The notice the player accepts before uploading ("setting/DataTransferConfirmLayer.csb",
// reader "DataTransferConfirmLayerReader"): the conditions of a transfer and the question
// whether to start. Yes plays "decision.mp3", calls the callback and closes; no plays
// "return.mp3" and closes. Either works once. Nodes: "PopImageView" holding "TransferText",
// "TransferNoticeIntroText", "DetailText" and "TransferNoticeStartText". Main thread only.
class DataTransferConfirmLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kReaderName = "DataTransferConfirmLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferConfirmLayer.csb";
    static constexpr const char* kPopupName = "PopImageView";
    static constexpr const char* kTitleName = "TransferText";
    static constexpr const char* kIntroName = "TransferNoticeIntroText";
    static constexpr const char* kDetailName = "DetailText";
    static constexpr const char* kStartName = "TransferNoticeStartText";
    // The notice's labels: line height = the intro text's font size + this.
    static constexpr float kNoticeLineSpacing = 2.0f;

    static DataTransferConfirmLayer* create();
    static void registerReader();

    void onEnter() override;

    Callback getCallback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    void onPositiveClick(engine::Ref* sender);
    void onNegativeClick(engine::Ref* sender);

    // The string a text or label of the popup shows; "" when there is none.
    std::string getPopupText(const std::string& name);

protected:
    engine::Node* findInPopup(const std::string& name);
    // Sets a text or label of the popup.
    void setPopupText(const std::string& name, const std::string& text);
    // Replaces a text of the popup by a black label with the given line height; the label's
    // font size when lineHeight is below 0.
    void replaceByLabel(const std::string& name, const std::string& text, float lineHeight);
    // The texts of the notice; the cancel question sets its own.
    virtual void setUpTexts();

private:
    Callback m_callback;
};
