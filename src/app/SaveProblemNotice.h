#pragma once

#include <string>

// Tells the player, once per run, that the save cannot be written (a full disk, a read-only data
// directory): an AlertLayer in the player's language over the first scene that is not the intro
// (the intro replaces itself after two seconds and would take the alert with it) and not about
// to be replaced. The stores keep the run going in memory and leave what was saved on disk
// untouched (engine::StorageFailure); this only makes it visible. Reports may come from any thread; the alert is shown on the main
// thread.
class SaveProblemNotice {
public:
    // Listens to engine::StorageFailure (idempotent).
    static void install();
    // A store could not write. The first report of a run leads to the alert.
    static void report();
    // The alert's text for a language code of the save (1 Japanese, 2 Traditional Chinese,
    // 3 Simplified Chinese; anything else Japanese).
    static std::string text(int languageCode);
    // True once the alert has been put on screen in this run.
    static bool hasShown();
    // Forgets this run's report and alert (tests).
    static void reset();

private:
    static void tryShow();
};
