#pragma once

namespace tama {

// What the game does after the player's language changed (the language screen) or a restored
// save brought another language (the data transfer): the master data is read again as at
// start-up (tama::GameData::init, which also resets the file search paths), every layout file
// the loader holds parsed is forgotten, and the eating animation "ANIMETION_EAT" is rebuilt
// from the two frames IntroAnimations::eatingFrameName names for the language now saved (0.2 s a
// frame, played once). The caller replaces the running scene afterwards, so that every screen
// is built again from the new tables and texts. Main thread only.
void reloadGameForLanguage();

} // namespace tama
