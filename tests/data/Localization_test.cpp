#include "GameDataFixture.h"

#include "data/Localization.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

using engine::VariantMap;

namespace {

class LocalizationTest : public GameDataFixture {};

TEST_F(LocalizationTest, IdsOutsideTheTableGiveNothingInEveryLanguage)
{
    for (int code : {1, 2, 3}) {
        m_userData->setLanguageCode(code);
        EXPECT_EQ(Localization::getText(64), "") << code;
        EXPECT_EQ(Localization::getText(-1), "") << code;
    }
    for (int id = 0; id < Localization::kTextCount; ++id) {
        EXPECT_FALSE(Localization::getTextJa(id).empty()) << id;
        EXPECT_FALSE(Localization::getTextTc(id).empty()) << id;
        EXPECT_FALSE(Localization::getTextSc(id).empty()) << id;
    }
}

TEST_F(LocalizationTest, LanguageCodeChoosesTheTable)
{
    const std::pair<int, const char*> cases[] = {{1, "万"}, {2, "萬"}, {3, "万"}, {7, "万"}};
    for (const auto& [code, unit] : cases) {
        m_userData->setLanguageCode(code);
        EXPECT_EQ(Localization::getText(28), unit) << code;
    }
    m_userData->setLanguageCode(3);
    EXPECT_EQ(Localization::getGold(5), "5黄金鱼");
    EXPECT_EQ(Localization::getText(29), "\b\b只");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getSilver(12), "12白銀魚");
    EXPECT_EQ(Localization::getText(61).substr(0, 5), "\b\b\b\b\b");
    m_userData->setLanguageCode(1);
    EXPECT_EQ(Localization::getGold(5), "5金の魚");
    EXPECT_EQ(Localization::getText(0), "銀の魚");
}

TEST_F(LocalizationTest, ChineseTablesShareTheOldBugNotice)
{
    EXPECT_EQ(Localization::getTextTc(63), Localization::getTextSc(63));
    EXPECT_EQ(Localization::getTextTc(63).rfind("v1.0.0において", 0), 0u);
    EXPECT_NE(Localization::getTextJa(63), Localization::getTextTc(63));
}

TEST_F(LocalizationTest, ShareTextNamesTheStoreLinks)
{
    const tama::Settings& settings = tama::Settings::getInstance();
    EXPECT_EQ(Localization::getTextJa(20), "ねこが釣りにでてねこを釣る！？ #にゃもり URL( iPhone: " + settings.getStoreLinkIphone() +
                                                " Android: " + settings.getStoreLinkAndroid() + " )");
    EXPECT_EQ(Localization::getTextSc(20), "会长出猫咪的神奇田园【波美里】\u3000URL( iPhone: " +
                                                settings.getStoreLinkIphoneChinese() + " Android: " +
                                                settings.getStoreLinkAndroidChinese() + " ) #pomeri");
}

TEST_F(LocalizationTest, FormattedTextsFollowTheLanguage)
{
    m_userData->setLanguageCode(1);
    EXPECT_EQ(Localization::getShopItemOwnNumber(3), "所持数: 3");
    EXPECT_EQ(Localization::getLeftHalfHours(2), "約2時間半");
    EXPECT_EQ(Localization::getNewHouseCat("みけねこ"), "みけねこ が\nすいそうに入ったよ！");
    EXPECT_EQ(Localization::getShopItemDetail("a", "b", 4), "a\nb：4");
    EXPECT_EQ(Localization::getDataTransferResult("AB12", "3456").substr(0, 3), "サ");
    m_userData->setLanguageCode(3);
    EXPECT_EQ(Localization::getNewHouseCat("咪"), "\b咪\b\b\n出现在水槽里了哦！！");
    EXPECT_EQ(Localization::getShopItemBuyNumber(2), "购买 2 个");
    EXPECT_EQ(Localization::getLeftSeconds(9), "9秒");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getNewFieldCat("小花"), "\b可以讓 小花\n去垂釣了哦！");
    EXPECT_EQ(Localization::getCannotConnectItunesStore(-7), "看似無法連接iTunes Store哦。\n（錯誤號碼：-7）");
}

TEST_F(LocalizationTest, NamesFromDataAreNeverReadAsPatterns)
{
    EXPECT_EQ(Localization::getShopItemTitle("%s%d%n"), "【%s%d%n】");
    EXPECT_EQ(Localization::getFriendFavoriteFood("100%"), "好物：100%");
}

TEST_F(LocalizationTest, ConditionalTexts)
{
    EXPECT_EQ(Localization::getCloseCatDetail("-1"), "仲良しねこ：不明");
    EXPECT_EQ(Localization::getCloseCatDetail(""), "仲良しねこ：特になし");
    EXPECT_EQ(Localization::getCloseCatDetail("くろねこ"), "仲良しねこ：くろねこ");
    EXPECT_EQ(Localization::getFriendFavoriteFood(""), "好物：不明");
    EXPECT_EQ(Localization::getSpecialFieldThemeInfo(0), "初期背景だよ！");
    EXPECT_EQ(Localization::getSpecialFieldThemeInfo(36), "イベントの報酬背景だよ！");
    EXPECT_EQ(Localization::getHouseThemeInfo(0), "初期背景だよ！");
    EXPECT_EQ(Localization::getHouseThemeInfo(999), "");
    EXPECT_EQ(Localization::getHouseThemeInfo(12), "「こたつ」\nお店で販売してるよ！");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getHouseThemeInfo(12), "【こたつ】\n商店裏有售哦！");
    EXPECT_EQ(Localization::getCloseCatDetail(""), "沒有要好的貓咪");
}

TEST_F(LocalizationTest, FieldThemeInfoCountsThePartnersStillNeeded)
{
    const VariantMap theme = {{"id", 1}, {"friend_id", 1}, {"need_number", 3}};
    const std::string name = engine::lookup(m_gameData->getFriendData(1), "name").asString();
    m_userData->addFriend(1);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "ヌシの「" + name + "」があと 2 匹仲間になることで もらえるよ！");
    m_userData->setLanguageCode(3);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "再有 2 只【" + name + "】成为同伴就可以领到哦！");
    m_userData->setFriendNumber(1, 3);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "让 3 只【" + name + "】成为同伴而领到的！");
    m_userData->setLanguageCode(1);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "ヌシの「" + name + "」が 3 匹仲間になることで もらえたよ！");
    EXPECT_EQ(Localization::getFieldThemeInfo(VariantMap{{"id", 0}}, -1), "初期背景だよ！");
    EXPECT_EQ(Localization::getFieldThemeInfo(VariantMap{{"id", 37}}, -1), "イベントの報酬背景だよ！");
}

} // namespace
