#pragma once

#include <functional>

// The rules of one fishing field, apart from its sprites so that they can be checked without a
// scene: the countdown of a planted seed (its "atmosphere", in seconds) and how it carries on
// across a restart, when a save of it is due, which cat the running out of the time brings, and
// which friend comes along and for how long. Times are seconds since the epoch; the device clock
// and the random numbers are passed in. CatIcon and FieldSprite read and write the save store and
// draw what these say.
class FieldRules {
public:
    // A uniform integer in [low, high], both ends included, drawn when called.
    using Roll = std::function<int(int low, int high)>;

    // A save of the countdown closer than this to the stored atmosphere is skipped.
    static constexpr int kSaveThreshold = 3;
    // Seconds a friend stays from the moment its cat was drawn: two to five hours.
    static constexpr int kFriendStayMin = 7200;
    static constexpr int kFriendStayMax = 18000;
    // How far from its icon a friend stands: this plus 0 to kFriendMarginExtraMax points.
    static constexpr int kFriendMarginBase = 100;
    static constexpr int kFriendMarginExtraMax = 20;

    // What the save store holds of one field's countdown.
    struct SavedField {
        int seedId = 0;
        int catId = 0;
        int atmosphere = 0;
        long updateTime = 0;
    };

    // The countdown as a load finds it.
    struct Resumed {
        // The device clock reads earlier than the last update: the field is emptied, without
        // a catch.
        bool clockSetBack = false;
        int seedId = 0;
        // The catch drawn earlier, kept only while a seed is planted.
        int catId = 0;
        // The saved atmosphere less the seconds since the update, at least 0.
        int atmosphere = 0;
    };
    // The field as it stands at `now`, from what was saved: the counter dropped by one per
    // second of wall-clock time while nobody watched. Any time a save may hold is read without
    // overflow (a time before all times has run the counter out).
    static Resumed resume(const SavedField& saved, long now);

    // The counter after a step of dt seconds: atmosphere - dt in single precision, truncated,
    // never below 0. The one-second step passes exactly 1; the steps of 0 only refresh.
    static int countDown(int atmosphere, float dt);
    // How far the water has risen, 0 (just planted) to 1 (the time is up); full without a known
    // full atmosphere.
    static float waterFill(int atmosphere, int fullAtmosphere);
    // The share of the time left in whole per cent (truncated, single precision), which picks
    // the face; -1 without a known full atmosphere (the face stays as it is).
    static int facePercent(int atmosphere, int fullAtmosphere);
    // Whether the counter has moved far enough from the stored one to be worth a save.
    static bool isSaveDue(int atmosphere, int savedAtmosphere);

    // The time is up for an icon holding iconCatId: a cat already on the icon stays; else the
    // cat saved for the field is taken up again; only when neither is known is draw() called
    // (the spot's draw for the seed, which may give 0: nothing was caught, and the next step
    // tries again).
    struct Catch {
        int catId = 0;
        // True when draw() gave catId: it is to be saved with the moment it came.
        bool drawn = false;
    };
    static Catch timeUp(int iconCatId, int savedCatId, const std::function<int()>& draw);

    // The event's visiting friend, as the news has it.
    struct EventFriend {
        int friendId = 0;
        bool running = false;
        // Per cent of the catches it comes with.
        int appearancePercentage = 0;
    };
    struct Friend {
        int friendId = 0;
        bool isEvent = false;
    };
    // The friend that comes with a caught cat: the event friend when an event with one runs
    // and roll(1, 100) is at most its appearance percentage (rolled only then); otherwise
    // drawRegular(), the master data's draw for the cat (0: nobody comes).
    static Friend chooseFriend(const EventFriend& event, const Roll& roll, const std::function<int()>& drawRegular);
    // How long a friend that came stays: roll(kFriendStayMin, kFriendStayMax).
    static int drawStayingSeconds(const Roll& roll);
    // Whether the friend saved for a field is still there at `now`: from its coming time for
    // its staying seconds (both ends included). Nobody is there without a friend id or coming
    // time, or when the clock reads earlier than the coming time.
    static bool isFriendStillThere(int friendId, long comingTime, int stayingSeconds, long now);

    // Where a friend stands, horizontally from its icon: to the left of a left-column (odd)
    // field, to the right of a right-column one, kFriendMarginBase + extra points away.
    static float friendMargin(int fieldTag, int extra);
};
