/*
 * Holds the wording of the menu, settings, language, review and code screens and writes it into
 * their labels. Most texts are given here as four strings, from which Localization::pick takes
 * one; two come from the numbered text table instead. Nothing is cached, so a text fetched after a
 * language change follows the new language.
 */
#include "menu/MenuTexts.h"

#include "data/Localization.h"

#include <engine/scene/Node.h>
#include <engine/ui/Text.h>

namespace {

// Ids in the numbered text table, read through Localization::getText; they must stay in step with
// that table.
constexpr int kCodeTextId = 30;
constexpr int kTransferTextId = 34;

} // namespace

// A missing child or one that is not a Text gives a null cast and is skipped, so a layout may
// leave labels out. The root itself must not be null, as it is dereferenced at once.
void MenuTexts::setText(engine::Node* root, const char* name, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::ui::Text*>(root->findChildRecursive(name)))
        label->setString(text);
}

// The arguments go in the order Japanese, Traditional Chinese, Simplified Chinese, English.
// Swapping two would still compile and show the wrong language.
std::string MenuTexts::getMenuTitle() { return Localization::pick("メニュー", "選單", "菜单", "Menu"); }
std::string MenuTexts::getCats() { return Localization::pick("ねこ図鑑", "貓咪圖鑑", "猫咪图鉴", "Cat Book"); }
std::string MenuTexts::getFriends() { return Localization::pick("ともだち図鑑", "朋友圖鑑", "朋友图鉴", "Friend Book"); }
std::string MenuTexts::getAlbums() { return Localization::pick("アルバム", "相簿", "相册", "Album"); }
std::string MenuTexts::getShop() { return Localization::pick("ショップ", "商店", "商店", "Shop"); }
std::string MenuTexts::getThemes() { return Localization::pick("テーマ", "主題", "主题", "Themes"); }
std::string MenuTexts::getVarezor() { return Localization::pick("ガチャ", "扭蛋", "扭蛋", "Gacha"); }
std::string MenuTexts::getCamera() { return Localization::pick("写真をとる", "拍照", "拍照", "Photo"); }
std::string MenuTexts::getHelp() { return Localization::pick("ヘルプ", "說明", "说明", "Help"); }
std::string MenuTexts::getSettings() { return Localization::pick("設定", "設定", "设置", "Settings"); }
std::string MenuTexts::getReview() { return Localization::pick("レビューで金の魚", "評價送金魚", "评价送金鱼", "Review for Gold"); }
std::string MenuTexts::getHouseApp() { return Localization::pick("おすすめアプリ", "推薦遊戲", "推荐游戏", "More Games"); }

std::string MenuTexts::getSound() { return Localization::pick("サウンド", "音效", "音效", "Sound"); }
std::string MenuTexts::getNotification() { return Localization::pick("お知らせ通知", "通知", "通知", "Notifications"); }
std::string MenuTexts::getLanguage() { return Localization::pick("言語", "語言", "语言", "Language"); }
std::string MenuTexts::getCode() { return Localization::getText(kCodeTextId); }
std::string MenuTexts::getTransfer() { return Localization::getText(kTransferTextId); }

std::string MenuTexts::getLanguageTitle() { return Localization::pick("言語の選択", "選擇語言", "选择语言", "Choose a Language"); }

std::string MenuTexts::getGoReview() { return Localization::pick("レビューする", "去評價", "去评价", "Write a Review"); }
std::string MenuTexts::getCodeHint() { return Localization::pick("コードを入力", "輸入代碼", "输入代码", "Enter a code"); }
// The same word serves all four languages, so no pick is needed.
std::string MenuTexts::getOk() { return "OK"; }
