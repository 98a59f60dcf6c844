/*
 * Checks the game's translated texts: four language tables read by id, the functions that choose
 * among them, and the texts built around counts and names. Functions such as getText and pick take
 * no language argument; they follow the code last stored with m_userData->setLanguageCode, so an
 * expectation depends on the nearest such call above it. getTextJa, getTextTc, getTextSc and
 * getTextEn name their table themselves. Tests that set no language rely on the one the fixture
 * starts with, whose texts are the Japanese ones.
 */
#include "GameDataFixture.h"

#include "data/Localization.h"
#include "protocol/Settings.h"

#include <gtest/gtest.h>

using engine::VariantMap;

namespace {

class LocalizationTest : public GameDataFixture {};

// The 64 is written out while the second loop runs to kTextCount. Raising kTextCount past 64 would
// make the two halves contradict each other, since id 64 would have to be empty and filled at
// once, so the number here has to move with the table.
TEST_F(LocalizationTest, IdsOutsideTheTableGiveNothingInEveryLanguage)
{
    for (int code : {1, 2, 3, 4}) {
        m_userData->setLanguageCode(code);
        EXPECT_EQ(Localization::getText(64), "") << code;
        EXPECT_EQ(Localization::getText(-1), "") << code;
    }
    // A text added to one table but left out of another fails here, with its id in the message.
    for (int id = 0; id < Localization::kTextCount; ++id) {
        EXPECT_FALSE(Localization::getTextJa(id).empty()) << id;
        EXPECT_FALSE(Localization::getTextTc(id).empty()) << id;
        EXPECT_FALSE(Localization::getTextSc(id).empty()) << id;
        EXPECT_FALSE(Localization::getTextEn(id).empty()) << id;
    }
}

// A sample of the tables byte for byte: line feeds, the 0x08 bytes some Chinese texts begin
// with, and the wave dash and full-width characters that are easy to lose in an edit.
TEST_F(LocalizationTest, TablesHoldTheirTextsByteForByte)
{
    using Getter = std::string (*)(int);
    // The getter is held as a function pointer so that one loop can serve the tables. Several ids
    // occur under more than one table and the failure message prints just the id; the expected
    // text tells which table was meant.
    struct Case {
        Getter table;
        int id;
        const char* text;
    };
    const Case cases[] = {
        {Localization::getTextJa, 7, "?????"},
        {Localization::getTextJa, 9, "ねこは最深部に達したよ〜"},
        {Localization::getTextJa, 10, "約1時間"},
        {Localization::getTextJa, 11, "約1分"},
        {Localization::getTextJa, 22,
         "あなたの応援が\n我々の原動力になります！\nレビューをお願いいたします！\n\nレビューをすると\n金の魚100匹プレゼント！"},
        {Localization::getTextJa, 29, "匹"},
        {Localization::getTextJa, 39,
         "ご注意\n１．データ引き継ぎ処理中はゲームをプレイすることはできません。\n２．サーバーでのデータ保存期間は30日となります。30日超えますと自動的に削除されますので、期間内に引き継ぎを行ってください。\n３．データをサーバに保存後に表示される「引き継ぎコード」と「認証番号」が必要なります。「引き継ぎコード」と「認証番号」をお忘れになられますとデータを復帰させることができません。\n４．何らかのトラブルによりゲームデータが正しく引き継ぎできない場合でも、当社は一切の責任を負いかねます。またいかなる保証もするものではありません。"},
        {Localization::getTextJa, 44,
         "引き継ぎ中止できません。\n別端末への引き継ぎが完了しました。\n\nこの端末でのプレイは\n一度アプリを削除し、\n再度ストアからダウンロード\nしてください。"},
        {Localization::getTextJa, 50, "サーバーに接続できません。\n通信状況をご確認の上。再度お試しください。"},
        {Localization::getTextJa, 54, "データの有効期限（30日）を\n過ぎています。\n引き継ぎの最初からやり直してください。"},
        {Localization::getTextJa, 61, "今釣りに行ってるねこを\n呼び戻して新しいスポットに\n移動しますか？"},
        {Localization::getTextJa, 63,
         "古いバージョンにおいて、ヌシと背景の組み合わせにバグが発生しました。\nこちらのバグは現行バージョンで修正いたしました。ご迷惑をお掛けして申し訳ございません。\nお詫びとして200金の魚を差し上げます。今後ともよろしくお願い申し上げます。"},
        {Localization::getTextTc, 0, "白銀魚"},
        {Localization::getTextSc, 1, "黄金鱼"},
        {Localization::getTextTc, 10, "大約1個小時"},
        {Localization::getTextSc, 11, "大约1分钟"},
        {Localization::getTextTc, 14, "貓咪長出了哦～"},
        {Localization::getTextSc, 15, "不好了，土地太干了！"},
        {Localization::getTextTc, 17, "應該去看看波美里了吧！"},
        {Localization::getTextTc, 29, "\b\b只"},
        {Localization::getTextSc, 29, "\b\b只"},
        {Localization::getTextTc, 59, "\b\b前往該地點釣魚嗎？"},
        {Localization::getTextSc, 59, "\b\b前往该地点钓鱼吗？"},
        {Localization::getTextTc, 61, "\b\b\b\b\b確定要喚回正在釣魚的貓咪們並轉移到新的釣魚點嗎？"},
        {Localization::getTextSc, 61, "\b\b\b\b\b确定要唤回正在钓鱼的猫咪们并转移到新的钓鱼点吗？"},
        {Localization::getTextSc, 63,
         "v1.0.0において、購入されたごはんを使ってないにもかかわらず、消えてしまうバグが発生しました。\nこちらのバグは現行バージョンで修正いたしました。ご迷惑をお掛けして申し訳ございません。\nお詫びとして50金の魚を差し上げます。今後ともよろしくお願い申し上げます。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table(c.id), c.text) << c.id;
}

TEST_F(LocalizationTest, LanguageCodeChoosesTheTable)
{
    // The table's text and the one of four texts written in code follow the same code; 4 is
    // English, every code outside 1 to 4 Japanese.
    const struct {
        int code;
        // Codes 1 and 3 share the unit 万, so the unit alone cannot tell Japanese from Simplified
        // Chinese. The picked text does, which is why both are checked.
        const char* unit;
        const char* picked;
    } cases[] = {{1, "万", "ja"}, {2, "萬", "tc"}, {3, "万", "sc"}, {4, "K", "en"}, {5, "万", "ja"}, {7, "万", "ja"}};
    for (const auto& c : cases) {
        m_userData->setLanguageCode(c.code);
        EXPECT_EQ(Localization::getText(28), c.unit) << c.code;
        EXPECT_EQ(Localization::pick("ja", "tc", "sc", "en"), c.picked) << c.code;
    }
    // The loop above ends on code 7, so each group from here on sets its own language first. The
    // name after the number matches the table: entry 1 is 黄金鱼 in Simplified Chinese, hence "5黄金鱼".
    m_userData->setLanguageCode(3);
    EXPECT_EQ(Localization::getGold(5), "5黄金鱼");
    EXPECT_EQ(Localization::getText(29), "\b\b只");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getSilver(12), "12白銀魚");
    // substr counts bytes. Each 0x08 is one byte, so five of them are exactly the first five
    // positions.
    EXPECT_EQ(Localization::getText(61).substr(0, 5), "\b\b\b\b\b");
    m_userData->setLanguageCode(1);
    EXPECT_EQ(Localization::getGold(5), "5金の魚");
    EXPECT_EQ(Localization::getText(0), "銀の魚");
}

TEST_F(LocalizationTest, ChineseTablesShareTheOldBugNotice)
{
    EXPECT_EQ(Localization::getTextTc(63), Localization::getTextSc(63));
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // text starts with this prefix.
    EXPECT_EQ(Localization::getTextTc(63).rfind("v1.0.0において", 0), 0u);
    EXPECT_NE(Localization::getTextJa(63), Localization::getTextTc(63));
}

// Entry 20 is put together from the links in Settings, so the expected text is built from the same
// Settings and stays right when a link changes. The Japanese text uses the general pair of links,
// the Simplified Chinese one its own pair.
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
    // The argument is the number of whole hours and the half is added by the text: 2 gives two and
    // a half hours.
    EXPECT_EQ(Localization::getLeftHalfHours(2), "約2時間半");
    EXPECT_EQ(Localization::getNewHouseCat("みけねこ"), "みけねこ が\nすいそうに入ったよ！");
    EXPECT_EQ(Localization::getShopItemDetail("a", "b", 4), "a\nb：4");
    // One kana takes three bytes in UTF-8, so three bytes are exactly the first character. Cutting
    // at another length would split a character.
    EXPECT_EQ(Localization::getDataTransferResult("AB12", "3456").substr(0, 3), "サ");
    m_userData->setLanguageCode(3);
    // The 0x08 bytes belong to the Chinese pattern, not to the name: one stands before it and two
    // after it. The Japanese form above has none.
    EXPECT_EQ(Localization::getNewHouseCat("咪"), "\b咪\b\b\n出现在水槽里了哦！！");
    EXPECT_EQ(Localization::getShopItemBuyNumber(2), "购买 2 个");
    EXPECT_EQ(Localization::getLeftSeconds(9), "9秒");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getNewFieldCat("小花"), "\b可以讓 小花\n去垂釣了哦！");
    EXPECT_EQ(Localization::getCannotConnectItunesStore(-7), "看似無法連接iTunes Store哦。\n（錯誤號碼：-7）");
}

