/*
 * Rereads the master data, drops the parsed layouts, then registers the eating animation again.
 * The results of the first and last steps are ignored, so a failure reported there does not stop
 * the rest.
 */
#include "app/GameReload.h"

#include "app/IntroAnimations.h"
#include "app/IntroScene.h"
#include "data/GameData.h"

#include <engine/layout/LayoutLoader.h>

namespace tama {

void reloadGameForLanguage()
{
    (void)GameData::getInstance()->init();
    engine::LayoutLoader::getInstance().purge();

    IntroAnimations::Entry eating{"ANIMETION_EAT", {}, 0.2f};
    for (int n = 1; n <= 2; ++n) {
        char buffer[IntroScene::kMoguFilenameSize];
        IntroScene::setMoguFilename(buffer, n);
        eating.frames.emplace_back(buffer);
    }
    (void)IntroAnimations::registerAnimation(eating);
}

} // namespace tama
