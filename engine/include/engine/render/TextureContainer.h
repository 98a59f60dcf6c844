#pragma once

#include "engine/render/Image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Our encrypted, compressed texture file ("*.pvr.ccz" atlases): a small header, then the
// zlib-compressed RGBA pixels encrypted with XXTEA under a 128-bit key. docs/texture-container.md
// describes the bytes. Pure functions, any thread.

// The key as four 32-bit parts, index 0 first (XXTEA's key words).
using TextureKey = std::array<std::uint32_t, 4>;

// True when the bytes start like a container (the magic); says nothing about the key.
bool isTextureContainer(const std::vector<std::uint8_t>& bytes);

// The container for the image (empty result for an empty image).
std::vector<std::uint8_t> encodeTextureContainer(const Image& image, const TextureKey& key);

// The image, or nullopt with one log line naming `context` when the header is damaged, the
// version unknown, or the key wrong (the pixels' checksum guards against garbage).
[[nodiscard]] std::optional<Image> decodeTextureContainer(const std::vector<std::uint8_t>& bytes, const TextureKey& key,
                                                          const std::string& context);
// The same, letting the file's bytes go as soon as they are decrypted (less memory at once).
[[nodiscard]] std::optional<Image> decodeTextureContainer(std::vector<std::uint8_t>&& bytes, const TextureKey& key,
                                                          const std::string& context);

} // namespace engine
