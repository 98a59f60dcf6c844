/*
 * Turns the first storage failure of a run into one alert on screen. A report may start on another
 * thread; it passes a once-only flag, moves to the main thread and there tries to show the alert,
 * trying again every half second while the current scene could not keep it.
 */
#include "app/SaveProblemNotice.h"

#include "app/AlertLayer.h"
#include "app/IntroScene.h"
#include "app/TamaLayer.h"
#include "data/UserData.h"

#include <engine/io/StorageFailure.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/TransitionScene.h>

#include <atomic>

namespace {

// Atomic because reporting threads may race for it, while tryShow sets g_shown on the main thread.
std::atomic<bool> g_reported{false};
bool g_shown = false;
// A key of its own on the director's scheduler for the retry while the intro runs.
const char g_retryTarget = 0;
constexpr const char* kRetryKey = "SaveProblemNotice.retry";
constexpr float kRetrySeconds = 0.5f;

} // namespace

void SaveProblemNotice::install()
{
    engine::StorageFailure::setListener([](const std::string&) { report(); });
}

void SaveProblemNotice::report()
{
    // exchange returns the old value, so of several reports at once just one gets past.
    if (g_reported.exchange(true))
        return;
    engine::Director::getInstance().runOnMainThread([] { tryShow(); });
}

std::string SaveProblemNotice::text(int languageCode)
{
    switch (languageCode) {
    case 2:
        return "無法儲存遊戲資料。\n請確認可用空間與寫入權限。\n可以繼續遊玩，\n但之後的進度不會被儲存。";
    case 3:
        return "无法保存游戏数据。\n请确认可用空间与写入权限。\n可以继续游戏，\n但之后的进度不会被保存。";
    case 4:
        return "The game data cannot be saved.\nPlease check the free space\nand write permissions.\nYou can keep playing, but\nprogress from now on will not be saved.";
    default:
        return "ゲームデータを保存できません。\n空き容量と書き込み権限を\n確認してください。\nこのまま遊べますが、\n"
               "これからの進行は保存されません。";
    }
}

bool SaveProblemNotice::hasShown()
{
    return g_shown;
}

void SaveProblemNotice::reset()
{
    g_reported = false;
    g_shown = false;
    // Drops a waiting retry as well, which could otherwise still show the alert after the reset.
    engine::Director::getInstance().getScheduler().unschedule(kRetryKey, &g_retryTarget);
}

void SaveProblemNotice::tryShow()
{
    if (g_shown)
        return;
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    // The intro is recognised by the scene's first child alone, so the layer has to stay in front
    // there.
    const bool intro = scene && !scene->getChildren().empty() &&
                       dynamic_cast<IntroScene*>(scene->getChildren().front().get()) != nullptr;
    const bool fading = dynamic_cast<engine::TransitionScene*>(scene) != nullptr;
    // A scene about to be replaced would take the alert away with it.
    if (!scene || intro || fading || director.isSceneChangePending()) {
        // With a repeat count of 0 this runs once, after 0.5 s; a try that still finds no fit
        // scene schedules the next.
        director.getScheduler().schedule([](float) { tryShow(); }, &g_retryTarget, kRetrySeconds, 0, kRetrySeconds,
                                         false, kRetryKey);
        return;
    }
    g_shown = true;
    AlertLayer::show(scene, text(tama::UserData::getInstance()->getLanguageCode()), tama::TamaLayer::kPopupZOrder);
}
