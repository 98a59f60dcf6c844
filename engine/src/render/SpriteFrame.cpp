/*
 * Describes a picture inside a texture: its rectangle, whether it is stored rotated, and how it
 * was trimmed. The shorter create forms end in the five-argument createWithTexture with no
 * rotation and no offset, so the original size equals the rectangle's size. A missing texture
 * gives null instead of an empty frame, so callers must check the result.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect)
{
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture)
        return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createWithTexture(texture, rect, false, Vec2::zero(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize)
{
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    return createObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize)
{
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return texture != nullptr;
}

} // namespace engine
