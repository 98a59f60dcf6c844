#pragma once

#include <string>

namespace tama {

// Local notifications through the host: shown by the phone after a delay, even when the game is
// not running. Ids 1 to 6 are the game's reminders; showing an id again replaces it.
// Main thread only.
class LocalNotification {
public:
    // Host "showLocalNotification" (Ljava/lang/String;II)V: `text` after `delaySeconds` from now.
    static void show(const std::string& text, int delaySeconds, int id);
    // Host "cancelLocalNotification" (I)V.
    static void cancel(int id);
};

} // namespace tama
