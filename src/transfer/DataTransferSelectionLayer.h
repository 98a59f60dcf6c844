#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

namespace engine {
class Node;
} // namespace engine

// The transfer menu ("setting/DataTransferSelectionLayer.csb", reader
// "DataTransferSelectionLayerReader"), opened from the settings: the instructions page, the
// upload (after the player accepted DataTransferConfirmLayer's notice) and the restore form.
// Accepting the notice calls this menu's callback (the settings open the upload screen) and
// closes the menu. Nodes: "PopImageView" holding "TransferText" and the buttons "DetailButton",
// "UploadButton" and "DownloadButton" with their texts "TransferTextDetail",
// "TransferTextUpload" and "TransferTextDownload". Main thread only.
class DataTransferSelectionLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kReaderName = "DataTransferSelectionLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferSelectionLayer.csb";
    static constexpr const char* kPopupName = "PopImageView";
    static constexpr const char* kWebViewName = "DataTransferWebView";
    static constexpr const char* kConfirmName = "DataTransferConfirmPop";
    static constexpr const char* kRestoreFormName = "DataTransferRestoreForm";

    static DataTransferSelectionLayer* create();
    // Registers this menu's reader and those of every popup it opens.
    static void registerReader();

    void onEnter() override;

    Callback getCallback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    void onDetailClick(engine::Ref* sender);
    void onRegisterClick(engine::Ref* sender);
    void onRestoreClick(engine::Ref* sender);
    void close(engine::Ref* sender);
    // The player accepted the upload notice.
    void onDecide();

private:
    engine::Node* findInPopup(const std::string& name);
    // Loads a layout, names it and adds it to this menu at the z-order; nullptr when it does not load.
    engine::Node* addPopup(const char* layoutName, const char* name, int zOrder);

    Callback m_callback;
};
