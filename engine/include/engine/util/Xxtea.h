#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// XXTEA (Wheeler and Needham's Corrected Block TEA) over 32-bit little-endian words, delta
// 0x9E3779B9, 6 + 52/n rounds: the cipher the news server speaks. It hides text from a casual
// look; it is not authenticated encryption. Pure functions, any thread.

// Key = the first 16 bytes of the key text read as four little-endian words; a shorter text is
// padded with zero bytes.
std::array<std::uint32_t, 4> xxteaKeyFromText(const std::string& key);

// The bare block cipher, in place. Blocks of fewer than 2 words are left as they are (the cipher
// is undefined for them).
void xxteaEncryptWords(std::vector<std::uint32_t>& words, const std::array<std::uint32_t, 4>& key);
void xxteaDecryptWords(std::vector<std::uint32_t>& words, const std::array<std::uint32_t, 4>& key);

// Pads the data with zero bytes to a multiple of 4, appends its byte length as one more word and
// encrypts the whole. Empty data gives an empty result.
std::vector<std::uint8_t> xxteaEncrypt(const std::vector<std::uint8_t>& data, const std::string& key);

// The inverse of xxteaEncrypt. nullopt (with one log line) when the data is not a whole number of
// words, is shorter than two words, or the decrypted length word does not point into the last
// word of data (a wrong key or damaged text). Empty data gives an empty result.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> xxteaDecrypt(const std::vector<std::uint8_t>& data,
                                                                    const std::string& key);

} // namespace engine
