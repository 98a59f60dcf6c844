#pragma once

// Files that look like PNG photos to a compressor, for the benchmarks that zip album photos.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// A small deterministic generator, so that every run works on the same bytes.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t m_state;
};

inline void appendChunk(std::string& png, const char* type, const std::string& data)
{
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((length >> shift) & 0xff);
    png += type;
    png += data;
    png.append(4, '\0'); // the CRC plays no part in how the file compresses
}

// Signature, header, then an image data chunk of minBytes to maxBytes that is mostly
// already-deflated (random) bytes with the occasional short run, as real photos have.
inline std::string photoLikeFile(SplitMix& random, std::size_t minBytes, std::size_t maxBytes)
{
    const std::size_t size = minBytes + random.next() % (maxBytes - minBytes + 1);
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", std::string("\0\0\x02\x80\0\0\x04\x70\x08\x06\0\0\0", 13));
    std::string data;
    data.reserve(size);
    while (data.size() < size) {
        const std::uint64_t word = random.next();
        if ((word & 0xff) < 8)
            data.append(static_cast<std::size_t>(8 + (word >> 8) % 56), static_cast<char>(word >> 16));
        else
            for (int i = 0; i < 8 && data.size() < size; ++i)
                data += static_cast<char>(word >> (i * 8));
    }
    data.resize(size);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", "");
    return png;
}

} // namespace bench
