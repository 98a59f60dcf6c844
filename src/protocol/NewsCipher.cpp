/*
 * Three stateless chains over the engine's base64, XXTEA and SHA-256 helpers. Encrypting and
 * decrypting run the same two steps in opposite order and need the same key.
 */
#include "protocol/NewsCipher.h"

#include <engine/util/Base64.h>
#include <engine/util/SHA256.h>
#include <engine/util/Xxtea.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tama {

namespace {

constexpr std::size_t kAppTokenDigestLength = 56;

} // namespace

std::string NewsCipher::encrypt(const std::string& text, const std::string& key)
{
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return engine::base64Encode(engine::xxteaEncrypt(bytes, key));
}

std::string NewsCipher::decrypt(const std::string& text, const std::string& key)
{
    const auto decoded = engine::base64Decode(text);
    if (!decoded)
        return {};
    const auto plain = engine::xxteaDecrypt(*decoded, key);
    if (!plain)
        return {};
    std::string out(plain->begin(), plain->end());
    // The zero bytes that fill the last block are still in the plain text, so it ends at the first
    // one.
    if (const std::size_t zero = out.find('\0'); zero != std::string::npos)
        out.resize(zero);
    return out;
}

std::string NewsCipher::makeAppToken(const std::string& secret, const std::string& salt)
{
    const std::string digest = engine::SHA256::sha256(secret + salt);
    if (digest.size() < kAppTokenDigestLength)
        return {};
    // The digest has 64 hex digits; its last 8 are left out.
    return digest.substr(0, kAppTokenDigestLength) + salt;
}

} // namespace tama
