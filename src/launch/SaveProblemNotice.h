#pragma once

#include <string>

// Tells the player, in the player's language, when a store of the save could not be used as it
// should: the save cannot be written (a full disk, a read-only data directory), cannot be opened
// at all, or was damaged and had to be set aside and started afresh (the key-value save or the
// store inventory of fish and items). Each problem is told once per run, in an AlertLayer over
// the first scene that is not the intro (the intro replaces itself after two seconds and would
// take the alert with it) and not about to be replaced; problems reported before the alert comes
// share one alert. The stores keep the run going and leave what was saved on disk untouched
// (engine::StorageFailure); this only makes it visible. Reports may come from any thread; the
// alert is shown on the main thread.
class SaveProblemNotice {
public:
    enum class Problem {
        CannotWrite,
        CannotOpen,
        SaveSetAside,
        InventorySetAside,
    };

    // Listens to engine::StorageFailure (idempotent).
    static void install();
    // A store could not write.
    static void report();
    // The first report of each problem in a run leads to an alert.
    static void report(Problem problem);
    // The alert's text for a store that cannot write, for a language code of the save (1
    // Japanese, 2 Traditional Chinese, 3 Simplified Chinese; anything else Japanese).
    static std::string text(int languageCode);
    // The text of one problem.
    static std::string text(Problem problem, int languageCode);
    // True once an alert has been put on screen in this run.
    static bool hasShown();
    // Forgets this run's reports and alerts (tests).
    static void reset();

private:
    static void tryShow();
};
