/*
 * Converts bytes to padded Base64 text and back. Both encode overloads share encodeBytes(), while
 * decoding looks characters up in a table built at compile time from the same alphabet, so the two
 * directions cannot drift apart.
 */
#include "engine/util/Base64.h"

#include "engine/core/Log.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table{};
    // Zero is the value of 'A', so unused entries need a marker outside 0 to 63.
    for (int& entry : table)
        entry = kNotInAlphabet;
    // Stops at 64 to leave out the zero that ends the string literal.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> kDecodeTable = makeDecodeTable();

std::string encodeBytes(const std::uint8_t* bytes, std::size_t size)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5,
        // 46 and gives "TWFu".
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t rest = size - i;
    // One or two leftover bytes are filled up with zero bits, and '=' stands for each missing
    // byte: "M" gives "TQ==".
    if (rest > 0) {
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (rest == 2)
            group |= std::uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace

std::string base64Encode(const std::vector<std::uint8_t>& data)
{
    return encodeBytes(data.data(), data.size());
}

std::string base64Encode(std::string_view data)
{
    return encodeBytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        log("base64: length %zu is not a multiple of 4", text.size());
        return std::nullopt;
    }
    std::size_t padding = 0;
    // The length is a multiple of 4 here, so text that is not empty has at least 4 characters and
    // size() - 2 is a valid index.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t dataChars = text.size() - padding;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int value = 0;
        // Only the counted padding skips the lookup and adds zero bits. An '=' anywhere else, a
        // space or a line break is refused.
        if (i < dataChars) {
            value = kDecodeTable[static_cast<unsigned char>(text[i])];
            if (value == kNotInAlphabet) {
                log("base64: character 0x%02x at offset %zu is not allowed", static_cast<unsigned char>(text[i]), i);
                return std::nullopt;
            }
        }
        group = group << 6 | std::uint32_t(value);
        if (i % 4 == 3) {
            out.push_back(std::uint8_t(group >> 16));
            out.push_back(std::uint8_t(group >> 8));
            out.push_back(std::uint8_t(group));
            group = 0;
        }
    }
    // Drops the bytes that came from padding: "TQ==" decodes to 4D 00 00 and is cut to 4D.
    out.resize(out.size() - padding);
    return out;
}

} // namespace engine
