#pragma once

#include "ServerConfig.h"

#include <string>

namespace server {

// Fills the news text key and the token secret of config from the game's own settings reader,
// so that server and game agree by construction: the given file, or with "" what the game reads
// by default (the file named by NYAMORI_SETTINGS, else res/settings.json under the resource root,
// else the development values). developmentSecrets tells whether either secret is still its
// development value. False (logged by the reader) when a named file cannot be used.
[[nodiscard]] bool loadServerSecrets(const std::string& settingsPath, ServerConfig& config, bool& developmentSecrets);

} // namespace server
