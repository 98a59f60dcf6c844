#include "album/AlbumTexts.h"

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

std::string AlbumTexts::getDeletePhotoQuestion()
{
    return pick("この写真を削除しますか？", "要刪除這張照片嗎？", "要删除这张照片吗？");
}

std::string AlbumTexts::getBestShot()
{
    return pick("ベストショット", "最佳照片", "最佳照片");
}

std::string AlbumTexts::getAlbumTitle()
{
    return pick("アルバム", "相簿", "相册");
}
