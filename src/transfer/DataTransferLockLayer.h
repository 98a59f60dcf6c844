#pragma once

#include "transfer/DataTransferStartLayer.h"

// The lock screen ("setting/DataTransferLockLayer.csb", reader "DataTransferLockLayerReader"):
// the main scene covers itself with it whenever it is entered while a transfer is pending. It
// shows the transfer code and authentication number; "CancelText" asks (through
// DataTransferCancelConfirmLayer) to cancel the transfer on the server. A cancelled transfer
// empties the stored id and key, sets the restore state to 2 and goes back to a playable main
// scene, and so does a transfer the server does not know (2: someone with the code cancelled it
// first, or the server forgot it), since nothing was taken over and the save here is the only
// one; a transfer already taken over by another device (8) keeps the lock, says so and hides
// "CancelText". Nothing is uploaded. Main thread only.
class DataTransferLockLayer : public DataTransferStartLayer {
public:
    static constexpr const char* kReaderName = "DataTransferLockLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferLockLayer.csb";
    static constexpr const char* kCancelName = "CancelText";
    static constexpr const char* kCancelConfirmName = "CancelConfirmPop";

    static DataTransferLockLayer* create();
    static void registerReader();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) override;

    void onCancelClick(engine::Ref* sender);
    // The player confirmed: the loading overlay, and 0.1 s later the Cancel request.
    void onCancelConfirmed();
    // Sends the Cancel request for the stored transfer id.
    void cancelTransfer();
};
