/*
 * Checks the XXTEA cipher at two levels: the functions on 32-bit words against known vectors, and
 * the byte functions built around them. The byte form packs data into little-endian words and
 * appends a word with the byte count before encrypting. Decryption uses that count to drop the
 * padding and to refuse data whose count doesn't fit, so it returns an optional. Empty data maps
 * to empty output in both directions.
 */
#include "engine/util/Xxtea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::xxteaDecrypt;
using engine::xxteaEncrypt;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Turns each pair of hex digits into one byte; a leftover digit at the end would be ignored, so
// the texts need an even length.
std::vector<std::uint8_t> fromHex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace

TEST(Xxtea, BlockCipherMatchesPublishedVectors)
{
    // Vectors published with Logan J. Drews' TeaCrypt for the corrected block TEA.
    struct Case {
        std::array<std::uint32_t, 4> key;
        std::vector<std::uint32_t> plain;
        std::vector<std::uint32_t> cipher;
    };
    const std::array<std::uint32_t, 4> zeroKey = {0, 0, 0, 0};
    const std::array<std::uint32_t, 4> key = {0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF};
    const Case cases[] = {
        {zeroKey, {0, 0}, {0x053704AB, 0x575D8C80}},
        {zeroKey, {0x01020304, 0x05060708}, {0xE6911910, 0x0C35DCDA}},
        {key, {0x01020304, 0x05060708}, {0x961D49FC, 0x61FF12D6}},
        {key, {0x01234567, 0x89ABCDEF}, {0x34354989, 0xDD7D1A7A}},
        {zeroKey, {0, 0, 0}, {0x5E3CD3F0, 0xE109E3CE, 0x79D7C945}},
        {zeroKey, {0x00010203, 0x04050607, 0x08090A0B}, {0x5A545AAC, 0x684EB2CB, 0x3E1B8AA0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.plain));
        // Both functions work in place, so decryption below starts from the encrypted words and
        // must lead back to c.plain.
        std::vector<std::uint32_t> words = c.plain;
        engine::xxteaEncryptWords(words, c.key);
        EXPECT_EQ(words, c.cipher);
        engine::xxteaDecryptWords(words, c.key);
        EXPECT_EQ(words, c.plain);
    }
}

TEST(Xxtea, BytesAreLittleEndianWordsWithTheLengthAppended)
{
    // Reference values from an independent implementation of the textbook algorithm.
    struct Case {
        const char* plain;
        const char* key;
        const char* cipherHex;
    };
    // "cat" fills one padded word and gets a length word, 8 bytes in all; the 13 bytes of "Hello,
    // world!" take four words plus one, 20 bytes. The keys are shorter than, equal to and longer
    // than 16 bytes.
    const Case cases[] = {
        {"cat", "0123456789abcdef", "3d96c14150b32bd4"},
        {"Hello, world!", "shortkey", "8ad1cff71589ae2a233922b0bfa749c9ded3f1a5"},
        {"12345678", "0123456789abcdefEXTRA", "c3c8c8738ef8d7870016410a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(xxteaEncrypt(bytesOf(c.plain), c.key), fromHex(c.cipherHex));
        EXPECT_EQ(xxteaDecrypt(fromHex(c.cipherHex), c.key), bytesOf(c.plain));
    }
}

TEST(Xxtea, KeyTextIsCutOrZeroPaddedToSixteenBytes)
{
    // The first character lands in the lowest byte: 'a' is 0x61 and 'b' is 0x62, giving 0x6261.
    EXPECT_EQ(engine::xxteaKeyFromText("ab"), (std::array<std::uint32_t, 4>{0x6261, 0, 0, 0}));
    EXPECT_EQ(engine::xxteaKeyFromText("0123456789abcdef"), engine::xxteaKeyFromText("0123456789abcdefXYZ"));
    // Zero padding makes a short key equal to the same key with zero bytes written out; the
    // explicit length keeps them in the string.
    EXPECT_EQ(engine::xxteaKeyFromText(std::string("ab\0\0", 4)), engine::xxteaKeyFromText("ab"));
}

TEST(Xxtea, RoundTripsEveryShortLength)
{
    const std::string key = "0123456789abcdef";
    for (std::size_t length = 0; length <= 20; ++length) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> data(length);
        // The cast wraps modulo 256, so index 7 gives 260 and thus 4. The bytes are distinct and
        // nonzero here, which exposes lost or swapped positions.
        for (std::size_t i = 0; i < length; ++i)
            data[i] = std::uint8_t(i * 37 + 1);
        const std::vector<std::uint8_t> cipher = xxteaEncrypt(data, key);
        // Rounded up to whole words plus one for the length: 5 bytes give 8 + 4 = 12. Empty input
        // has no length word.
        EXPECT_EQ(cipher.size(), length == 0 ? 0 : (length + 3) / 4 * 4 + 4);
        EXPECT_EQ(xxteaDecrypt(cipher, key), data);
    }
}

