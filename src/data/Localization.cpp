/*
 * Supplies the game's texts in Japanese, Traditional Chinese, Simplified Chinese and English. The
 * language is read from tama::UserData at the time of a call and nothing is cached, so a change of
 * language shows in the next text asked for. Fixed texts come by number from four parallel tables,
 * except the share text, which is put together with links from the settings. Sentences with values
 * choose one of four patterns and fill it with fillText. English often takes a branch of its own,
 * for plurals and for commas in large numbers.
 */
#include "data/Localization.h"

#include "data/GameData.h"
#include "protocol/Settings.h"
#include "data/TextFormat.h"
#include "data/UserData.h"

#include <array>
#include <string_view>

namespace {

enum class Language { Japanese, TraditionalChinese, SimplifiedChinese, English };

Language currentLanguage()
{
    // Codes 2, 3 and 4 choose a language; any other code, such as 0 or 1, falls back to Japanese,
    // so a caller gets a text even for a code not known here.
    switch (tama::UserData::getInstance()->getLanguageCode()) {
    case 2: return Language::TraditionalChinese;
    case 3: return Language::SimplifiedChinese;
    case 4: return Language::English;
    default: return Language::Japanese;
    }
}

// One pattern per language, chosen at the time of the call.
struct Patterns {
    // The uses below fill these members by position, so the order is Japanese, Traditional,
    // Simplified, English. All four have the same type, and the compiler will not notice two
    // languages swapped.
    std::string_view ja;
    std::string_view tc;
    std::string_view sc;
    std::string_view en;

