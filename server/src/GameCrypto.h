#pragma once

#include <string>

namespace server {

// The news cipher and the app token exactly as the game speaks them: the game's own functions
// (tama::GameData), so that both ends share one implementation. Any thread.

// The news file's body: XXTEA with the 16-character news text key, then base64. "" on failure.
std::string encryptNews(const std::string& json, const std::string& newsTextKey);
// The inverse; "" when the text does not decrypt.
std::string decryptNews(const std::string& body, const std::string& newsTextKey);
// The 64-character token the game sends for a given shared secret and 8-digit salt.
std::string makeAppToken(const std::string& secret, const std::string& salt);

} // namespace server
