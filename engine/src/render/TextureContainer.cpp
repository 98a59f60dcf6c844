#include "engine/render/TextureContainer.h"

#include "engine/core/Log.h"
#include "engine/util/Xxtea.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint8_t kMagic[4] = {'N', 'Y', 'T', 'X'};
constexpr std::uint16_t kVersion = 1;
// Magic 4, version 2, flags 2, then width, height, compressed size, encrypted size and checksum at
// 4 bytes each: 4 + 2 + 2 + 20 = 28.
constexpr std::size_t kHeaderSize = 28;
// Flag bit: the stored colour is premultiplied by alpha (the loader converts it to straight).
constexpr std::uint16_t kFlagPremultiplied = 1;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint16_t getU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t getU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// XXTEA needs whole words and at least two of them.
std::size_t encryptedSizeFor(std::size_t compressedSize)
{
    // Rounds up to a multiple of four: 13 becomes 16, while 3 becomes 4 and is then raised to 8.
    std::size_t size = (compressedSize + 3) / 4 * 4;
    return size < 8 ? 8 : size;
}

} // namespace

// Tests the first four bytes only; a true result does not promise a complete header.
bool isTextureContainer(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

// Returns an empty vector for an empty image or when compression fails.
std::vector<std::uint8_t> encodeTextureContainer(const Image& image, const TextureKey& key)
{
    if (image.isEmpty())
        return {};
    const std::vector<std::uint8_t>& pixels = image.getData();
    // compressBound gives the worst case; compress2 then overwrites compressedSize with the real
    // length.
    uLongf compressedSize = compressBound(static_cast<uLong>(pixels.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, pixels.data(), static_cast<uLong>(pixels.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        log("TextureContainer: cannot compress %d x %d pixels", image.getWidth(), image.getHeight());
        return {};
    }
    // The zero padding makes whole words. compressedSize keeps the true length and goes into the
    // header, so that decoding can leave the padding out.
    compressed.resize(encryptedSizeFor(compressedSize), 0);

    std::vector<std::uint32_t> words(compressed.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = getU32(&compressed[i * 4]);
    xxteaEncryptWords(words, key);

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + compressed.size());
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    putU16(out, kVersion);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(image.getWidth()));
    putU32(out, static_cast<std::uint32_t>(image.getHeight()));
    putU32(out, static_cast<std::uint32_t>(compressedSize));
    putU32(out, static_cast<std::uint32_t>(compressed.size()));
    putU32(out, static_cast<std::uint32_t>(crc32(0L, pixels.data(), static_cast<uInt>(pixels.size()))));
    for (std::uint32_t word : words)
        putU32(out, word);
    return out;
}

namespace {

// Hands the whole pages of [begin, begin + size) back to the system: they stop counting as
// resident and read as zeros when touched again (private anonymous memory, as every heap block is).
// Gives the end of the last page handed back (`begin` when none was).
std::uint8_t* returnPages(std::uint8_t* begin, std::size_t size)
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + size) / page * page;
    if (end <= start)
        return begin;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    return begin + (end - reinterpret_cast<std::uintptr_t>(begin));
}

// Makes the pages of [begin, begin + size) resident and writable in one go: one call instead of
// a fault per page. A system that cannot leaves them to fault in as they are written.
void populatePages(std::uint8_t* begin, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(begin) + size;
    if (size > 0)
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)size;
#endif
}

