#pragma once

#include <string>

namespace tama {

// What the game, the reference server and the operator tool must compute alike: the news file's
// cipher and the app token the server checks.
struct NewsCipher {
    // XXTEA with `key` (the text padded with zero bytes to whole blocks), then base64; "" on
    // failure.
    static std::string encrypt(const std::string& text, const std::string& key);
    // base64, then XXTEA with `key`; the bytes up to the first zero byte (the padding); "" on
    // failure.
    static std::string decrypt(const std::string& text, const std::string& key);
    // The first 56 hex digits of SHA-256(secret + salt), then the salt; the server recomputes it
    // from the salt at the token's end.
    static std::string makeAppToken(const std::string& secret, const std::string& salt);
};

} // namespace tama
