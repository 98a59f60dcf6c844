/*
 * Holds an image as tightly packed rows of four bytes per pixel in R, G, B, A order, and converts
 * it from encoded bytes and to PNG files through SDL. The buffer holds exactly width * height * 4
 * bytes, which getPixel(), setPixel() and the row copy in decode() rely on when they index it.
 * Sizes outside 1 to kMaxSide are refused, by the constructors with an image left empty and by
 * decode() with no value.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

bool isUsableSize(int width, int height)
{
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

} // namespace

Image::Image(int width, int height)
{
    if (!isUsableSize(width, height))
        return;
    m_width = width;
    m_height = height;
    // All zero bytes, so a new image starts fully transparent. The factors are widened first so
    // that the product is not computed in int.
    m_rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
{
    // The byte count must match exactly: a 2 x 3 image needs 24 bytes, and one more or fewer
    // leaves it empty.
    if (!isUsableSize(width, height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("Image: %d x %d pixels do not match %zu bytes; empty image", width, height, rgba.size());
        return;
    }
    m_width = width;
    m_height = height;
    m_rgba = std::move(rgba);
}

Color4B Image::getPixel(int x, int y) const
{
    // Coordinates outside the image read as transparent, which also covers an empty image.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Color4B(0, 0, 0, 0);
    // Rows come one after another: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4
    // = 36.
    const std::uint8_t* p = &m_rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    std::uint8_t* p = &m_rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

std::optional<Image> Image::decode(const std::vector<std::uint8_t>& bytes, const std::string& context)
{
    // SDL takes the length as an int, so a larger buffer is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        log("Image: %s: no image data", context.c_str());
        return std::nullopt;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, whether or not loading succeeds.
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        log("Image: %s: cannot decode (%s)", context.c_str(), IMG_GetError());
        return std::nullopt;
    }
    // Checked before the conversion, so an oversized picture is not copied, and the Image built
    // below is sure to have a buffer.
    if (!isUsableSize(loaded->w, loaded->h)) {
        log("Image: %s: unsupported size %d x %d", context.c_str(), loaded->w, loaded->h);
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    // RGBA32 names the byte order in memory, so it matches the R, G, B, A layout on little and big
    // endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("Image: %s: cannot convert to RGBA (%s)", context.c_str(), SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    // Copied row by row because a surface's pitch may include padding after the pixels, while the
    // image has none.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.m_rgba[static_cast<std::size_t>(y) * rowBytes],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool Image::savePng(const std::string& path) const
{
    if (isEmpty()) {
        log("Image: %s: nothing to save (empty image)", path.c_str());
        return false;
    }
    // SDL only reads the pixels through this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(m_rgba.data()), m_width, m_height, 32,
                                                              m_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: %s: cannot wrap pixels (%s)", path.c_str(), SDL_GetError());
        return false;
    }
    // Written beside the target and renamed at the end, so a failed write leaves a file already at
    // the path untouched.
    const std::string temporary = path + ".part";
    int result = IMG_SavePNG(surface, temporary.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        log("Image: %s: cannot write PNG (%s)", path.c_str(), IMG_GetError());
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("Image: %s: cannot move the written PNG into place", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Divides each colour by its alpha, rounding to nearest: colour 64 at alpha 128 gives (16320 + 64)
// / 128 = 128. Opaque pixels need no change, and at alpha 0 the colour cannot be recovered and is
// cleared.
void Image::unpremultiplyAlpha()
{
    for (std::size_t i = 0; i + 3 < m_rgba.size(); i += 4) {
        unsigned a = m_rgba[i + 3];
        if (a == 0) {
            m_rgba[i] = m_rgba[i + 1] = m_rgba[i + 2] = 0;
        } else if (a < 255) {
            for (int c = 0; c < 3; ++c) {
                unsigned v = (m_rgba[i + c] * 255u + a / 2) / a;
                // A colour larger than its alpha would pass 255: 200 at alpha 128 gives 398, which
                // is capped.
                m_rgba[i + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
        }
    }
}

} // namespace engine
