/*
 * Holds a picture's pixels on the CPU side and lets them go when they can be fetched again.
 * Replacing the image sets the size, raises the version and drops the pixel source, so a source
 * has to be set after the image. Reading the image of a released texture calls that source. A byte
 * total and a listener list are shared by the textures, and destruction updates the first and then
 * calls the second.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "render/TextureRegistry.h"

#include <map>

namespace engine {

namespace detail {

namespace {

std::uint64_t g_nextTextureId = 1;
std::size_t g_liveTextureBytes = 0;
bool g_keepsPixels = false;
int g_nextListenerHandle = 1;

std::map<int, TextureDestroyedListener>& listeners()
{
    static std::map<int, TextureDestroyedListener> all;
    return all;
}

} // namespace

int addTextureDestroyedListener(TextureDestroyedListener listener)
{
    int handle = g_nextListenerHandle++;
    listeners().emplace(handle, std::move(listener));
    return handle;
}

void removeTextureDestroyedListener(int handle)
{
    listeners().erase(handle);
}

void notifyTextureDestroyed(std::uint64_t textureId)
{
    // Handles only grow and the map is sorted by them, so listeners run in the order they were
    // added.
    for (auto& [handle, listener] : listeners())
        listener(textureId);
}

std::uint64_t nextTextureId()
{
    return g_nextTextureId++;
}

} // namespace detail

Texture2D* Texture2D::createWithImage(Image image)
{
    if (image.isEmpty()) {
        log("Texture2D: cannot make a texture from an empty image");
        return nullptr;
    }
    return createObject<Texture2D>(std::move(image));
}

Texture2D::Texture2D() : m_id(detail::nextTextureId()) {}

Texture2D::~Texture2D()
{
    // Takes this texture's bytes off the shared total before the listeners run.
    setSize(0, 0);
    detail::notifyTextureDestroyed(m_id);
}

std::size_t Texture2D::getLiveTextureBytes()
{
    return detail::g_liveTextureBytes;
}

void Texture2D::setSize(int width, int height)
{
    // The old size goes off before the new one comes on: replacing 100 x 50 with 10 x 10 subtracts
    // 20000 bytes and adds 400.
    detail::g_liveTextureBytes -= static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    m_width = width;
    m_height = height;
    detail::g_liveTextureBytes += static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
}

bool Texture2D::initWithImage(Image image)
{
    if (image.isEmpty())
        return false;
    updateImage(std::move(image));
    return true;
}

void Texture2D::updateImage(Image image)
{
    m_image = std::move(image);
    // The old source would bring back the previous picture's pixels.
    m_pixelSource = nullptr;
    setSize(m_image.getWidth(), m_image.getHeight());
    ++m_version;
}

const Image& Texture2D::getImage() const
{
    if (m_image.isEmpty() && m_pixelSource && m_width > 0) {
        std::optional<Image> again = m_pixelSource();
        // The size must still match, since m_width, m_height and the byte total describe the
        // released pixels.
        if (again && again->getWidth() == m_width && again->getHeight() == m_height)
            m_image = std::move(*again);
        else
            log("Texture2D: the pixels of %s could not be read again", m_sourceName.c_str());
    }
    return m_image;
}

void Texture2D::setKeepsPixels(bool keeps)
{
    detail::g_keepsPixels = keeps;
}

void Texture2D::releasePixels()
{
    // Without a source the pixels could not be brought back, so they stay. The size is left alone
    // for getImage to check against.
    if (m_pixelSource && !detail::g_keepsPixels)
        m_image = Image();
}

} // namespace engine