    // The returned view points at the characters the member refers to, not into the Patterns
    // object. With string literals it therefore stays valid after a temporary Patterns is gone,
    // which is how the calls below use it.
    std::string_view pick() const
    {
        switch (currentLanguage()) {
        case Language::TraditionalChinese: return tc;
        case Language::SimplifiedChinese: return sc;
        case Language::English: return en;
        default: return ja;
        }
    }
};

bool inEnglish()
{
    return currentLanguage() == Language::English;
}

// English counts: "1 cat", "2 cats", "1,000 cats".
std::string countOf(long long n, const char* one, const char* many)
{
    // Just 1 takes the singular: 0 gives "0 cats" and -1 gives "-1 cats".
    return Localization::groupDigits(n) + " " + (n == 1 ? one : many);
}

// The size of all four tables. A table with more entries does not compile, but one with fewer
// does, and its last texts would then be empty.
constexpr int kTextCount = Localization::kTextCount;
// textOf catches this number before it looks into a table. The empty entries at this position in
// the tables keep the later texts at their numbers.
constexpr int kShareTextId = 20;

// A text's number is its position; the numbers in the comments are not checked. A text put in the
// middle would shift those after it, and must go to the same place in all four tables.
constexpr std::array<std::string_view, kTextCount> kJapanese = {
    /* 0 */ "銀の魚",
    /* 1 */ "金の魚",
    /* 2 */ "さつえいが失敗しました。",
    /* 3 */ "この写真を保存しますか？",
    /* 4 */ "この写真をローカルに保存しますか？",
    /* 5 */ "写真をアルバムに保存しました。",
    /* 6 */ "写真をローカルに保存しました。",
    /* 7 */ "?????",
    /* 8 */ "達成！",
    /* 9 */ "ねこは最深部に達したよ〜",
    /* 10 */ "約1時間",
    /* 11 */ "約1分",
    /* 12 */ "課金がサポートされていないようだね。",
    /* 13 */ "アイテムの更新が失敗した。",
    /* 14 */ "ねこが何かをつかまえたみたいだよ！",
    /* 15 */ "丸一日釣りにいってないようですよ！",
    /* 16 */ "たまには釣りでもどうでしょう",
    /* 17 */ "そろそろ顔を見せてね",
    /* 18 */ "ねこたちが寂しがってるよー",
    /* 19 */ "ねこたちが待ってるよー",
    /* 20 */ "", // built with the store links, see shareText()
    /* 21 */ "あなたの応援が\n我々の原動力になります！\nレビューをお願いいたします！",
    /* 22 */ "あなたの応援が\n我々の原動力になります！\nレビューをお願いいたします！\n\nレビューをすると\n金の魚100匹プレゼント！",
    /* 23 */ "子ねこが生まれたよ！",
    /* 24 */ "あれ？",
    /* 25 */ "何だか、ねこさんの",
    /* 26 */ "様子がおかしい・・・",
    /* 27 */ "購入済み",
    /* 28 */ "万",
    /* 29 */ "匹",
    /* 30 */ "コード",
    /* 31 */ "コードを入力してね！",
    /* 32 */ "コードは正しくないよ！",
    /* 33 */ "取得済みだよ！",
    /* 34 */ "データの引き継ぎ",
    /* 35 */ "引き継ぎの手順",
    /* 36 */ "ゲームデータを\nサーバーに保存",
    /* 37 */ "サーバーに保存した\nデータを引き継ぎ",
    /* 38 */ "下記注意点をよくお読みいただき、ご了承いただいた上で引き継ぎを開始してください。",
    /* 39 */ "ご注意\n１．データ引き継ぎ処理中はゲームをプレイすることはできません。\n２．サーバーでのデータ保存期間は30日となります。30日超えますと自動的に削除されますので、期間内に引き継ぎを行ってください。\n３．データをサーバに保存後に表示される「引き継ぎコード」と「認証番号」が必要なります。「引き継ぎコード」と「認証番号」をお忘れになられますとデータを復帰させることができません。\n４．何らかのトラブルによりゲームデータが正しく引き継ぎできない場合でも、当社は一切の責任を負いかねます。またいかなる保証もするものではありません。",
    /* 40 */ "引き継ぎを開始しますか？",
    /* 41 */ "ゲームデータをエクスポートできません。\nエラーが発生しました。\n端末を再起動してからやり直してください。",
    /* 42 */ "ゲームデータ保存できません。\nエラーが発生しました。\nしばらく経ってからやり直してください。",
    /* 43 */ "引き継ぎ中止できません。\nエラーが発生しました。\nしばらく経ってからやり直してください。",
    /* 44 */ "引き継ぎ中止できません。\n別端末への引き継ぎが完了しました。\n\nこの端末でのプレイは\n一度アプリを削除し、\n再度ストアからダウンロード\nしてください。",
    /* 45 */ "ゲームデータをアップロードしています...",
    /* 46 */ "サーバーに保存したデータを削除し、\n引き継ぎをキャンセルしますか？\n\nキャンセル後には\nこのデバイスで引き続き\nプレイできます。",
    /* 47 */ "引き継ぎコードを入力してください。",
    /* 48 */ "認証番号を入力してください。",
    /* 49 */ "引き継ぎコードと認証番号を入力してください。",
    /* 50 */ "サーバーに接続できません。\n通信状況をご確認の上。再度お試しください。",
    /* 51 */ "サーバーにエラーが発生しました。\nしばらく経ってからやり直してください。",
    /* 52 */ "引き継ぎコードまたは認証番号が正しくありません。\n確認してからやり直してください。",
    /* 53 */ "アクセスが集中しています。\nしばらく経ってからやり直してください。",
    /* 54 */ "データの有効期限（30日）を\n過ぎています。\n引き継ぎの最初からやり直してください。",
    /* 55 */ "データフォーマットが正しくありません。\nしばらく経ってからやり直してください。",
    /* 56 */ "ゲームデータの読み込みに失敗しました。\n引き継ぎコードと認証番号を確認してからやり直してください。",
    /* 57 */ "ゲームデータの引き継ぎが\n完了しました。",
    /* 58 */ "ゲームデータの引き継ぎを\nキャンセルしました。",
    /* 59 */ "釣りに行きますか？",
    /* 60 */ "今釣っているスポットです。",
    /* 61 */ "今釣りに行ってるねこを\n呼び戻して新しいスポットに\n移動しますか？",
    /* 62 */ "好物を食べて満足！",
    /* 63 */ "古いバージョンにおいて、ヌシと背景の組み合わせにバグが発生しました。\nこちらのバグは現行バージョンで修正いたしました。ご迷惑をお掛けして申し訳ございません。\nお詫びとして200金の魚を差し上げます。今後ともよろしくお願い申し上げます。",
};

// Some texts here, such as 29, 59 and 61, begin with \b characters. They are part of the string
// and textOf copies them along, so they count in its length and in any comparison.
constexpr std::array<std::string_view, kTextCount> kTraditionalChinese = {
    /* 0 */ "白銀魚",
    /* 1 */ "黃金魚",
    /* 2 */ "拍攝失敗了。",
    /* 3 */ "要儲存這張相片嗎？",
    /* 4 */ "要把這張相片儲存到本機嗎？",
    /* 5 */ "相片已儲存到相冊。",
    /* 6 */ "相片已儲存到本機。",
    /* 7 */ "?????",
    /* 8 */ "達成！",
    /* 9 */ "貓咪已經潛到最深處了哦～",
    /* 10 */ "大約1個小時",
    /* 11 */ "大約1分鐘",
    /* 12 */ "看來不支援付費購買哦。",
    /* 13 */ "道具更新失敗了。",
    /* 14 */ "貓咪長出了哦～",
    /* 15 */ "不好了，土地太幹了！",
    /* 16 */ "偶爾來瞧瞧波美里吧～",
    /* 17 */ "應該去看看波美里了吧！",
    /* 18 */ "貓咪們好寂寞哦～",
    /* 19 */ "貓咪們在等你哦～",
    /* 20 */ "", // built with the store links, see shareText()
    /* 21 */ "您的支持\n是我們前進的動力！\n請幫我們寫下評論！",
    /* 22 */ "您的支持\n是我們前進的動力！\n請幫我們寫下評論！\n\n寫下評論\n就送100條黃金魚！",
    /* 23 */ "小貓咪出生了哦！",
    /* 24 */ "咦？",
    /* 25 */ "總覺得貓咪的",
    /* 26 */ "樣子怪怪的・・・",
    /* 27 */ "已購買",
    /* 28 */ "萬",
    /* 29 */ "\b\b只",
    /* 30 */ "代碼",
    /* 31 */ "請輸入代碼哦！",
    /* 32 */ "代碼不正確哦！",
    /* 33 */ "已經領取過了哦！",
    /* 34 */ "遊戲數據移植",
    /* 35 */ "移植步驟",
    /* 36 */ "將遊戲數據\n儲存到伺服器",
    /* 37 */ "移植儲存在\n伺服器上的數據",
    /* 38 */ "請仔細閱讀下列注意事項，並在同意後開始移植。",
    /* 39 */ "注意事項\n１．移植遊戲數據期間無法進行遊戲。\n２．數據在伺服器上的保存期限為30天。超過30天將會自動刪除，請在期限內完成移植。\n３．移植時需要用到將數據儲存到伺服器後所顯示的「移植代碼」和「認證號碼」。如果忘記了「移植代碼」和「認證號碼」，將無法恢復數據。\n４．若因任何問題導致遊戲數據無法正確移植，本公司概不負責，亦不作任何保證。",
    /* 40 */ "要開始移植嗎？",
    /* 41 */ "無法匯出遊戲數據。\n發生錯誤。\n請重新啟動裝置後再試一次。",
    /* 42 */ "無法儲存遊戲數據。\n發生錯誤。\n請稍後再試一次。",
    /* 43 */ "無法取消移植。\n發生錯誤。\n請稍後再試一次。",
    /* 44 */ "無法取消移植。\n已完成移植到其他裝置。\n\n若要在此裝置上遊玩，\n請先刪除應用程式，\n再從商店\n重新下載。",
    /* 45 */ "正在上傳遊戲數據...",
    /* 46 */ "要刪除儲存在伺服器上的數據，\n並取消移植嗎？\n\n取消後\n可以在此裝置上\n繼續遊玩。",
    /* 47 */ "請輸入移植代碼。",
    /* 48 */ "請輸入認證號碼。",
    /* 49 */ "請輸入移植代碼和認證號碼。",
    /* 50 */ "無法連接伺服器。\n請確認網路狀況後再試一次。",
    /* 51 */ "伺服器發生錯誤。\n請稍後再試一次。",
    /* 52 */ "移植代碼或認證號碼不正確。\n請確認後再試一次。",
    /* 53 */ "目前連線人數過多。\n請稍後再試一次。",
    /* 54 */ "數據已超過\n有效期限（30天）。\n請從頭開始重新移植。",
    /* 55 */ "數據格式不正確。\n請稍後再試一次。",
    /* 56 */ "讀取遊戲數據失敗。\n請確認移植代碼和認證號碼後再試一次。",
    /* 57 */ "遊戲數據的移植\n已經完成。",
    /* 58 */ "已取消\n遊戲數據的移植。",
    /* 59 */ "\b\b前往該地點釣魚嗎？",
    /* 60 */ "這是目前正在釣魚的地點。",
    /* 61 */ "\b\b\b\b\b確定要喚回正在釣魚的貓咪們並轉移到新的釣魚點嗎？",
    /* 62 */ "吃到喜歡的食物好滿足！",
    /* 63 */ "v1.0.0において、購入されたごはんを使ってないにもかかわらず、消えてしまうバグが発生しました。\nこちらのバグは現行バージョンで修正いたしました。ご迷惑をお掛けして申し訳ございません。\nお詫びとして50金の魚を差し上げます。今後ともよろしくお願い申し上げます。",
};

// Holds the same messages as the Traditional table, in the same positions, so a changed meaning or
// line break there usually calls for the same change here.
constexpr std::array<std::string_view, kTextCount> kSimplifiedChinese = {
    /* 0 */ "白银鱼",
    /* 1 */ "黄金鱼",
    /* 2 */ "拍摄失败了。",
    /* 3 */ "要保存这张相片吗？",
    /* 4 */ "要把这张相片保存到本地吗？",
    /* 5 */ "相片已保存到相册。",
    /* 6 */ "相片已保存到本地。",
    /* 7 */ "?????",
    /* 8 */ "达成！",
    /* 9 */ "猫咪已经潜到最深处了哦～",
    /* 10 */ "大约1个小时",
    /* 11 */ "大约1分钟",
    /* 12 */ "看来不支持付费购买哦。",
    /* 13 */ "道具更新失败了。",
    /* 14 */ "猫咪长出了哦～",
    /* 15 */ "不好了，土地太干了！",
    /* 16 */ "偶尔来瞧瞧波美里吧～",
    /* 17 */ "应该去看看波美里了吧！",
    /* 18 */ "猫咪们好寂寞哦～",
    /* 19 */ "猫咪们在等你哦～",
    /* 20 */ "", // built with the store links, see shareText()
    /* 21 */ "您的支持\n是我们前进的动力！\n请帮我们写下评论！",
    /* 22 */ "您的支持\n是我们前进的动力！\n请帮我们写下评论！\n\n写下评论\n就送100条黄金鱼！",
    /* 23 */ "小猫咪出生了哦！",
    /* 24 */ "咦？",
    /* 25 */ "总觉得猫咪的",
    /* 26 */ "样子怪怪的・・・",
    /* 27 */ "已购买",
    /* 28 */ "万",
    /* 29 */ "\b\b只",
    /* 30 */ "代码",
    /* 31 */ "请输入代码哦！",
    /* 32 */ "代码不正确哦！",
    /* 33 */ "已经领取过了哦！",
    /* 34 */ "游戏数据移植",
    /* 35 */ "移植步骤",
    /* 36 */ "将游戏数据\n保存到服务器",
    /* 37 */ "移植保存在\n服务器上的数据",
    /* 38 */ "请仔细阅读下列注意事项，并在同意后开始移植。",
    /* 39 */ "注意事项\n１．移植游戏数据期间无法进行游戏。\n２．数据在服务器上的保存期限为30天。超过30天将会自动删除，请在期限内完成移植。\n３．移植时需要用到将数据保存到服务器后所显示的「移植代码」和「认证号码」。如果忘记了「移植代码」和「认证号码」，将无法恢复数据。\n４．若因任何问题导致游戏数据无法正确移植，本公司概不负责，亦不作任何保证。",
    /* 40 */ "要开始移植吗？",
    /* 41 */ "无法导出游戏数据。\n发生错误。\n请重新启动设备后再试一次。",
    /* 42 */ "无法保存游戏数据。\n发生错误。\n请稍后再试一次。",
    /* 43 */ "无法取消移植。\n发生错误。\n请稍后再试一次。",
    /* 44 */ "无法取消移植。\n已完成移植到其他设备。\n\n若要在此设备上游玩，\n请先删除应用程序，\n再从商店\n重新下载。",
    /* 45 */ "正在上传游戏数据...",
    /* 46 */ "要删除保存在服务器上的数据，\n并取消移植吗？\n\n取消后\n可以在此设备上\n继续游玩。",
    /* 47 */ "请输入移植代码。",
    /* 48 */ "请输入认证号码。",
    /* 49 */ "请输入移植代码和认证号码。",
    /* 50 */ "无法连接服务器。\n请确认网络状况后再试一次。",
    /* 51 */ "服务器发生错误。\n请稍后再试一次。",
    /* 52 */ "移植代码或认证号码不正确。\n请确认后再试一次。",
    /* 53 */ "目前连线人数过多。\n请稍后再试一次。",
    /* 54 */ "数据已超过\n有效期限（30天）。\n请从头开始重新移植。",
    /* 55 */ "数据格式不正确。\n请稍后再试一次。",
    /* 56 */ "读取游戏数据失败。\n请确认移植代码和认证号码后再试一次。",
    /* 57 */ "游戏数据的移植\n已经完成。",
    /* 58 */ "已取消\n游戏数据的移植。",
    /* 59 */ "\b\b前往该地点钓鱼吗？",
    /* 60 */ "这是目前正在钓鱼的地点。",
    /* 61 */ "\b\b\b\b\b确定要唤回正在钓鱼的猫咪们并转移到新的钓鱼点吗？",
    /* 62 */ "吃到喜欢的食物好满足！",
    /* 63 */ "v1.0.0において、購入されたごはんを使ってないにもかかわらず、消えてしまうバグが発生しました。\nこちらのバグは現行バージョンで修正いたしました。ご迷惑をお掛けして申し訳ございません。\nお詫びとして50金の魚を差し上げます。今後ともよろしくお願い申し上げます。",
};

// Text 28 is a unit of another size than in the other tables: 万 is ten thousand, K is a thousand.
// An amount of 30,000 is 3 with the one and 30 with the other, so the number put before it has to
// be divided to match the language.
constexpr std::array<std::string_view, kTextCount> kEnglish = {
    /* 0 */ "silver fish",
    /* 1 */ "gold fish",
    /* 2 */ "The photo could not be taken.",
    /* 3 */ "Save this photo?",
    /* 4 */ "Save this photo on this device?",
    /* 5 */ "The photo is saved in the album.",
    /* 6 */ "The photo is saved on this device.",
    /* 7 */ "?????",
    /* 8 */ "Done!",
    /* 9 */ "The cat has reached the very bottom!",
    /* 10 */ "About 1 hour",
    /* 11 */ "About 1 minute",
    /* 12 */ "Purchases don't seem to be supported here.",
    /* 13 */ "The items could not be updated.",
    /* 14 */ "Looks like your cat has caught something!",
    /* 15 */ "You haven't been fishing for a whole day!",
    /* 16 */ "How about a little fishing?",
    /* 17 */ "Come and say hello soon!",
    /* 18 */ "The cats are feeling lonely...",
    /* 19 */ "The cats are waiting for you!",
    /* 20 */ "", // built with the store links, see shareText()
    /* 21 */ "Your support\nkeeps us going!\nPlease leave a review!",
    /* 22 */ "Your support\nkeeps us going!\nPlease leave a review!\n\nWrite a review and get\n100 gold fish!",
    /* 23 */ "A kitten was born!",
    /* 24 */ "Huh?",
    /* 25 */ "Something about the cat",
    /* 26 */ "seems a little odd...",
    /* 27 */ "Bought",
    /* 28 */ "K",
    /* 29 */ " friends", // counts are built by getPartnerCount
    /* 30 */ "Code",
    /* 31 */ "Please enter a code!",
    /* 32 */ "That code isn't right!",
    /* 33 */ "You already have this!",
    /* 34 */ "Data Transfer",
    /* 35 */ "How to transfer",
    /* 36 */ "Save game data\nto the server",
    /* 37 */ "Restore data saved\non the server",
    /* 38 */ "Please read the notes below carefully and agree to them before you start the transfer.",
    /* 39 */ "Please note\n1. You cannot play while the data transfer is in progress.\n2. Data is kept on the server for 30 days. After 30 days it is deleted automatically, so please finish the transfer within that time.\n3. You will need the \"transfer code\" and \"PIN\" shown after saving your data to the server. Without them your data cannot be restored.\n4. We accept no responsibility if game data cannot be transferred correctly because of any trouble, and we give no guarantee of any kind.",
    /* 40 */ "Start the transfer?",
    /* 41 */ "The game data could not be exported.\nAn error occurred.\nPlease restart your device and try again.",
    /* 42 */ "The game data could not be saved.\nAn error occurred.\nPlease try again later.",
    /* 43 */ "The transfer could not be cancelled.\nAn error occurred.\nPlease try again later.",
    /* 44 */ "The transfer cannot be cancelled.\nIt has been completed on another device.\n\nTo play on this device,\nplease delete the app\nand download it again\nfrom the store.",
    /* 45 */ "Uploading game data...",
    /* 46 */ "Delete the data saved on the server\nand cancel the transfer?\n\nAfter cancelling\nyou can keep playing\non this device.",
    /* 47 */ "Please enter the transfer code.",
    /* 48 */ "Please enter the PIN.",
    /* 49 */ "Please enter the transfer code and the PIN.",
    /* 50 */ "Cannot connect to the server.\nPlease check your connection and try again.",
    /* 51 */ "An error occurred on the server.\nPlease try again later.",
    /* 52 */ "The transfer code or PIN is not correct.\nPlease check them and try again.",
    /* 53 */ "The server is very busy.\nPlease try again later.",
    /* 54 */ "The data has expired\n(after 30 days).\nPlease start the transfer again from the beginning.",
    /* 55 */ "The data format is not correct.\nPlease try again later.",
    /* 56 */ "The game data could not be loaded.\nPlease check the transfer code and PIN and try again.",
    /* 57 */ "The game data transfer\nis complete.",
    /* 58 */ "The game data transfer\nhas been cancelled.",
    /* 59 */ "Go fishing here?",
    /* 60 */ "You are fishing at this spot now.",
    /* 61 */ "Call back the cat that is\nfishing now and move\nto the new spot?",
    /* 62 */ "Its favourite food! So happy!",
    /* 63 */ "In an older version, some friends were shown with the wrong backgrounds.\nThis has been fixed in the current version. We are sorry for the trouble.\nPlease accept 200 gold fish as our apology. Thank you for playing.",
};

// Text 20, the share text, names the store pages of the deployment.
std::string shareText(Language language)
{
    // The links are read at each call and not kept, so the text follows the settings as they stand
    // then.
    const tama::Settings& settings = tama::Settings::getInstance();
    switch (language) {
    case Language::TraditionalChinese:
        return "會長出貓咪的神奇田園【波美里】\u3000URL( iPhone: " + settings.getStoreLinkIphoneChinese() +
               " Android: " + settings.getStoreLinkAndroidChinese() + " ) #pomeri";
    case Language::SimplifiedChinese:
        return "会长出猫咪的神奇田园【波美里】\u3000URL( iPhone: " + settings.getStoreLinkIphoneChinese() +
               " Android: " + settings.getStoreLinkAndroidChinese() + " ) #pomeri";
    case Language::English:
        return "Cats go fishing... and catch cats!? #nyamori URL( iPhone: " + settings.getStoreLinkIphone() +
               " Android: " + settings.getStoreLinkAndroid() + " )";
    default:
        return "ねこが釣りにでてねこを釣る！？ #にゃもり URL( iPhone: " + settings.getStoreLinkIphone() +
               " Android: " + settings.getStoreLinkAndroid() + " )";
    }
}

// The one way into the tables, for the current language as well as for a fixed one. The order of
// the steps matters: first the range, then the share text, then the table.
std::string textOf(Language language, int id)
{
    // Keeps the indexing below within the arrays, which do not check it themselves. -1 and
    // kTextCount both give an empty string; the last valid number is kTextCount - 1.
    if (id < 0 || id >= kTextCount)
        return {};
    // Has to come before the tables, where this number holds an empty text.
    if (id == kShareTextId)
        return shareText(language);
    switch (language) {
    case Language::TraditionalChinese: return std::string(kTraditionalChinese[id]);
    case Language::SimplifiedChinese: return std::string(kSimplifiedChinese[id]);
    case Language::English: return std::string(kEnglish[id]);
    default: return std::string(kJapanese[id]);
    }
}

} // namespace

