#include "menu/HelpTexts.h"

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

std::string HelpTexts::getSelectionTitle()
{
    return pick("ヘルプ", "說明", "说明");
}

std::string HelpTexts::getFieldHelp()
{
    return pick("釣り場のあそびかた", "釣魚場的玩法", "钓鱼场的玩法");
}

std::string HelpTexts::getHouseHelp()
{
    return pick("ねこハウスのあそびかた", "貓咪小屋的玩法", "猫咪小屋的玩法");
}
