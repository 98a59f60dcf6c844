#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

// An image that sprites draw from. It keeps its pixels (straight alpha) in memory; each renderer
// uploads them on first use and again after updateImage. One texel is one design point.
// Main thread only.
class Texture2D : public Ref {
public:
    // nullptr (with a log line) for an empty image.
    static Texture2D* createWithImage(Image image);
    bool init() { return true; }
    bool init(Image image) { return initWithImage(std::move(image)); }
    bool initWithImage(Image image);

    Texture2D();
    ~Texture2D() override;

    int getPixelsWide() const { return m_image.getWidth(); }
    int getPixelsHigh() const { return m_image.getHeight(); }
    Size getContentSize() const { return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())); }
    const Image& getImage() const { return m_image; }

    // Replaces the pixels (any size); renderers upload the new ones before their next draw.
    void updateImage(Image image);

    // Unique for the process; renderers key their uploaded copies by it.
    std::uint64_t getId() const { return m_id; }
    // Grows with every updateImage.
    std::uint64_t getVersion() const { return m_version; }

    // Where the pixels came from, for log lines ("" when made in memory).
    const std::string& getSourceName() const { return m_sourceName; }
    void setSourceName(const std::string& name) { m_sourceName = name; }

private:
    Image m_image;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    std::string m_sourceName;
};

} // namespace engine