TEST(Xxtea, KeepsTrailingZeroBytesOfTheData)
{
    // Six bytes fill two words with two zeros of padding. The stored count of 6 alone separates
    // the data's own zeros from the padding.
    const std::vector<std::uint8_t> data = {'a', 0, 0, 0, 'b', 0};
    EXPECT_EQ(xxteaDecrypt(xxteaEncrypt(data, "k"), "k"), data);
}

TEST(Xxtea, RejectsALengthWordOutsideTheLastDataWord)
{
    const std::string key = "0123456789abcdef";
    const std::array<std::uint32_t, 4> keyWords = engine::xxteaKeyFromText(key);
    // Two data words (8 bytes): only lengths 5 to 8 are consistent with them.
    for (std::uint32_t storedLength : {0u, 3u, 4u, 5u, 8u, 9u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(storedLength);
        // Built at word level because xxteaEncrypt would write the true length; this way any count
        // can be placed behind the 8 data bytes.
        std::vector<std::uint32_t> words = {0x64636261, 0x68676665, storedLength};
        engine::xxteaEncryptWords(words, keyWords);
        std::vector<std::uint8_t> cipher;
        // Lowest byte first, the order in which xxteaDecrypt reassembles the words.
        for (std::uint32_t word : words)
            for (int shift = 0; shift < 32; shift += 8)
                cipher.push_back(std::uint8_t(word >> shift));
        const auto plain = xxteaDecrypt(cipher, key);
        // With 4 or fewer bytes the second data word wouldn't exist, and more than 8 wouldn't fit,
        // so a decoder has to refuse both.
        if (storedLength >= 5 && storedLength <= 8) {
            ASSERT_TRUE(plain.has_value());
            EXPECT_EQ(plain->size(), storedLength);
        } else {
            EXPECT_FALSE(plain.has_value());
        }
    }
}

TEST(Xxtea, RejectsTheWrongKeyAndMalformedData)
{
    const std::vector<std::uint8_t> cipher = xxteaEncrypt(bytesOf("the news of the day"), "right key");
    // There is no checksum: the length word gives a wrong key away. These 19 bytes fill five
    // words, so only counts from 17 to 20 would pass.
    EXPECT_FALSE(xxteaDecrypt(cipher, "wrong key").has_value());

    // Dropping one byte leaves 23, which isn't a whole number of words.
    std::vector<std::uint8_t> truncated(cipher.begin(), cipher.end() - 1);
    EXPECT_FALSE(xxteaDecrypt(truncated, "right key").has_value());
    // A single word can't hold both data and its length.
    EXPECT_FALSE(xxteaDecrypt({1, 2, 3, 4}, "right key").has_value());
    EXPECT_FALSE(xxteaDecrypt({1, 2, 3, 4, 5, 6, 7}, "right key").has_value());
    // Empty input is valid, as the counterpart of encrypting nothing, and must be told apart from
    // a refusal.
    EXPECT_EQ(xxteaDecrypt({}, "right key"), std::vector<std::uint8_t>());
}
