#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// Draws from the system's cryptographically secure generator (OpenSSL's RAND_bytes). Transfer
// ids, keys and archive paths come from here, never from the game's Mersenne twister, whose
// output can be predicted from a few samples. Any thread.
class SecureRandom {
public:
    // Fills out with size random bytes. False (logged) when the generator fails.
    [[nodiscard]] static bool fill(unsigned char* out, std::size_t size);

    // length characters drawn uniformly and independently from alphabet (at most 256 distinct
    // characters); rejection sampling keeps every character equally likely. "" when the generator
    // fails or the alphabet is empty.
    static std::string text(std::size_t length, std::string_view alphabet);

    // byteCount random bytes as 2 * byteCount lower-case hexadecimal digits; "" on failure.
    static std::string hex(std::size_t byteCount);
};

} // namespace server
