/*
 * Picks short fixed texts by language code and can raise one of them as an alert. The text
 * functions depend on their arguments alone; only showProblem reads the saved language and the
 * running scene.
 */
#include "app/DesktopNotices.h"

#include "app/AlertLayer.h"
#include "app/TamaLayer.h"
#include "data/UserData.h"

#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>

std::string DesktopNotices::problemText(platform::DesktopHost::Problem problem, int languageCode)
{
    using Problem = platform::DesktopHost::Problem;
    // The language is chosen first, then the problem. Every problem other than LinkNotOpened gets
    // the photo text, so a new kind needs its own case in all four branches.
    switch (languageCode) {
    case 2:
        return problem == Problem::LinkNotOpened ? "無法開啟連結。\n請確認已安裝瀏覽器\n（xdg-open）。"
                                                 : "無法儲存照片。\n請確認圖片資料夾\n的可用空間與權限。";
    case 3:
        return problem == Problem::LinkNotOpened ? "无法打开链接。\n请确认已安装浏览器\n（xdg-open）。"
                                                 : "无法保存照片。\n请确认图片文件夹\n的可用空间与权限。";
    case 4:
        return problem == Problem::LinkNotOpened ? "The link could not be opened.\nPlease check that a browser\n(xdg-open) is installed."
                                                 : "The photo could not be saved.\nPlease check the free space\nand rights of your Pictures folder.";
    default:
        return problem == Problem::LinkNotOpened ? "リンクを開けませんでした。\nブラウザ（xdg-open）が\nあるか確認してください。"
                                                 : "写真を保存できませんでした。\nピクチャフォルダの空き容量と\n権限を確認してください。";
    }
}

std::string DesktopNotices::copiedText(int languageCode)
{
    switch (languageCode) {
    case 2:
        return "已複製";
    case 3:
        return "已复制";
    case 4:
        return "Copied";
    // Code 1 has no case of its own and lands here along with unknown codes such as 0 or 9.
    default:
        return "コピーしました";
    }
}

std::string DesktopNotices::copyLabel(int languageCode)
{
    switch (languageCode) {
    case 2:
        return "複製";
    case 3:
        return "复制";
    case 4:
        return "Copy";
    default:
        return "コピー";
    }
}

void DesktopNotices::showProblem(platform::DesktopHost::Problem problem)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // With no scene to hold the alert the problem is dropped; it is not kept for a later scene.
    if (!scene)
        return;
    // The language is read at each call, so an alert raised after a language change uses the new
    // one.
    AlertLayer::show(scene, problemText(problem, tama::UserData::getInstance()->getLanguageCode()),
                     tama::TamaLayer::kPopupZOrder);
}
