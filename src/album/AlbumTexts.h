#pragma once

#include <string>

// The album's and the photo popups' own words, in the player's language (the numbered texts of
// Localization carry the rest). Main thread only.
class AlbumTexts {
public:
    // Asked before a photo is deleted.
    static std::string getDeletePhotoQuestion();
    // The mark on a cat's best shot.
    static std::string getBestShot();
    // The album's title.
    static std::string getAlbumTitle();
};
