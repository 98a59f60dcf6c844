/*
 * Turns bytes from OpenSSL's generator into random strings: text() maps them onto an alphabet and
 * hex() writes them as digits, both through fill(). Nothing is kept between calls, and a failed
 * draw gives an empty string, which callers have to check.
 */
#include "SecureRandom.h"

#include <engine/core/Log.h>

#include <openssl/rand.h>

#include <climits>
#include <vector>

namespace server {

bool SecureRandom::fill(unsigned char* out, std::size_t size)
{
    while (size > 0) {
        // RAND_bytes takes an int count, so a request above INT_MAX is drawn in several pieces.
        const int piece = size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
        if (RAND_bytes(out, piece) != 1) {
            engine::log("server: the secure random generator failed");
            return false;
        }
        out += piece;
        size -= static_cast<std::size_t>(piece);
    }
    return true;
}

std::string SecureRandom::text(std::size_t length, std::string_view alphabet)
{
    if (alphabet.empty() || alphabet.size() > 256)
        return {};
    // Bytes at or above the largest multiple of the alphabet size are redrawn, so that no
    // character is favoured by the modulo.
    const unsigned size = static_cast<unsigned>(alphabet.size());
    // For 36 characters 256 % 36 is 4, so the limit is 252: bytes 0 to 251 give each character
    // seven times, and 252 to 255 are redrawn.
    const unsigned limit = 256 - 256 % size;
    std::string out;
    out.reserve(length);
    // The 16 spare bytes make up for rejected ones; if they are not enough, the loop refills the
    // whole pool.
    std::vector<unsigned char> pool(length + 16);
    while (out.size() < length) {
        if (!fill(pool.data(), pool.size()))
            return {};
        for (unsigned char byte : pool) {
            if (byte >= limit)
                continue;
            out += alphabet[byte % size];
            if (out.size() == length)
                break;
        }
    }
    return out;
}

std::string SecureRandom::hex(std::size_t byteCount)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<unsigned char> bytes(byteCount);
    if (byteCount > 0 && !fill(bytes.data(), bytes.size()))
        return {};
    std::string out;
    out.reserve(byteCount * 2);
    for (unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0f];
    }
    return out;
}

} // namespace server
