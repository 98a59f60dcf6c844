#include "transfer/DataTransferTexts.h"

#include "data/UserData.h"

namespace {

// Japanese, Traditional Chinese, Simplified Chinese; any other language code is Japanese.
std::string pick(const char* ja, const char* tc, const char* sc)
{
    switch (tama::UserData::getInstance()->getLanguageCode()) {
    case 2: return tc;
    case 3: return sc;
    default: return ja;
    }
}

} // namespace

std::string DataTransferTexts::getCancelTransfer()
{
    return pick("引き継ぎをキャンセルする", "取消移植", "取消移植");
}

std::string DataTransferTexts::getTransferCodeCaption()
{
    return pick("引き継ぎコード", "移植代碼", "移植代码");
}

std::string DataTransferTexts::getAuthenticationNumberCaption()
{
    return pick("認証番号", "認證號碼", "认证号码");
}