TEST_F(LocalizationTest, EnglishCountsTakeTheirPluralAndGroupTheirDigits)
{
    // The language must be set before the array below, because its texts are made while the array
    // is initialised. The loop afterwards only compares finished strings.
    m_userData->setLanguageCode(4);
    // Only a count of exactly 1 takes the singular, so 0 gives "0 friends". One and a half hours
    // has a wording of its own instead of "1 and a half". Digits are grouped in threes from the
    // right and a minus sign stays outside the groups: -1234 becomes "-1,234".
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {Localization::getPartnerCount(1), "1 friend"},
        {Localization::getPartnerCount(2), "2 friends"},
        {Localization::getPartnerCount(0), "0 friends"},
        {Localization::getCatCount(1), "1 cat"},
        {Localization::getCatCount(7), "7 cats"},
        {Localization::getCatDetailDepth(4), "4 m deep"},
        {Localization::getLeftHours(1), "About 1 hour"},
        {Localization::getLeftHours(3), "About 3 hours"},
        {Localization::getLeftHalfHours(1), "About an hour and a half"},
        {Localization::getLeftHalfHours(2), "About 2 and a half hours"},
        {Localization::getLeftMinutes(1), "About 1 minute"},
        {Localization::getLeftMinutes(45), "About 45 minutes"},
        {Localization::getLeftSeconds(1), "1 second"},
        {Localization::getLeftSeconds(30), "30 seconds"},
        {Localization::getSilver(1000), "1,000 silver fish"},
        {Localization::getGold(1), "1 gold fish"},
        {Localization::getShopItemNeedMoney(12500), "Costs 12,500"},
        {Localization::getShopItemOwnNumber(999), "Owned: 999"},
        {Localization::getShopItemBuyNumber(3), "Buy 3"},
        {Localization::getShopItemTitle("Cat Rice"), "Cat Rice"},
        {Localization::getShopItemDetail("Tasty.", "silver fish", 1200), "Tasty.\nsilver fish: 1,200"},
        {Localization::groupDigits(0), "0"},
        {Localization::groupDigits(1000000), "1,000,000"},
        {Localization::groupDigits(-1234), "-1,234"},
        {tama::GameData::convertNumToStr(999), "999"},
        {tama::GameData::convertNumToStr(9998), "9,998"},
        {tama::GameData::convertNumToStr(12345), "12.3K"},
        {tama::GameData::getTextFromSeconds(3600 * 3), "About 3 hours"},
        {Localization::getText(28), "K"},
        {Localization::getFriendComing(), "A pond lord has come!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // The other languages keep their own forms.
    m_userData->setLanguageCode(1);
    EXPECT_EQ(Localization::getPartnerCount(3), "3匹");
    EXPECT_EQ(tama::GameData::convertNumToStr(9998), "9998");
    // Japanese shortens by ten thousands: 12345 / 10000 is 1.2345, shown as 1.2万. English shortens
    // by thousands, so the same number is 12.3K above. Below the threshold 9998 is written in
    // full, with a comma in English only.
    EXPECT_EQ(tama::GameData::convertNumToStr(12345), "1.2万");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getPartnerCount(3), "3\b\b只");
}

