/*
 * Refreshes the data, layouts and animation that depend on the player's language, in one
 * synchronous pass.
 */
#include "app/GameReload.h"

#include "app/IntroAnimations.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

namespace tama {

void reloadGameForLanguage()
{
    (void)GameData::getInstance()->init();
    engine::LayoutLoader::getInstance().purge();

    // Starts with no frames; the loop appends frame 1, then frame 2, giving 0.4 s in all.
    IntroAnimations::Entry eating{"ANIMETION_EAT", {}, 0.2f};
    const int languageCode = UserData::getInstance()->getLanguageCode();
    for (int n = 1; n <= 2; ++n)
        eating.frames.push_back(IntroAnimations::eatingFrameName(languageCode, n));
    (void)IntroAnimations::registerAnimation(eating);
}

} // namespace tama
