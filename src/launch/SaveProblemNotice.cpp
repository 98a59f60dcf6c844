/*
 * Turns storage failures into an alert on screen. A failure goes from the listener to report,
 * which lets the first report of each problem through, from whatever thread it comes, and posts
 * tryShow to the main thread. There tryShow joins the texts of the problems reported but not yet
 * told, or books another attempt while the running scene cannot carry an alert. g_reported is
 * atomic because reports cross threads; g_told and g_shown are plain and must be touched on the
 * main thread alone.
 */
#include "launch/SaveProblemNotice.h"

#include "app/AlertLayer.h"
#include "app/DamagedFilesLayer.h"
#include "launch/IntroScene.h"
#include "app/TamaLayer.h"
#include "data/UserData.h"

#include <engine/io/StorageFailure.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/TransitionScene.h>

#include <atomic>
#include <iterator>

namespace {

// The order of the texts in a shared alert, which is not the enum's order. Each enum value must
// stand here once: the length of this array sizes the flag arrays, and tryShow tells just the
// problems it finds here.
constexpr SaveProblemNotice::Problem kProblems[] = {
    SaveProblemNotice::Problem::SaveSetAside,
    SaveProblemNotice::Problem::InventorySetAside,
    SaveProblemNotice::Problem::CannotOpen,
    SaveProblemNotice::Problem::CannotWrite,
};
constexpr int kProblemCount = static_cast<int>(std::size(kProblems));

// Per problem: reported in this run (any thread), and told on screen (main thread).
std::atomic<bool> g_reported[kProblemCount];
bool g_told[kProblemCount] = {};
bool g_shown = false;
// A key of its own on the director's scheduler for the retry while the intro runs.
const char g_retryTarget = 0;
constexpr const char* kRetryKey = "SaveProblemNotice.retry";
constexpr float kRetrySeconds = 0.5f;

// The enum value itself is the index, from 0 for CannotWrite to 3 for InventorySetAside, so the
// enum must run from zero without gaps.
int indexOf(SaveProblemNotice::Problem problem)
{
    return static_cast<int>(problem);
}

SaveProblemNotice::Problem problemOf(const engine::StorageFailure::Report& report)
{
    using Failure = engine::StorageFailure::Problem;
    switch (report.problem) {
    case Failure::CannotOpen:
        return SaveProblemNotice::Problem::CannotOpen;
    case Failure::SetAside:
        // The store's name matters just for this failure; a damaged store with another name than
        // "inventory" is told as the save.
        return report.store == "inventory" ? SaveProblemNotice::Problem::InventorySetAside
                                           : SaveProblemNotice::Problem::SaveSetAside;
    case Failure::CannotWrite:
        break;
    }
    // CannotWrite leaves the switch to end here, and so would a value outside the enum.
    return SaveProblemNotice::Problem::CannotWrite;
}

} // namespace

void SaveProblemNotice::install()
{
    engine::StorageFailure::setReportListener(
        [](const engine::StorageFailure::Report& failure) { report(problemOf(failure)); });
}

void SaveProblemNotice::report()
{
    report(Problem::CannotWrite);
}

void SaveProblemNotice::report(Problem problem)
{
    // exchange sets the flag and returns its old value in one step, so when two threads report the
    // same problem at once, one of them goes on and the other leaves.
    if (g_reported[indexOf(problem)].exchange(true))
        return;
    engine::Director::getInstance().runOnMainThread([] { tryShow(); });
}

std::string SaveProblemNotice::text(int languageCode)
{
    return text(Problem::CannotWrite, languageCode);
}