// Inflates the zlib stream into exactly `out` and checks the result's CRC-32 against `checksum`.
// The stream's own Adler-32 is left unchecked (the CRC covers the same bytes); the CRC is taken
// piece by piece as they come out, while they are still in the cache. The input is spent on the
// way: the pages inflate has gone past are handed back (zlib never reads its input twice), so an
// atlas holds little more than its pixels at any time, not its pixels and its whole stream.
bool inflateChecked(Bytef* in, std::size_t inSize, std::vector<std::uint8_t>& out, std::uint32_t checksum)
{
    constexpr std::size_t kZlibHeader = 2;
    constexpr std::size_t kPiece = 256 * 1024;
    // CMF: deflate with a window of at most 32 KiB; FLG: no preset dictionary, header check.
    if (inSize < kZlibHeader || (in[0] & 0x0f) != 8 || (in[0] >> 4) > 7 || (in[1] & 0x20) != 0 ||
        ((in[0] << 8) | in[1]) % 31 != 0)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = in + kZlibHeader;
    stream.avail_in = static_cast<uInt>(inSize - kZlibHeader);
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    Bytef* spent = in;
    int result = Z_OK;
    while (result == Z_OK && done < out.size()) {
        const std::size_t piece = std::min(kPiece, out.size() - done);
        stream.next_out = out.data() + done;
        stream.avail_out = static_cast<uInt>(piece);
        populatePages(out.data() + done, piece);
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = piece - stream.avail_out;
        crc = crc32(crc, out.data() + done, static_cast<uInt>(produced));
        done += produced;
        spent = returnPages(spent, static_cast<std::size_t>(stream.next_in - spent));
        if (produced == 0 && result == Z_OK)
            result = Z_BUF_ERROR;
    }
    // The stream must end exactly where the pixels do.
    if (result == Z_OK && done == out.size()) {
        Bytef spare = 0;
        stream.next_out = &spare;
        stream.avail_out = 1;
        result = inflate(&stream, Z_NO_FLUSH);
        if (stream.avail_out == 0)
            result = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END && done == out.size() && crc == checksum;
}

std::optional<Image> decodeContainer(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>* owned,
                                     const TextureKey& key, const std::string& context)
{
    if (bytes.size() < kHeaderSize || !isTextureContainer(bytes)) {
        log("TextureContainer: %s: not a texture container (%zu bytes)", context.c_str(), bytes.size());
        return std::nullopt;
    }
    const std::uint8_t* header = bytes.data();
    const std::uint16_t version = getU16(header + 4);
    const std::uint16_t flags = getU16(header + 6);
    const std::uint32_t width = getU32(header + 8);
    const std::uint32_t height = getU32(header + 12);
    const std::uint32_t compressedSize = getU32(header + 16);
    const std::uint32_t encryptedSize = getU32(header + 20);
    const std::uint32_t checksum = getU32(header + 24);
    if (version != kVersion) {
        log("TextureContainer: %s: unsupported version %u", context.c_str(), static_cast<unsigned>(version));
        return std::nullopt;
    }
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(Image::kMaxSide) ||
        height > static_cast<std::uint32_t>(Image::kMaxSide) || encryptedSize != bytes.size() - kHeaderSize ||
        encryptedSize != encryptedSizeFor(compressedSize)) {
        log("TextureContainer: %s: damaged header (%u x %u, %u of %u bytes)", context.c_str(), width, height,
            compressedSize, encryptedSize);
        return std::nullopt;
    }

    std::vector<std::uint32_t> words(encryptedSize / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = getU32(header + kHeaderSize + i * 4);
    if (owned)
        *owned = {};
    xxteaDecryptWords(words, key);
    // The stream is the words' bytes, least significant first: their own memory once each word
    // is stored that way (it already is on little-endian machines).
    if constexpr (std::endian::native != std::endian::little) {
        for (std::uint32_t& word : words) {
            std::uint8_t b[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
            std::memcpy(&word, b, 4);
        }
    }
    auto* compressed = reinterpret_cast<Bytef*>(words.data());

    const std::size_t pixelBytes = static_cast<std::size_t>(width) * height * 4;
    // The zeros the buffer starts with go back as they are written, a few megabytes at a time:
    // its pages come again as inflate writes them, so the atlases decoding side by side are
    // resident only as far as they have come.
    constexpr std::size_t kZeroPiece = 4 * 1024 * 1024;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(pixelBytes);
    std::uint8_t* zeroed = nullptr;
    while (pixels.size() < pixelBytes) {
        const std::size_t next = std::min(pixelBytes, pixels.size() + kZeroPiece);
        populatePages(pixels.data() + pixels.size(), next - pixels.size());
        pixels.resize(next);
        if (!zeroed)
            zeroed = pixels.data();
        zeroed = returnPages(zeroed, static_cast<std::size_t>(pixels.data() + pixels.size() - zeroed));
    }
    if (!inflateChecked(compressed, compressedSize, pixels, checksum)) {
        log("TextureContainer: %s: cannot decrypt (wrong atlas key or damaged file)", context.c_str());
        return std::nullopt;
    }
    words = {};
    Image image(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
    if (flags & kFlagPremultiplied)
        image.unpremultiplyAlpha();
    return image;
}

} // namespace

std::optional<Image> decodeTextureContainer(const std::vector<std::uint8_t>& bytes, const TextureKey& key,
                                            const std::string& context)
{
    return decodeContainer(bytes, nullptr, key, context);
}

std::optional<Image> decodeTextureContainer(std::vector<std::uint8_t>&& bytes, const TextureKey& key,
                                            const std::string& context)
{
    return decodeContainer(bytes, &bytes, key, context);
}

} // namespace engine
