#pragma once

#include <host/DesktopHost.h>

#include <string>

// The short messages of the desktop's own services, in the player's language (language codes of
// the save: 1 Japanese, 2 Traditional Chinese, 3 Simplified Chinese; anything else Japanese).
class DesktopNotices {
public:
    static std::string problemText(platform::DesktopHost::Problem problem, int languageCode);
    // What the copy button says once the transfer code is on the clipboard.
    static std::string copiedText(int languageCode);
    // The copy button's label.
    static std::string copyLabel(int languageCode);
    // Shows the problem as an alert over the running scene (main thread).
    static void showProblem(platform::DesktopHost::Problem problem);
};
