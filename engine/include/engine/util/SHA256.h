#pragma once

#include <string>

namespace engine {

class SHA256 {
public:
    // SHA-256 of the text's bytes as 64 lower-case hexadecimal characters; "" (with one log line)
    // if the digest cannot be computed. Any thread.
    static std::string sha256(const std::string& text);
};

} // namespace engine