std::string SaveProblemNotice::text(Problem problem, int languageCode)
{
    // Codes 2 to 4 are kept; 0, 7 or a negative code becomes 1. No condition below matches 1, so
    // each case falls to its last return, the Japanese text.
    const int language = languageCode >= 2 && languageCode <= 4 ? languageCode : 1;
    switch (problem) {
    case Problem::CannotWrite:
        if (language == 2)
            return "無法儲存遊戲資料。\n請確認可用空間與寫入權限。\n可以繼續遊玩，\n但之後的進度不會被儲存。";
        if (language == 3)
            return "无法保存游戏数据。\n请确认可用空间与写入权限。\n可以继续游戏，\n但之后的进度不会被保存。";
        if (language == 4)
            return "The game data cannot be saved.\nPlease check the free space\nand write permissions.\nYou can keep playing, but\nprogress from now on will not be saved.";
        return "ゲームデータを保存できません。\n空き容量と書き込み権限を\n確認してください。\nこのまま遊べますが、\n"
               "これからの進行は保存されません。";
    case Problem::CannotOpen:
        if (language == 2)
            return "無法開啟遊戲資料。\n請確認可用空間與讀寫權限。\n可以繼續遊玩，\n但之後的進度不會被儲存。";
        if (language == 3)
            return "无法打开游戏数据。\n请确认可用空间与读写权限。\n可以继续游戏，\n但之后的进度不会被保存。";
        if (language == 4)
            return "The game data cannot be opened.\nPlease check the free space\nand read and write permissions.\nYou can keep playing, but\nprogress from now on will not be saved.";
        return "ゲームデータを開けません。\n空き容量と読み書きの権限を\n確認してください。\nこのまま遊べますが、\n"
               "これからの進行は保存されません。";
    case Problem::SaveSetAside:
        if (language == 2)
            return "遊戲資料損壞了，\n所以重新建立了一份新的。\n損壞的資料\n已經另外保留下來了。";
        if (language == 3)
            return "游戏数据损坏了，\n所以重新建立了一份新的。\n损坏的数据\n已经另外保留下来了。";
        if (language == 4)
            return "The game data was damaged,\nso a new one has been made.\nThe damaged data has been\nkept under another name.";
        return "ゲームデータがこわれていたので、\n新しく作りなおしました。\nこわれたデータは\n別の名前で残してあります。";
    case Problem::InventorySetAside:
        if (language == 2)
            return "銀魚、金魚和道具的紀錄\n損壞了，\n所以重新建立了一份新的。\n損壞的紀錄\n已經另外保留下來了。";
        if (language == 3)
            return "银鱼、金鱼和道具的记录\n损坏了，\n所以重新建立了一份新的。\n损坏的记录\n已经另外保留下来了。";
        if (language == 4)
            return "The record of silver fish,\ngold fish and items was damaged,\nso a new one has been made.\nThe damaged record has been\nkept under another name.";
        return "銀の魚・金の魚と持ち物の記録が\nこわれていたので、\n新しく作りなおしました。\nこわれた記録は\n"
               "別の名前で残してあります。";
    }
    // Reached just for a value outside the enum, since each case returns a text.
    return {};
}

bool SaveProblemNotice::hasShown()
{
    return g_shown;
}

void SaveProblemNotice::reset()
{
    for (int i = 0; i < kProblemCount; ++i) {
        g_reported[i] = false;
        g_told[i] = false;
    }
    g_shown = false;
    // A retry booked before the reset would otherwise still fire afterwards, in the middle of the
    // next test.
    engine::Director::getInstance().getScheduler().unschedule(kRetryKey, &g_retryTarget);
}

void SaveProblemNotice::tryShow()
{
    bool untold = false;
    // Stays false when an alert shared with another problem has already told this one, so the
    // later of two posted calls ends here.
    for (int i = 0; i < kProblemCount; ++i)
        untold = untold || (g_reported[i] && !g_told[i]);
    if (!untold)
        return;
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    // The intro is recognised by the first child of the running scene, so that layer has to stay
    // the first one added.
    const bool intro = scene && !scene->getChildren().empty() &&
                       dynamic_cast<IntroScene*>(scene->getChildren().front().get()) != nullptr;
    const bool fading = dynamic_cast<engine::TransitionScene*>(scene) != nullptr;
    // The game did not start for damaged files: that screen says all there is to say, and the
    // save (the language among it) is left alone.
    if (scene && !scene->getChildren().empty() &&
        dynamic_cast<DamagedFilesLayer*>(scene->getChildren().front().get()) != nullptr)
        return;
    // A scene about to be replaced would take the alert away with it.
    if (!scene || intro || fading || director.isSceneChangePending()) {
        // Nothing has been marked as told yet, so the next attempt, half a second on, starts over
        // with the same problems and books a further one if the scene is still unfit.
        director.getScheduler().schedule([](float) { tryShow(); }, &g_retryTarget, kRetrySeconds, 0, kRetrySeconds,
                                         false, kRetryKey);
        return;
    }
    const int language = tama::UserData::getInstance()->getLanguageCode();
    std::string message;
    for (Problem problem : kProblems) {
        const int i = indexOf(problem);
        // The flags are read again here: a problem that another thread has reported since the
        // check above joins this alert, and the tryShow posted for it then finds nothing left to
        // tell.
        if (!g_reported[i] || g_told[i])
            continue;
        g_told[i] = true;
        // With SaveSetAside and CannotWrite both open, the message is the text of the first, a
        // blank line and the text of the second.
        message += (message.empty() ? "" : "\n\n") + text(problem, language);
    }
    g_shown = true;
    AlertLayer::show(scene, message, tama::TamaLayer::kPopupZOrder);
}
