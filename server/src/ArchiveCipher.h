#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <openssl/types.h>

namespace server {

// Keeps stored archives unreadable without the server's own key: AES-256-GCM over pieces of
// kPieceBytes, so that neither writing nor reading holds more than a piece beyond the archive.
//
// Form: the 8 bytes of kMagic, a 16-byte random salt, then the pieces. Each piece is its
// ciphertext and a 16-byte tag; every piece but the last holds exactly kPieceBytes, the last fewer
// (possibly none), so a file cut at any byte does not open. The file's own key is
// HMAC-SHA256(server key, "nyamori archive" + salt); piece n has the nonce 0000 + n (64-bit big
// endian) and the additional data kMagic + one byte, 1 for the last piece and 0 otherwise.
//
// The key is never logged. Any thread (the keyed HMAC it keeps is only ever copied).
class ArchiveCipher {
public:
    using Key = std::array<unsigned char, 32>;
    static constexpr std::size_t kPieceBytes = 64 * 1024;
    static constexpr std::size_t kTagBytes = 16;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr char kMagic[9] = "NYAMARC1";
    static constexpr std::size_t kHeaderBytes = 8 + kSaltBytes;

    // A key from 64 hexadecimal digits; false for anything else.
    static bool parseKey(const std::string& hex, Key& key);

    explicit ArchiveCipher(const Key& key);

    using Output = std::function<bool(const unsigned char* data, std::size_t size)>;
    // Encrypts plain into output, piece by piece. False when the output refused a piece or the
    // system's random source failed.
    [[nodiscard]] bool encrypt(const unsigned char* plain, std::size_t size, const Output& output) const;

    using Input = std::function<std::size_t(unsigned char* data, std::size_t size)>;
    // Decrypts what input yields (it fills the buffer as far as it can and returns how much; less
    // only at the end) into plain. False, with plain emptied, when it is not whole or not ours.
    [[nodiscard]] bool decrypt(const Input& input, std::vector<unsigned char>& plain) const;

    // Whether bytes begin the way encrypted archives do (archives stored before the server had a
    // key of its own are plain zip files).
    static bool isEncrypted(const unsigned char* head, std::size_t size);

private:
    Key m_key;
    // HMAC under m_key, made once: each file's key starts from a copy of it.
    std::shared_ptr<EVP_MAC_CTX> m_keyedMac;
};

} // namespace server
