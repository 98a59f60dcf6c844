#include "AppTokenVerifier.h"

#include "GameCrypto.h"

#include <openssl/crypto.h>

#include <utility>

namespace server {

AppTokenVerifier::AppTokenVerifier(std::string secret)
    : m_secret(std::move(secret))
{
}

bool AppTokenVerifier::isValid(std::string_view token) const
{
    // The length and the salt's form are public parts of the format; only the digest is secret.
    if (m_secret.empty() || token.size() != kTokenLength)
        return false;
    const std::string salt(token.substr(kTokenLength - kSaltLength));
    for (char c : salt) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    const std::string expected = makeAppToken(m_secret, salt);
    if (expected.size() != kTokenLength)
        return false;
    return CRYPTO_memcmp(expected.data(), token.data(), kTokenLength) == 0;
}

} // namespace server
