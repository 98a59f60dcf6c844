/*
 * Each call picks one fixed caption for the language, and the arguments stand in the order
 * Japanese, Traditional Chinese, Simplified Chinese, English.
 */
#include "transfer/DataTransferTexts.h"

#include "data/Localization.h"

std::string DataTransferTexts::getCancelTransfer()
{
    return Localization::pick("引き継ぎをキャンセルする", "取消移植", "取消移植", "Cancel the Transfer");
}

std::string DataTransferTexts::getTransferCodeCaption()
{
    return Localization::pick("引き継ぎコード", "移植代碼", "移植代码", "Transfer Code");
}

std::string DataTransferTexts::getAuthenticationNumberCaption()
{
    return Localization::pick("認証番号", "認證號碼", "认证号码", "PIN");
}
