#include "ArchiveCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace server {

namespace {

constexpr std::size_t kNonceBytes = 12;
constexpr const char* kLabel = "nyamori archive";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;

// The algorithms, looked up once: OpenSSL looks a named algorithm up in its providers on every
// use otherwise, which cost more than decrypting a small archive.
const EVP_CIPHER* aes256Gcm()
{
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher != nullptr ? cipher : EVP_aes_256_gcm();
}

EVP_MAC* hmac()
{
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

// HMAC-SHA256 keyed with key, ready for its message; null when OpenSSL cannot make one.
std::shared_ptr<EVP_MAC_CTX> keyedMac(const ArchiveCipher::Key& key)
{
    if (hmac() == nullptr)
        return nullptr;
    std::shared_ptr<EVP_MAC_CTX> context(EVP_MAC_CTX_new(hmac()), &EVP_MAC_CTX_free);
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0), OSSL_PARAM_construct_end()};
    if (!context || EVP_MAC_init(context.get(), key.data(), key.size(), parameters) != 1)
        return nullptr;
    return context;
}

// The file's own key, so that nonces counted from 0 never repeat under one key.
bool fileKey(const EVP_MAC_CTX* keyed, const unsigned char* salt, ArchiveCipher::Key& out)
{
    if (keyed == nullptr)
        return false;
    unsigned char message[32 + ArchiveCipher::kSaltBytes];
    const std::size_t labelSize = std::strlen(kLabel);
    std::memcpy(message, kLabel, labelSize);
    std::memcpy(message + labelSize, salt, ArchiveCipher::kSaltBytes);
    const MacContext context(EVP_MAC_CTX_dup(keyed), &EVP_MAC_CTX_free);
    std::size_t size = 0;
    const bool made = context && EVP_MAC_update(context.get(), message, labelSize + ArchiveCipher::kSaltBytes) == 1 &&
                      EVP_MAC_final(context.get(), out.data(), &size, out.size()) == 1 && size == out.size();
    OPENSSL_cleanse(message, sizeof message);
    return made;
}

void nonceFor(std::uint64_t piece, unsigned char (&nonce)[kNonceBytes])
{
    std::memset(nonce, 0, sizeof nonce);
    for (int i = 0; i < 8; ++i)
        nonce[kNonceBytes - 1 - i] = static_cast<unsigned char>(piece >> (8 * i));
}

// This thread's context for one direction, keyed anew for each piece: a context made for every
// piece (with its cipher set up again) cost about as much as decrypting a small archive.
struct PieceContext {
    CipherContext context {EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
    bool hasCipher = false;

    bool start(const ArchiveCipher::Key& key, const unsigned char* nonce, bool encrypting)
    {
        if (!context)
            return false;
        const EVP_CIPHER* cipher = hasCipher ? nullptr : aes256Gcm();
        hasCipher = EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), nonce, encrypting ? 1 : 0) == 1;
        return hasCipher;
    }
};

// One piece either way: encrypting writes the tag after the text, decrypting checks it.
bool transformPiece(const ArchiveCipher::Key& key, std::uint64_t index, bool last, bool encrypting,
                    const unsigned char* in, std::size_t size, unsigned char* out, unsigned char* tag)
{
    thread_local PieceContext encrypter;
    thread_local PieceContext decrypter;
    PieceContext& piece = encrypting ? encrypter : decrypter;
    unsigned char nonce[kNonceBytes];
    nonceFor(index, nonce);
    unsigned char aad[9];
    std::memcpy(aad, ArchiveCipher::kMagic, 8);
    aad[8] = last ? 1 : 0;
    int length = 0;
    unsigned char scratch[32]; // GCM's final step writes no text
    if (!piece.start(key, nonce, encrypting))
        return false;
    EVP_CIPHER_CTX* const context = piece.context.get();
    if (encrypting) {
        if (EVP_EncryptUpdate(context, nullptr, &length, aad, sizeof aad) != 1 ||
            (size > 0 && EVP_EncryptUpdate(context, out, &length, in, static_cast<int>(size)) != 1) ||
            EVP_EncryptFinal_ex(context, scratch, &length) != 1)
            return false;
        return EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, ArchiveCipher::kTagBytes, tag) == 1;
    }
    if (EVP_DecryptUpdate(context, nullptr, &length, aad, sizeof aad) != 1 ||
        (size > 0 && EVP_DecryptUpdate(context, out, &length, in, static_cast<int>(size)) != 1) ||
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, ArchiveCipher::kTagBytes, tag) != 1)
        return false;
    return EVP_DecryptFinal_ex(context, scratch, &length) == 1;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ArchiveCipher::parseKey(const std::string& hex, Key& key)
{
    if (hex.size() != key.size() * 2)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

ArchiveCipher::ArchiveCipher(const Key& key)
    : m_key(key)
    , m_keyedMac(keyedMac(key))
{
}

bool ArchiveCipher::isEncrypted(const unsigned char* head, std::size_t size)
{
    return size >= 8 && std::memcmp(head, kMagic, 8) == 0;
}

bool ArchiveCipher::encrypt(const unsigned char* plain, std::size_t size, const Output& output) const
{
    unsigned char header[kHeaderBytes];
    std::memcpy(header, kMagic, 8);
    if (RAND_bytes(header + 8, static_cast<int>(kSaltBytes)) != 1)
        return false;
    Key key {};
    if (!fileKey(m_keyedMac.get(), header + 8, key))
        return false;
    bool ok = output(header, sizeof header);
    std::vector<unsigned char> piece(kPieceBytes + kTagBytes);
    // Whole pieces, then a last one shorter than a piece (empty when the size is a multiple).
    for (std::uint64_t index = 0, offset = 0; ok; ++index, offset += kPieceBytes) {
        const std::size_t length = std::min<std::size_t>(kPieceBytes, size - offset);
        const bool last = length < kPieceBytes;
        ok = transformPiece(key, index, last, true, plain + offset, length, piece.data(), piece.data() + length) &&
             output(piece.data(), length + kTagBytes);
        if (last)
            break;
    }
    OPENSSL_cleanse(key.data(), key.size());
    return ok;
}

bool ArchiveCipher::decrypt(const Input& input, std::vector<unsigned char>& plain) const
{
    plain.clear();
    unsigned char header[kHeaderBytes];
    if (input(header, sizeof header) != sizeof header || !isEncrypted(header, sizeof header))
        return false;
    Key key {};
    if (!fileKey(m_keyedMac.get(), header + 8, key))
        return false;
    // Filled by input before it is read: no need to clear it first.
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kPieceBytes + kTagBytes]);
    unsigned char* const piece = buffer.get();
    bool ok = false;
    for (std::uint64_t index = 0;; ++index) {
        const std::size_t got = input(piece, kPieceBytes + kTagBytes);
        if (got < kTagBytes)
            break;
        const std::size_t length = got - kTagBytes;
        const bool last = length < kPieceBytes;
        const std::size_t start = plain.size();
        plain.resize(start + length);
        if (!transformPiece(key, index, last, false, piece, length, plain.data() + start, piece + length))
            break;
        if (last) {
            // Nothing may follow the last piece.
            unsigned char extra = 0;
            ok = input(&extra, 1) == 0;
            break;
        }
    }
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok)
        plain.clear();
    return ok;
}

} // namespace server
