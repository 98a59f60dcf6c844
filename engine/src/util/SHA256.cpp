/*
 * Hashes a string with OpenSSL and returns the digest as lowercase hex; a failure is logged.
 */
#include "engine/util/SHA256.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>

namespace engine {

std::string SHA256::sha256(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &digestSize, EVP_sha256(), nullptr) != 1) {
        log("sha256: digest of %zu bytes failed", text.size());
        return "";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digestSize * 2);
    for (unsigned int i = 0; i < digestSize; ++i) {
        // High half first, so the byte 0xA7 becomes "a7" and a 32-byte digest gives 64 characters.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

} // namespace engine
