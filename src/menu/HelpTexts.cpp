/*
 * Supplies the three texts of the help book choice, picked from Japanese, Traditional Chinese,
 * Simplified Chinese and English strings in that order.
 */
#include "menu/HelpTexts.h"

#include "data/Localization.h"

std::string HelpTexts::getSelectionTitle()
{
    return Localization::pick("ヘルプ", "說明", "说明", "Help");
}

std::string HelpTexts::getFieldHelp()
{
    return Localization::pick("釣り場のあそびかた", "釣魚場的玩法", "钓鱼场的玩法", "How to Play: Fishing");
}

std::string HelpTexts::getHouseHelp()
{
    return Localization::pick("ねこハウスのあそびかた", "貓咪小屋的玩法", "猫咪小屋的玩法", "How to Play: Cat House");
}