using tama::fillText;

// Follows the player's language, unlike the four getText variants with a language suffix, which
// ignore the setting.
std::string Localization::getText(int id)
{
    return textOf(currentLanguage(), id);
}

// For callers that bring their own four texts instead of a number. The chosen pointer must not be
// null, since a std::string is built from it; the other three are not read.
std::string Localization::pick(const char* ja, const char* tc, const char* sc, const char* en)
{
    switch (currentLanguage()) {
    case Language::TraditionalChinese: return tc;
    case Language::SimplifiedChinese: return sc;
    case Language::English: return en;
    default: return ja;
    }
}

bool Localization::isEnglish()
{
    return inEnglish();
}

// This and the next three fix the language whatever the player has set. The number is treated as
// in getText, so an invalid one gives an empty string and the share text is built in the language
// asked for.
std::string Localization::getTextEn(int id)
{
    return textOf(Language::English, id);
}

std::string Localization::getTextJa(int id)
{
    return textOf(Language::Japanese, id);
}

std::string Localization::getTextTc(int id)
{
    return textOf(Language::TraditionalChinese, id);
}

std::string Localization::getTextSc(int id)
{
    return textOf(Language::SimplifiedChinese, id);
}

// The full-width brackets are used in Japanese and both Chinese languages, so one pattern serves
// all three; English shows the bare name.
std::string Localization::getShopItemTitle(const std::string& name)
{
    if (inEnglish())
        return name;
    return fillText("【%s】", {name});
}