TEST_F(LocalizationTest, NamesFromDataAreNeverReadAsPatterns)
{
    // A name used as a printf pattern would make the call look for arguments that were not passed.
    // The percent signs must therefore come out exactly as they went in.
    EXPECT_EQ(Localization::getShopItemTitle("%s%d%n"), "【%s%d%n】");
    EXPECT_EQ(Localization::getFriendFavoriteFood("100%"), "好物：100%");
}

TEST_F(LocalizationTest, ConditionalTexts)
{
    // Two special values are kept apart: "-1" means the cat is unknown, an empty name means there
    // is none. For a favourite food, further down, it is the empty name that gives the unknown
    // text.
    EXPECT_EQ(Localization::getCloseCatDetail("-1"), "仲良しねこ：不明");
    EXPECT_EQ(Localization::getCloseCatDetail(""), "仲良しねこ：特になし");
    EXPECT_EQ(Localization::getCloseCatDetail("くろねこ"), "仲良しねこ：くろねこ");
    EXPECT_EQ(Localization::getFriendFavoriteFood(""), "好物：不明");
    EXPECT_EQ(Localization::getSpecialFieldThemeInfo(0), "初期背景だよ！");
    EXPECT_EQ(Localization::getSpecialFieldThemeInfo(36), "イベントの報酬背景だよ！");
    EXPECT_EQ(Localization::getHouseThemeInfo(0), "初期背景だよ！");
    // An id with no theme behind it gives an empty text, not an error.
    EXPECT_EQ(Localization::getHouseThemeInfo(999), "");
    EXPECT_EQ(Localization::getHouseThemeInfo(12), "「こたつ」\nお店で販売してるよ！");
    m_userData->setLanguageCode(2);
    EXPECT_EQ(Localization::getHouseThemeInfo(12), "【こたつ】\n商店裏有售哦！");
    EXPECT_EQ(Localization::getCloseCatDetail(""), "沒有要好的貓咪");
}

