#include "ServerSecrets.h"

#include "protocol/Settings.h"

namespace server {

bool loadServerSecrets(const std::string& settingsPath, ServerConfig& config, bool& developmentSecrets)
{
    // The game's reader, from its defaults: a named file replaces the default file rather than
    // adding to it.
    tama::Settings& settings = tama::Settings::getInstance();
    settings.resetToDefaults();
    const std::string developmentKey = settings.getNewsTextKey();
    const std::string developmentSecret = settings.getTokenSecret();
    const bool loaded = settingsPath.empty() ? settings.loadDefault() : settings.loadFromFile(settingsPath);
    if (!loaded)
        return false;
    config.newsTextKey = settings.getNewsTextKey();
    config.tokenSecret = settings.getTokenSecret();
    developmentSecrets = config.newsTextKey == developmentKey || config.tokenSecret == developmentSecret;
    return true;
}

} // namespace server
