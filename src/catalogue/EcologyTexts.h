#pragma once

#include <string>

// The few fixed words of the books' screens, in the player's language (tama::UserData's
// language code: 2 Traditional Chinese, 3 Simplified Chinese, any other Japanese). Main thread
// only.
class EcologyTexts {
public:
    // The line under the cat list and under the friend list.
    static std::string getCatListHint();
    static std::string getFriendListHint();
    // The mark on a cat's page when the picture is the chosen best shot.
    static std::string getBestShot();
};
