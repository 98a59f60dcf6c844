/*
 * Encrypts and decrypts byte buffers with XXTEA, which works on 32-bit words. The byte functions
 * pack data into little-endian words, add the original length as a last word and run the word
 * functions in place. Decryption undoes this and uses the recovered length both to cut off the
 * padding and to reject a result that cannot be right.
 */
#include "engine/util/Xxtea.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr std::size_t kKeyBytes = 16;

// y is the word after position p and z the word before it, wrapping around at the ends. Both
// directions must pass identical values here, or the subtraction will not cancel the addition.
std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::size_t p, std::uint32_t e,
                  const std::array<std::uint32_t, 4>& key)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Lowest byte first, whatever the machine's own order: 01 02 03 04 reads as 0x04030201.
// appendWord() is the exact reverse.
std::uint32_t readWord(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(word >> shift));
}

} // namespace

std::array<std::uint32_t, 4> xxteaKeyFromText(const std::string& key)
{
    std::uint8_t bytes[kKeyBytes] = {};
    // Only the first 16 bytes of the key count; a shorter key is filled up with zeros.
    std::copy_n(key.begin(), std::min(key.size(), kKeyBytes), bytes);
    return {readWord(bytes), readWord(bytes + 4), readWord(bytes + 8), readWord(bytes + 12)};
}

void xxteaEncryptWords(std::vector<std::uint32_t>& v, const std::array<std::uint32_t, 4>& key)
{
    const std::size_t n = v.size();
    if (n < 2)
        return;
    // Short inputs get more rounds: 2 words take 6 + 26 = 32, while 53 or more take 6.
    std::uint32_t rounds = std::uint32_t(6 + 52 / n);
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        for (std::size_t p = 0; p < n; ++p) {
            const std::uint32_t y = v[(p + 1) % n];
            v[p] += mix(y, z, sum, p, e, key);
            z = v[p];
        }
    }
}

void xxteaDecryptWords(std::vector<std::uint32_t>& v, const std::array<std::uint32_t, 4>& key)
{
    const std::size_t n = v.size();
    if (n < 2)
        return;
    std::uint32_t rounds = std::uint32_t(6 + 52 / n);
    // Starts from the sum that encryption ended with, wrapping modulo 2^32 in the same way, and
    // counts down from there.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        // Undoes the words from last to first, so that both neighbours hold the values they had
        // when this word was encrypted.
        for (std::size_t p = n; p-- > 0;) {
            const std::uint32_t z = v[(p + n - 1) % n];
            v[p] -= mix(y, z, sum, p, e, key);
            y = v[p];
        }
        sum -= kDelta;
    }
}

std::vector<std::uint8_t> xxteaEncrypt(const std::vector<std::uint8_t>& data, const std::string& key)
{
    if (data.empty())
        return {};
    std::vector<std::uint8_t> padded(data);
    // 5 bytes are padded to 8, which makes two data words; with the length word the output is 12
    // bytes. Data that is not empty thus yields at least two words, the minimum the cipher works
    // on.
    padded.resize((data.size() + 3) / 4 * 4, 0);
    std::vector<std::uint32_t> words;
    words.reserve(padded.size() / 4 + 1);
    for (std::size_t i = 0; i < padded.size(); i += 4)
        words.push_back(readWord(padded.data() + i));
    words.push_back(std::uint32_t(data.size()));

    xxteaEncryptWords(words, xxteaKeyFromText(key));

    std::vector<std::uint8_t> out;
    out.reserve(words.size() * 4);
    for (std::uint32_t word : words)
        appendWord(out, word);
    return out;
}

std::optional<std::vector<std::uint8_t>> xxteaDecrypt(const std::vector<std::uint8_t>& data, const std::string& key)
{
    if (data.empty())
        return std::vector<std::uint8_t>();
    if (data.size() % 4 != 0 || data.size() < 8) {
        log("xxtea: cannot decrypt %zu bytes (needs a multiple of 4, at least 8)", data.size());
        return std::nullopt;
    }
    std::vector<std::uint32_t> words;
    words.reserve(data.size() / 4);
    for (std::size_t i = 0; i < data.size(); i += 4)
        words.push_back(readWord(data.data() + i));

    xxteaDecryptWords(words, xxteaKeyFromText(key));

    // The length must point into the last data word, else the key or the text is wrong.
    const std::size_t dataBytes = data.size() - 4;
    const std::size_t length = words.back();
    // Padding adds at most 3 bytes, so with 8 data bytes only the lengths 5 to 8 are accepted.
    if (length + 4 <= dataBytes || length > dataBytes) {
        log("xxtea: decrypted length %zu does not fit %zu bytes of data (wrong key or damaged text)",
            length, dataBytes);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(dataBytes);
    // The last word is the length and is left out of the output.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        appendWord(out, words[i]);
    out.resize(length);
    return out;
}

} // namespace engine
