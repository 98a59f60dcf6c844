/*
 * Encrypts and decrypts bytes in place with a key stream derived from three 32-bit keys. The
 * constructor mixes the password into the keys, and every byte processed afterwards changes them
 * again, so the data must pass through one object in order and without gaps, the header first.
 */
#include "protocol/zipper/TraditionalCipher.h"

#include <zlib.h>

#include <random>

namespace zipper {

namespace {

std::uint32_t crc32Byte(std::uint32_t crc, std::uint8_t byte)
{
    // zlib's table is used directly because the cipher needs the bare CRC step; crc32() would also
    // invert the value before and after.
    static const z_crc_t* const table = ::get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

} // namespace

TraditionalCipher::TraditionalCipher(const std::string& password)
    : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (const char c : password) {
        updateKeys(static_cast<std::uint8_t>(c));
    }
}

std::uint8_t TraditionalCipher::keystreamByte() const
{
    // The product fits in 32 bits: at most 65535 * 65534 = 4294770690.
    const std::uint32_t temp = (m_keys[2] & 0xffffu) | 2u;
    return static_cast<std::uint8_t>((temp * (temp ^ 1u)) >> 8);
}

void TraditionalCipher::updateKeys(std::uint8_t plain)
{
    m_keys[0] = crc32Byte(m_keys[0], plain);
    // The order matters: this key takes the low byte of the key just updated above, and the next
    // takes the high byte of this one.
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xffu)) * 134775813u + 1u;
    m_keys[2] = crc32Byte(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
}

void TraditionalCipher::encrypt(unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i];
        data[i] = static_cast<unsigned char>(plain ^ keystreamByte());
        // The keys advance with the plain byte in both directions, which is why it is saved before
        // data[i] is overwritten. Feeding in the encrypted byte would put the two sides out of
        // step after one byte.
        updateKeys(plain);
    }
}

void TraditionalCipher::decrypt(unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = static_cast<std::uint8_t>(data[i] ^ keystreamByte());
        updateKeys(plain);
        data[i] = plain;
    }
}

void TraditionalCipher::makeHeader(unsigned char (&header)[kHeaderSize], std::uint32_t crc)
{
    // The random bytes keep two entries with the same password and content from sharing a key
    // stream; the system's random device is the source.
    std::random_device device;
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i + 2 < kHeaderSize; ++i) {
        header[i] = static_cast<unsigned char>(byte(device));
    }
    header[kHeaderSize - 2] = static_cast<unsigned char>(crc >> 16);
    header[kHeaderSize - 1] = static_cast<unsigned char>(crc >> 24);
    // Encrypting the header also advances the keys, so the entry's data must follow with this same
    // object.
    encrypt(header, kHeaderSize);
}

} // namespace zipper
