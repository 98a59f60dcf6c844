/*
 * Exercises the Base64 encoder and decoder in both directions. Known pairs and round trips cover
 * valid input, and a table of malformed texts covers rejection. Decoding yields an optional, so a
 * failed decode stays distinct from a successful decode to zero bytes, which empty text must give.
 */
#include "engine/util/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::base64Decode;
using engine::base64Encode;

TEST(Base64, EncodesEveryShortLengthAndDecodesItBack)
{
    // RFC 4648 test vectors: every padding case.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded);
        const auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, RoundTripsEveryByteValue)
{
    std::vector<std::uint8_t> all(256);
    // Descending values put 255, 254 and 253 first, so the short prefixes below are made of bytes
    // with the top bit set; those three encode as //79.
    for (int i = 0; i < 256; ++i)
        all[std::size_t(i)] = std::uint8_t(255 - i);
    for (std::size_t length = 0; length <= 5; ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> part(all.begin(), all.begin() + std::ptrdiff_t(length));
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
    const std::string encoded = base64Encode(all);
    // The characters for 62 and 63 are where Base64 alphabets differ, so finding both proves that
    // the round trip below exercises them.
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
    EXPECT_EQ(base64Decode(encoded), all);
}

TEST(Base64, RejectsMalformedText)
{
    const char* cases[] = {
        "Zg",        // not a whole group
        "Zg=",       // padding short
        "Zm9vY",     // stray character
        "Zg===",     // too much padding
        "Z===",      // three padding characters
        "====",      // padding only
        "Z=g=",      // padding in the middle
        "Zg==Zg==",  // padding before the end
        "Zm9-",      // URL-safe alphabet
        "Zm9_",
        "Zm 9",      // whitespace
        "Zm9v\n",
        "Zm9v\r\n",
        "Zm\x80v",   // non-ASCII
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base64Decode(text).has_value());
    }
    // The explicit length keeps the embedded zero; a plain C string would end after two characters
    // and be refused for its length instead.
    EXPECT_FALSE(base64Decode(std::string_view("Zm\0v", 4)).has_value());
}
