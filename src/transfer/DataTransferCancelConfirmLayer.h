#pragma once

#include "transfer/DataTransferConfirmLayer.h"

// The question before a pending transfer is cancelled ("setting/DataTransferCancelConfirmLayer.csb",
// reader "DataTransferCancelConfirmLayerReader"): the upload notice's buttons with other texts.
// The lock screen sets its callback. Nodes: "PopImageView" holding "TransferText" and
// "DetailText". Main thread only.
class DataTransferCancelConfirmLayer : public DataTransferConfirmLayer {
public:
    static constexpr const char* kReaderName = "DataTransferCancelConfirmLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferCancelConfirmLayer.csb";
    // The question's label: line height = its font size + this.
    static constexpr float kDetailLineSpacing = 6.0f;

    static DataTransferCancelConfirmLayer* create();
    static void registerReader();

protected:
    void setUpTexts() override;
};
