#include "GameCrypto.h"

#include "data/GameData.h"

namespace server {

// These three of the game's functions are pure (no settings, no shared state), so the server's
// request threads may call them.

std::string encryptNews(const std::string& json, const std::string& newsTextKey)
{
    return tama::GameData::encryptWithKey(json, newsTextKey);
}

std::string decryptNews(const std::string& body, const std::string& newsTextKey)
{
    return tama::GameData::decryptWithKey(body, newsTextKey);
}

std::string makeAppToken(const std::string& secret, const std::string& salt)
{
    return tama::GameData::makeAppToken(secret, salt);
}

} // namespace server