TEST_F(LocalizationTest, FieldThemeInfoCountsThePartnersStillNeeded)
{
    const VariantMap theme = {{"id", 1}, {"friend_id", 1}, {"need_number", 3}};
    // The name is taken from the game data, so renaming friend 1 there does not break the
    // expectations below.
    const std::string name = engine::lookup(m_gameData->getFriendData(1), "name").asString();
    m_userData->addFriend(1);
    // The text shows how many are still missing: need_number 3 less the 1 partner just added
    // leaves 2.
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "ヌシの「" + name + "」があと 2 匹仲間になることで もらえるよ！");
    m_userData->setLanguageCode(3);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "再有 2 只【" + name + "】成为同伴就可以领到哦！");
    // Reaching need_number switches to the wording for a theme already received, which names the
    // full 3 and not a remainder.
    m_userData->setFriendNumber(1, 3);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "让 3 只【" + name + "】成为同伴而领到的！");
    m_userData->setLanguageCode(1);
    EXPECT_EQ(Localization::getFieldThemeInfo(theme, 1), "ヌシの「" + name + "」が 3 匹仲間になることで もらえたよ！");
    // The starting theme and the event theme are recognised by id alone, so these maps need
    // neither friend_id nor need_number.
    EXPECT_EQ(Localization::getFieldThemeInfo(VariantMap{{"id", 0}}, -1), "初期背景だよ！");
    EXPECT_EQ(Localization::getFieldThemeInfo(VariantMap{{"id", 37}}, -1), "イベントの報酬背景だよ！");
}

} // namespace
