#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zipper {

// The traditional PKWARE stream cipher of zip entries (ZipCrypto, APPNOTE 6.1). It is weak by
// today's standards; it is used because the archives must open with the ordinary zip tools. The
// system's minizip is built without it, so entries are encrypted and decrypted here around its
// raw entry calls. One cipher per entry and direction; any thread.
class TraditionalCipher {
public:
    // The encryption header in front of every encrypted entry's data.
    static constexpr std::size_t kHeaderSize = 12;

    explicit TraditionalCipher(const std::string& password);

    void encrypt(unsigned char* data, std::size_t size);
    void decrypt(unsigned char* data, std::size_t size);

    // A fresh encrypted header for an entry whose plain data has the CRC-32 crc: ten random bytes,
    // then the CRC's two high bytes (readers check the last one against the password).
    void makeHeader(unsigned char (&header)[kHeaderSize], std::uint32_t crc);

private:
    std::uint8_t keystreamByte() const;
    void updateKeys(std::uint8_t plain);

    std::uint32_t m_keys[3];
};

} // namespace zipper