std::string Localization::getShopItemDetail(const std::string& text1, const std::string& text2, int n)
{
    // The grouped number is already a string, so it fills a %s here, while the plain int below
    // fills a %d. With n = 1500 English shows "1,500" and the others "1500".
    if (inEnglish())
        return fillText("%s\n%s: %s", {text1, text2, groupDigits(n)});
    return fillText("%s\n%s：%d", {text1, text2, n});
}

std::string Localization::groupDigits(long long n)
{
    // The lowest long long has no positive counterpart, so negating it directly would overflow.
    // Adding 1 first avoids that, and the 1 is given back in unsigned arithmetic: for -5 this is
    // -(-4) + 1 = 5.
    std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ULL : static_cast<unsigned long long>(n));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three. "1234567" has 7 digits: commas fall at i = 1 (6 left) and i = 4 (3 left), giving
        // "1,234,567". The test for i > 0 keeps "123" from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    // The sign is added last so that it is not counted as a digit: -123 becomes "-123", not
    // "-,123".
    return n < 0 ? "-" + out : out;
}

std::string Localization::getShopItemOwnNumber(int n)
{
    // English leaves early because its number is grouped: 1500 is "Owned: 1,500" here and a plain
    // "1500" in the other languages.
    if (inEnglish())
        return "Owned: " + groupDigits(n);
    return fillText(Patterns{"所持数: %d", "已持有: %d", "已持有: %d", "Owned: %d"}.pick(), {n});
}

