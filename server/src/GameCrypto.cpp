#include "GameCrypto.h"

#include "protocol/NewsCipher.h"

namespace server {

// These three protocol functions are pure (no settings, no shared state), so the server's
// request threads may call them.

std::string encryptNews(const std::string& json, const std::string& newsTextKey)
{
    return tama::NewsCipher::encrypt(json, newsTextKey);
}

std::string decryptNews(const std::string& body, const std::string& newsTextKey)
{
    return tama::NewsCipher::decrypt(body, newsTextKey);
}

std::string makeAppToken(const std::string& secret, const std::string& salt)
{
    return tama::NewsCipher::makeAppToken(secret, salt);
}

} // namespace server
