#pragma once

#include <string>
#include <string_view>

namespace server {

// Checks the "Token" header of transfer requests: 64 characters, the first 56 hexadecimal digits
// of SHA-256(shared secret + salt) followed by the 8-digit lower-case hexadecimal salt. The digest
// is recomputed from the salt and compared in constant time, so a wrong token reveals nothing
// about how much of it was right. Immutable after construction; any thread.
class AppTokenVerifier {
public:
    static constexpr std::size_t kTokenLength = 64;
    static constexpr std::size_t kSaltLength = 8;

    // An empty secret accepts no token at all.
    explicit AppTokenVerifier(std::string secret);

    [[nodiscard]] bool isValid(std::string_view token) const;

private:
    std::string m_secret;
};

} // namespace server
