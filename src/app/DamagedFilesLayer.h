#pragma once

#include <engine/scene/Layer.h>

#include <string>

namespace engine {
class Scene;
} // namespace engine

// What the player sees instead of the game when the game's own files (the master data) did not
// load whole: a calm screen with the request to install the game again, in the player's language,
// and nothing to tap. Playing on such data would take the player's planted cats and friends for
// unknown ones and clear them from the save, so this screen reads the save's language and writes
// nothing. Main thread only.
class DamagedFilesLayer : public engine::Layer {
public:
    static constexpr const char* kMessageName = "MessageText";

    // A scene holding one DamagedFilesLayer for the language code (1 Japanese, 2 Traditional
    // Chinese, 3 Simplified Chinese; anything else Japanese).
    static engine::Scene* createScene(int languageCode);
    static DamagedFilesLayer* create(int languageCode);

    // The message for a language code.
    static std::string text(int languageCode);

    bool init(int languageCode);
    using engine::Layer::init;
};
