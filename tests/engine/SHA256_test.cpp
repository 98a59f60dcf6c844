/*
 * Compares digests with published test vectors and checks that input is hashed by its length, not
 * up to the first zero byte.
 */
#include "engine/util/SHA256.h"

#include <gtest/gtest.h>

#include <string>

TEST(SHA256, MatchesTheNistVectors)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(engine::SHA256::sha256(text), digest);
    }
}

TEST(SHA256, HashesEmbeddedZeroBytes)
{
    // Without the explicit length 3 the string would end at the zero byte, and both sides would
    // hash "a".
    EXPECT_NE(engine::SHA256::sha256(std::string("a\0b", 3)), engine::SHA256::sha256("a"));
}
