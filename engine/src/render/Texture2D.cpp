/*
 * Wraps an image as a texture with an id, and tells registered listeners when a texture is
 * destroyed so they can free what they keep under that id. Ids count up from 1, one for each
 * texture constructed. m_version rises with each new image while the id stays the same, so a copy
 * made from an earlier image can be told apart.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "render/TextureRegistry.h"

#include <map>

namespace engine {

namespace detail {

namespace {

std::uint64_t g_nextTextureId = 1;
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

// Listeners must not unregister from inside the call, because the loop is still walking that map.
void notifyTextureDestroyed(std::uint64_t textureId)
{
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
    detail::notifyTextureDestroyed(m_id);
}

bool Texture2D::initWithImage(Image image)
{
    if (image.isEmpty())
        return false;
    m_image = std::move(image);
    ++m_version;
    return true;
}

void Texture2D::updateImage(Image image)
{
    m_image = std::move(image);
    ++m_version;
}

} // namespace engine