std::string Localization::getShopItemNeedMoney(int n)
{
    if (inEnglish())
        return "Costs " + groupDigits(n);
    // The number stands first in Japanese and last in Chinese, so the whole sentence is one
    // pattern instead of a label joined to a number.
    return fillText(Patterns{"%d 必要", "需要 %d", "需要 %d", "Costs %d"}.pick(), {n});
}

std::string Localization::getShopItemBuyNumber(int n)
{
    if (inEnglish())
        return "Buy " + groupDigits(n);
    // The pattern carries the counting word 個 or 个 after the number, which does not change with
    // the amount; English needs none.
    return fillText(Patterns{"%d 個購入", "購買 %d 個", "购买 %d 个", "Buy %d"}.pick(), {n});
}

std::string Localization::getAlbumIsFull(const std::string& catName)
{
    // Whichever pattern is chosen gets the one value catName, so a changed translation has to keep
    // its single %s. The line breaks are fixed in the patterns and do not adapt to the length of
    // the name.
    return fillText(Patterns{"%sのアルバムがいっぱいです。\nうまく撮れていない写真を削除してください。",
                             "%s的相冊\n已經裝滿了。\n把一些沒有拍好的\n相片刪掉吧。",
                             "%s的相册\n已经装满了。\n把一些没有拍好的\n相片删掉吧。", "%s's album is full.\nPlease delete some photos\nthat didn't come out well."}
                        .pick(),
                    {catName});
}

