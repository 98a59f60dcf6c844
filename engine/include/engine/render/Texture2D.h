#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// An image that sprites draw from. It keeps its pixels (straight alpha) in memory; each renderer
// uploads them on first use and again after updateImage. One texel is one design point.
// A texture whose pixels can be had again (a picture file: setPixelSource) lets them go once a
// renderer holds its own copy (releasePixels), and getImage reads them again for whoever needs
// them later (another renderer, a photo cut from it). Main thread only.
class Texture2D : public Ref {
public:
    // nullptr (with a log line) for an empty image.
    static Texture2D* createWithImage(Image image);
    bool init() { return true; }
    bool init(Image image) { return initWithImage(std::move(image)); }
    bool initWithImage(Image image);

    Texture2D();
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())); }
    // The pixels, read again from the pixel source when they were released (an empty image, with
    // a log line, when that fails or gives another size).
    const Image& getImage() const;

    // Replaces the pixels (any size); renderers upload the new ones before their next draw. The
    // pixel source is dropped: the new pixels are the only copy.
    void updateImage(Image image);

    // What gives the same pixels again (nullptr: nothing, they stay in memory).
    using PixelSource = std::function<std::optional<Image>()>;
    void setPixelSource(PixelSource source) { m_pixelSource = std::move(source); }
    bool hasPixelSource() const { return static_cast<bool>(m_pixelSource); }
    // Frees the pixels when there is a pixel source; renderers call it once they hold a copy.
    void releasePixels();
    // While set, releasePixels keeps them (for tools that read many textures back). Off by default.
    static void setKeepsPixels(bool keeps);
    bool hasPixelsInMemory() const { return !m_image.isEmpty(); }

    // Width × height × 4 of every texture alive, whether its pixels are in memory or not.
    static std::size_t getLiveTextureBytes();

    // Unique for the process; renderers key their uploaded copies by it.
    std::uint64_t getId() const { return m_id; }
    // Grows with every updateImage.
    std::uint64_t getVersion() const { return m_version; }

    // Where the pixels came from, for log lines ("" when made in memory).
    const std::string& getSourceName() const { return m_sourceName; }
    void setSourceName(const std::string& name) { m_sourceName = name; }

private:
    void setSize(int width, int height);

    mutable Image m_image;
    mutable PixelSource m_pixelSource;
    int m_width = 0;
    int m_height = 0;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    std::string m_sourceName;
};

} // namespace engine
