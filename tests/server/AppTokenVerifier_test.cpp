/*
 * Checks which app tokens the verifier accepts for one secret. A good token has 64 characters, the
 * last 8 being the salt it was made with; the refused ones each differ from that in one respect.
 */
#include "AppTokenVerifier.h"
#include "GameCrypto.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSecret = "testTokenSecret1";

TEST(AppTokenVerifier, AcceptsExactlyTheGamesTokenForItsSecret)
{
    const server::AppTokenVerifier verifier(kSecret);
    const std::string good = server::makeAppToken(kSecret, "0a1b2c3d");
    ASSERT_EQ(good.size(), 64u);
    EXPECT_TRUE(verifier.isValid(good));
    EXPECT_TRUE(verifier.isValid(server::makeAppToken(kSecret, "ffffffff")));

    std::string flipped = good;
    // Picks a digit that surely differs from the present one and is still hex, so only the digest
    // is wrong.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    // Keeps the 56 digest characters and changes only the letter case of the salt.
    std::string upperSalt = good.substr(0, 56) + "0A1B2C3D";
    const struct {
        const char* name;
        std::string token;
    } refused[] = {
        {"empty", ""},
        {"one digit changed", flipped},
        {"other secret", server::makeAppToken("anotherSecret123", "0a1b2c3d")},
        {"salt swapped", good.substr(0, 56) + "0a1b2c3e"},
        {"salt not lower-case hex", upperSalt},
        {"too short", good.substr(0, 63)},
        {"too long", good + "0"},
        {"salt alone", "0a1b2c3d"},
    };
    for (const auto& item : refused)
        EXPECT_FALSE(verifier.isValid(item.token)) << item.name;
}

TEST(AppTokenVerifier, AnEmptySecretAcceptsNothing)
{
    const server::AppTokenVerifier verifier("");
    EXPECT_FALSE(verifier.isValid(server::makeAppToken("", "0a1b2c3d")));
}

} // namespace