std::string Localization::getFreeSeed(const std::string& name)
{
    return fillText(Patterns{"%s が１個もらったよ！", "獲得一個%s。", "获得一个%s。", "You got a %s!"}.pick(), {name});
}

std::string Localization::getCannotConnectItunesStore(int code)
{
    // The code is shown ungrouped in all languages, so that it can be compared digit by digit with
    // the code that was passed in.
    return fillText(Patterns{"iTunes Storeに接続できないようだね。\n(エラーコード：%d)",
                             "看似無法連接iTunes Store哦。\n（錯誤號碼：%d）",
                             "看似无法连接iTunes Store哦。\n（错误号码：%d）", "Cannot connect to the iTunes Store.\n(Error code: %d)"}
                        .pick(),
                    {code});
}

std::string Localization::getFieldDetailNyamori(const std::string& time)
{
    // The time is a finished text and goes in as it is. The caller has to word it in the current
    // language, or the sentence will mix two languages.
    return fillText(Patterns{"あと%s潜るよ〜", "還要再潛%s哦～", "还要再潜%s哦～", "Diving for %s more!"}.pick(), {time});
}

std::string Localization::getVideoAdIntervalDetail(const std::string& time)
{
    // As in getFieldDetailNyamori, the waiting time arrives already worded, unit included.
    return fillText(Patterns{"CM動画はあと%sで\nまたみれるよ〜", "CM還有%s\n就可以觀看哦～",
                             "CM还有%s\n就可以观看哦～", "You can watch\nanother video in %s!"}
                        .pick(),
                    {time});
}

std::string Localization::getLeftHours(int n)
{
    // countOf chooses the singular or plural, so 1 gives "About 1 hour" and 2 gives "About 2
    // hours". The other languages use one form for both and can do with a pattern.
    if (inEnglish())
        return "About " + countOf(n, "hour", "hours");
    return fillText(Patterns{"約%d時間", "大約%d個小時", "大约%d个小时", "About %d hours"}.pick(), {n});
}

std::string Localization::getLeftHalfHours(int n)
{
    // n counts the full hours, and the half is in the wording: n = 2 means two and a half hours.
    // English needs its own phrase for 1, because the pattern would give "About 1 and a half
    // hours".
    if (inEnglish() && n == 1)
        return "About an hour and a half";
    return fillText(Patterns{"約%d時間半", "大約%d個半小時", "大约%d个半小时", "About %d and a half hours"}.pick(), {n});
}

std::string Localization::getLeftMinutes(int n)
{
    // Same split as in getLeftHours: English inflects the unit, the others do not.
    if (inEnglish())
        return "About " + countOf(n, "minute", "minutes");
    return fillText(Patterns{"約%d分", "大約%d分鐘", "大约%d分钟", "About %d minutes"}.pick(), {n});
}

std::string Localization::getLeftSeconds(int n)
{
    if (inEnglish())
        return countOf(n, "second", "seconds");
    // One pattern is enough because 秒 is the word for second in all three remaining languages.
    // Unlike hours and minutes, seconds are given without an "about".
    return fillText("%d秒", {n});
}

std::string Localization::getNewTheme(const std::string& name)
{
    // The name is enclosed in the quotation marks of the language, which belong to the pattern, so
    // it has to be passed without any.
    return fillText(Patterns{"新しい背景「%s」を手に入れました！", "獲得新場景【%s】!!", "获得新场景【%s】!!", "You got a new background, \"%s\"!"}.pick(),
                    {name});
}

