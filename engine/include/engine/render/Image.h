#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Pixels in memory: width × height RGBA, 8 bits per channel, straight (not premultiplied) alpha,
// rows from the top. A plain value; any thread.
class Image {
public:
    Image() = default;
    // A transparent black image; an empty one when either side is not positive.
    Image(int width, int height);
    // Takes the pixels; an empty image (with a log line) when their size does not match.
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
    const std::vector<std::uint8_t>& getData() const { return m_rgba; }
    std::vector<std::uint8_t>& getData() { return m_rgba; }

    // (0, 0) is the top-left pixel; outside the image gives transparent black.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);

    // Decodes PNG, JPEG or anything else SDL2_image reads. `context` names the source in the
    // log line written on failure.
    [[nodiscard]] static std::optional<Image> decode(const std::vector<std::uint8_t>& bytes, const std::string& context);
    // Writes a PNG with alpha (through a temporary file, so a failure leaves no torn file).
    [[nodiscard]] bool savePng(const std::string& path) const;

    // Converts premultiplied pixels (as read back from a render target) to straight alpha.
    void unpremultiplyAlpha();

    // Size limit for anything we decode or allocate, per side.
    static constexpr int kMaxSide = 8192;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgba;
};

} // namespace engine
