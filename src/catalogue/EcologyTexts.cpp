/*
 * Passes each text to Localization::pick in the order Japanese, Traditional Chinese, Simplified
 * Chinese, English; a new text must keep this order, since the strings carry no other mark of
 * their language.
 */
#include "catalogue/EcologyTexts.h"

#include "data/Localization.h"

std::string EcologyTexts::getCatListHint()
{
    return Localization::pick("つり上げたねこをタッチすると くわしく見られるよ",
                              "點一下釣到的貓咪，就能看到詳細資料喔",
                              "点一下钓到的猫咪，就能看到详细资料哦", "Tap a cat you have caught to see more about it");
}

std::string EcologyTexts::getFriendListHint()
{
    return Localization::pick("なかよしになったヌシをタッチすると くわしく見られるよ",
                              "點一下成為夥伴的主，就能看到詳細資料喔",
                              "点一下成为伙伴的主，就能看到详细资料哦", "Tap a pond lord you have befriended to see more about it");
}

std::string EcologyTexts::getBestShot()
{
    return Localization::pick("ベストショット", "最佳照片", "最佳照片", "Best Shot");
}