std::string Localization::getNewFieldCat(const std::string& name)
{
    // The name is followed by a line break or further words depending on the language. The \b
    // characters in the Chinese patterns belong to the text and stay in the result.
    return fillText(Patterns{"%s を\n釣りに連れていけるように\nなったよ！", "\b可以讓 %s\n去垂釣了哦！",
                             "\b可以让 %s\n去垂钓了哦！", "%s\ncan now go\nfishing!"}
                        .pick(),
                    {name});
}

std::string Localization::getNewHouseCat(const std::string& name)
{
    // The two Chinese patterns are not exact counterparts: just the Simplified one has \b
    // characters around the name, so the two results differ in length by more than the
    // translation.
    return fillText(Patterns{"%s が\nすいそうに入ったよ！", "%s\n出現在水槽裏了哦！！",
                             "\b%s\b\b\n出现在水槽里了哦！！", "%s\nhas moved into\nthe tank!"}
                        .pick(),
                    {name});
}

std::string Localization::getDataTransferResult(const std::string& code, const std::string& number)
{
    // Both values are strings, and the first %s is the transfer code, the second the PIN. If they
    // were swapped the code would still compile, and each would appear under the other's label.
    return fillText(
        Patterns{"サーバーにデータをアップロードしました。\n引き継ぎには、以下の【引き継ぎコード】と【認証番号】が必要になります。忘れないように必ずメモしてください。\n\n引き継ぎコード：%s\n認証番号：%s",
                 "遊戲數據上傳完成。\n移植遊戲數據時需要用到下列\n【移植代碼】和【認證號碼】。\n請把它們記下。\n\n移植代碼：%s\n認證號碼：%s",
                 "游戏数据上传完成。\n移植游戏数据时需要用到下列\n【移植代码】和【认证号码】。\n请把它们记下。\n\n移植代码：%s\n认证号码：%s", "Your data has been uploaded to the server.\nYou will need the transfer code and PIN below to transfer it. Be sure to write them down.\n\nTransfer code: %s\nPIN: %s"}
            .pick(),
        {code, number});
}

std::string Localization::getDataTransferLock(const std::string& code, const std::string& number)
{
    // Takes the two values in the same order as getDataTransferResult, so a change of order in one
    // pattern set has to be matched by its argument list.
    return fillText(
        Patterns{"データ引き継ぎ中のため、\nゲームプレイはできません。\n\n引き継ぎコード：%s\n認証番号：%s",
                 "遊戲數據正處於移植狀況。\n移植遊戲數據時需要用到下列\n【移植代碼】和【認證號碼】。\n\n移植代碼：%s\n認證號碼：%s",
                 "游戏数据正处于移植状况。\n移植游戏数据时需要用到下列\n【移植代码】和【认证号码】。\n\n移植代码：%s\n认证号码：%s", "Your game data is being transferred,\nso you cannot play now.\n\nTransfer code: %s\nPIN: %s"}
            .pick(),
        {code, number});
}

std::string Localization::getPartnerCount(int n)
{
    // Text 29 cannot serve for English, where it is a fixed plural: 1 would read "1 friends".
    // countOf gives "1 friend".
    if (inEnglish())
        return countOf(n, "friend", "friends");
    // Text 29 is a counting word that fits any number, so it is joined on directly: 3 gives "3匹"
    // in Japanese.
    return std::to_string(n) + getText(29);
}

std::string Localization::getCatCount(int n)
{
    if (inEnglish())
        return countOf(n, "cat", "cats");
    // Cats and friends share text 29 outside English, so a change to it shows in both counts.
    return std::to_string(n) + getText(29);
}

std::string Localization::getCatDetailDepth(int n)
{
    // The depth is not grouped, not even in English: 1200 reads "1200 m deep".
    if (inEnglish())
        return fillText("%d m deep", {n});
    return fillText("水深 %dm", {n});
}

std::string Localization::getSilver(int n)
{
    // The word fish is the same for one and many, so countOf is not needed: 1 gives "1 silver
    // fish" and 1500 gives "1,500 silver fish".
    if (inEnglish())
        return groupDigits(n) + " " + getText(0);
    // The unit is text 0 in the current language, placed straight after the number without a
    // space.
    return fillText("%d%s", {n, getText(0)});
}

std::string Localization::getGold(int n)
{
    // Built like getSilver, with text 1 as the unit.
    if (inEnglish())
        return groupDigits(n) + " " + getText(1);
    return fillText("%d%s", {n, getText(1)});
}

std::string Localization::getSpecialFieldThemeInfo(int flag)
{
    // Any value but 0 counts as an event background. getFieldThemeInfo passes a theme's id here,
    // so id 0 is the first background and the other ids are event rewards.
    if (flag != 0)
        return std::string(Patterns{"イベントの報酬背景だよ！", "活動場景", "活动场景", "An event reward background!"}.pick());
    return std::string(Patterns{"初期背景だよ！", "初始場景", "初始场景", "The first background!"}.pick());
}

std::string Localization::getFriendFavoriteFood(const std::string& food)
{
    // An empty name means the food is not known; without this test the label would stand with
    // nothing after it.
    if (food.empty())
        return std::string(Patterns{"好物：不明", "喜歡的食物：不明", "喜欢的食物：不明", "Favourite food: unknown"}.pick());
    return fillText(Patterns{"好物：%s", "喜歡的食物：%s", "喜欢的食物：%s", "Favourite food: %s"}.pick(), {food});
}

