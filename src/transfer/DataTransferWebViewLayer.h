#pragma once

#include "daily/NewsLayer.h"

#include <string>

// The transfer instructions page ("setting/DataTransferWebViewLayer.csb", reader
// "DataTransferWebViewLayerReader"): the news screen showing another address. Main thread only.
class DataTransferWebViewLayer : public NewsLayer {
public:
    static constexpr const char* kReaderName = "DataTransferWebViewLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferWebViewLayer.csb";
    // The cache-defeating query changes every this many seconds.
    static constexpr long kQueryStepSeconds = 10000;

    static DataTransferWebViewLayer* create();
    static void registerReader();

    // The settings' help web host, "/pomeri/zh-tw/data-transfer.html?" (language 2),
    // "/pomeri/zh-cn/data-transfer.html?" (3) or "/pomeri/ja/data-transfer.html?" (any other),
    // then the device time in seconds rounded down to a multiple of 10000.
    std::string getURL() override;
    static std::string makeURL(const std::string& host, int languageCode, long now);
};
