/*
 * Builds the address of the instructions page from the help host, the language and the device
 * clock, for the inherited news screen to show.
 */
#include "transfer/DataTransferWebViewLayer.h"

#include "protocol/Settings.h"
#include "data/UserData.h"

#include <engine/core/Clock.h>
#include <engine/layout/LayoutLoader.h>

DataTransferWebViewLayer* DataTransferWebViewLayer::create()
{
    return engine::createObject<DataTransferWebViewLayer>();
}

void DataTransferWebViewLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferWebViewLayer::create(); });
}

std::string DataTransferWebViewLayer::getURL()
{
    return makeURL(tama::Settings::getInstance().getHelpWebHost(), tama::UserData::getInstance()->getLanguageCode(),
                  static_cast<long>(engine::Clock::getInstance().now()));
}

std::string DataTransferWebViewLayer::makeURL(const std::string& host, int languageCode, long now)
{
    const char* path = "/pomeri/ja/data-transfer.html?";
    // Codes 2, 3 and 4 have pages of their own; any other code keeps the Japanese one.
    if (languageCode == 2)
        path = "/pomeri/zh-tw/data-transfer.html?";
    else if (languageCode == 3)
        path = "/pomeri/zh-cn/data-transfer.html?";
    else if (languageCode == 4)
        path = "/pomeri/en/data-transfer.html?";
    // A time of 1798023456 gives 1798020000, so the address stays the same until 1798030000.
    return host + path + std::to_string(now - now % kQueryStepSeconds);
}
