/*
 * Supplies the album's fixed phrases by handing Localization::pick the Japanese, traditional
 * Chinese, simplified Chinese and English wordings, in that order.
 */
#include "album/AlbumTexts.h"

#include "data/Localization.h"

std::string AlbumTexts::getDeletePhotoQuestion()
{
    return Localization::pick("この写真を削除しますか？", "要刪除這張照片嗎？", "要删除这张照片吗？", "Delete this photo?");
}

std::string AlbumTexts::getBestShot()
{
    return Localization::pick("ベストショット", "最佳照片", "最佳照片", "Best Shot");
}

std::string AlbumTexts::getAlbumTitle()
{
    return Localization::pick("アルバム", "相簿", "相册", "Album");
}