std::string Localization::getCloseCatDetail(const std::string& name)
{
    // Two values are not names and have to be caught before the pattern is filled: "" says there
    // is no close cat, "-1" says it is not known. Otherwise "-1" would be shown to the player as a
    // name.
    if (name.empty())
        return std::string(Patterns{"仲良しねこ：特になし", "沒有要好的貓咪", "没有要好的猫咪", "Best cat friend: none"}.pick());
    if (name == "-1")
        return std::string(Patterns{"仲良しねこ：不明", "要好的貓咪：不明", "要好的猫咪：不明", "Best cat friend: unknown"}.pick());
    return fillText(Patterns{"仲良しねこ：%s", "要好的貓咪：%s", "要好的猫咪：%s", "Best cat friend: %s"}.pick(), {name});
}

std::string Localization::getHouseThemeInfo(int itemId)
{
    const engine::VariantMap item = tama::GameData::getInstance()->getItemData(itemId);
    // An item without a record is not sold in the shop. Id 0 is then the first background, and any
    // other id gives an empty string, which the caller has to expect.
    if (item.empty())
        return itemId == 0 ? getSpecialFieldThemeInfo(0) : std::string();
    const std::string name = engine::lookup(item, "name").asString();
    return fillText(Patterns{"「%s」\nお店で販売してるよ！", "【%s】\n商店裏有售哦！", "【%s】\n商店里有售哦！", "\"%s\"\nis sold in the shop!"}.pick(),
                    {name});
}

std::string Localization::getFieldThemeInfo(const engine::VariantMap& theme, int friendId)
{
    const engine::VariantMap friendRecord = tama::GameData::getInstance()->getFriendData(friendId);
    // Without a friend record the theme is not earned through a friend, so its own id decides
    // between the first background and an event reward. A theme with no "id" reads as 0 and counts
    // as the first background.
    if (friendRecord.empty())
        return getSpecialFieldThemeInfo(engine::lookup(theme, "id").asInt());

    const std::string name = engine::lookup(friendRecord, "name").asString();
    const int need = engine::lookup(theme, "need_number").asInt();
    const int have = tama::UserData::getInstance()->getFriendNumber(friendId);
    const Language language = currentLanguage();
    // Reaching the needed number is enough. With need 5 and have 3, left is 2 and the text asks
    // for 2 more; with have 5 the text below says it was earned.
    if (have < need) {
        const int left = need - have;
        // The sentences do not share one argument order: Japanese names the friend before the
        // number, Chinese and English give the number first. The argument list is therefore
        // written out per language instead of using Patterns.
        switch (language) {
        case Language::TraditionalChinese: return fillText("再有 %d 只【%s】成為同伴就可以領到哦！", {left, name});
        case Language::SimplifiedChinese: return fillText("再有 %d 只【%s】成为同伴就可以领到哦！", {left, name});
        case Language::English: return fillText("Make friends with %d more %s to get this!", {left, name});
        default: return fillText("ヌシの「%s」があと %d 匹仲間になることで もらえるよ！", {name, left});
        }
    }
    // Shows the number that was needed, not the number the player has: with need 5 and have 8 it
    // still says 5. The order of the arguments differs by language here too.
    switch (language) {
    case Language::TraditionalChinese: return fillText("讓 %d 只【%s】成為同伴而領到的！", {need, name});
    case Language::SimplifiedChinese: return fillText("让 %d 只【%s】成为同伴而领到的！", {need, name});
    case Language::English: return fillText("Earned by making friends with %d %s!", {need, name});
    default: return fillText("ヌシの「%s」が %d 匹仲間になることで もらえたよ！", {name, need});
    }
}

std::string Localization::getFriendComing()
{
    // There is nothing to fill in, so fillText is left out. The std::string is built explicitly
    // because a string_view does not convert to one by itself.
    return std::string(Patterns{"ヌシがやってきたよ！", "湖主來了！", "湖主来了！", "A pond lord has come!"}.pick());
}

std::string Localization::getPartnerResult(bool became)
{
    // The two outcomes are whole sentences of their own, so either can be reworded without
    // touching the other.
    if (became)
        return std::string(Patterns{"なかよしになったよ！", "成為好朋友了！", "成为好朋友了！", "You became friends!"}.pick());
    return std::string(Patterns{"帰っていった…", "回去了…", "回去了…", "It went home..."}.pick());
}

std::string Localization::getNoFood()
{
    // This label and those below keep their four languages side by side instead of using a number,
    // so changing one touches neither the tables nor kTextCount.
    return std::string(Patterns{"あげない", "不給", "不给", "Don't feed"}.pick());
}

std::string Localization::getGoShop()
{
    return std::string(Patterns{"ショップへ", "前往商店", "前往商店", "To the shop"}.pick());
}

std::string Localization::getNoSeed()
{
    // Says that no cat is available to take along, whereas getNoFoodLeft is about food and points
    // to the shop.
    return std::string(Patterns{"連れていけるねこがいないよ", "沒有可以帶去的貓咪", "没有可以带去的猫咪", "No cats can go fishing"}.pick());
}

std::string Localization::getNoFoodLeft()
{
    // Two lines in all four languages, so the place that shows it needs room for both.
    return std::string(Patterns{"ごはんがないよ\nショップで買ってね", "沒有食物了\n去商店買吧", "没有食物了\n去商店买吧", "No food left\nBuy some in the shop"}.pick());
}
