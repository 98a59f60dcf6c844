#pragma once

namespace tama {

// Analytics through the host: screens by the game's own names ("MAIN", "HOUSE") and events.
// nullptr texts are sent as "". Main thread only.
class GoogleAnalyticsTracker {
public:
    // Nothing to set up: the host configures its analytics itself.
    static void setup();
    // Host "sendScreen" (Ljava/lang/String;)V.
    static void sendScreen(const char* name);
    // Host "sendEvent" (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V.
    static void sendEvent(const char* category, const char* action, const char* label);
};

} // namespace tama
