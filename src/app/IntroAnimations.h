#pragma once

#include <string>
#include <vector>

// The frame animations every scene plays by name, built from the loaded atlases once, in the
// intro, and registered in the engine's animation cache. Kept apart from the intro scene so that
// the table can be read and checked without building a scene. Main thread only.
class IntroAnimations {
public:
    struct Entry {
        std::string name;
        std::vector<std::string> frames; // sprite frame names, in order
        float secondsPerFrame = 0.1f;
    };

    // Every shared animation, in registration order. The eating frames ("ANIMETION_EAT") follow
    // the language code: "mogu%d_zh.png" for 2 and 3, "mogu%d.png" otherwise.
    static std::vector<Entry> table(int languageCode);
    // The n-th eating frame for the language code.
    static std::string eatingFrameName(int languageCode, int n);

    // Builds each animation of the table from the sprite frame cache (once, loop count 1) and
    // registers it under its name, replacing an earlier one. A frame missing from the cache is
    // left out with a log line. Returns how many frames were missing.
    static int registerAll(int languageCode);
    // Builds and registers one animation of the table (the language switch rebuilds the eating
    // animation this way).
    static int registerAnimation(const Entry& entry);
};
