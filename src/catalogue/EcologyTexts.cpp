#include "catalogue/EcologyTexts.h"

#include "data/UserData.h"

namespace {

struct Texts {
    const char* ja;
    const char* tc;
    const char* sc;
};

std::string pick(const Texts& texts)
{
    switch (tama::UserData::getInstance()->getLanguageCode()) {
    case 2:
        return texts.tc;
    case 3:
        return texts.sc;
    default:
        return texts.ja;
    }
}

} // namespace

std::string EcologyTexts::getCatListHint()
{
    return pick({"つり上げたねこをタッチすると くわしく見られるよ",
                 "點一下釣到的貓咪，就能看到詳細資料喔",
                 "点一下钓到的猫咪，就能看到详细资料哦"});
}

std::string EcologyTexts::getFriendListHint()
{
    return pick({"なかよしになったヌシをタッチすると くわしく見られるよ",
                 "點一下成為夥伴的主，就能看到詳細資料喔",
                 "点一下成为伙伴的主，就能看到详细资料哦"});
}

std::string EcologyTexts::getBestShot()
{
    return pick({"ベストショット", "最佳照片", "最佳照片"});
}
