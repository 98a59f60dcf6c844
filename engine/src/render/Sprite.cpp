/*
 * Draws one rectangle of a texture as a quad in the node's own space. Changes to the rectangle run
 * through the three-argument setTextureRect into setContentSize and end in updateQuadOrigin, which
 * caches the quad that draw later sends out with its texture coordinates. Whatever the quad
 * depends on, such as the trim offset, must therefore be stored before that chain starts. A sprite
 * without a texture is valid and draws nothing.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace engine {

Sprite* Sprite::create()
{
    return createObject<Sprite>();
}

// A file that cannot be loaded still yields a sprite, only without a texture, so a non-null result
// does not prove that the image exists.
Sprite* Sprite::create(const std::string& filename)
{
    Sprite* sprite = create();
    if (sprite)
        sprite->setTexture(filename);
    return sprite;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    Sprite* sprite = create();
    if (!sprite)
        return nullptr;
    if (Texture2D* texture = TextureCache::getInstance().addImage(filename))
        sprite->initWithTexture(texture, rect, false);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    Sprite* sprite = create();
    if (sprite && texture)
        sprite->initWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize()), false);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    Sprite* sprite = create();
    if (sprite && texture)
        sprite->initWithTexture(texture, rect, rotated);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    Sprite* sprite = create();
    if (!sprite)
        return nullptr;
    if (frame)
        sprite->setSpriteFrame(frame);
    else
        log("Sprite: createWithSpriteFrame with no frame; the sprite stays empty");
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    Sprite* sprite = create();
    if (!sprite)
        return nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
        sprite->setSpriteFrame(frame);
    else
        log("Sprite: no sprite frame \"%s\"; the sprite stays empty", frameName.c_str());
    return sprite;
}

bool Sprite::init()
{
    setAnchorPoint(Vec2::anchorMiddle());
    return Node::init();
}

// Drops the sprite frame and its trim offset, so the rectangle counts as the whole untrimmed
// picture. The offset is cleared before setTextureRect, which computes the quad from it.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    m_texture = texture;
    m_frame = nullptr;
    m_unflippedOffset = Vec2::zero();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// Keeps a rectangle that has an area, so the same region of another texture can be shown; only an
// empty one grows to the full texture. The file name overload always resets to the whole image.
void Sprite::setTexture(Texture2D* texture)
{
    m_texture = texture;
    m_frame = nullptr;
    if (texture && m_rect.size.isEmpty())
        setTextureRect(Rect(Vec2::zero(), texture->getContentSize()));
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance().addImage(filename);
    if (!texture)
        return;
    initWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize()), false);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    m_rect = rect;
    m_rectRotated = rotated;
    m_untrimmedSize = untrimmedSize;
    // Comes last because the override rebuilds the quad from the fields set above.
    setContentSize(untrimmedSize);
}

void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    updateQuadOrigin();
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("Sprite: setSpriteFrame with no frame; unchanged");
        return;
    }
    // Holds the frame until m_frame takes it over, so letting go of the old texture cannot free it
    // halfway.
    RefPtr<SpriteFrame> keep = frame;
    m_texture = frame->getTexture();
    // Must precede setTextureRect, which would otherwise place the quad with the previous offset.
    m_unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    m_frame = std::move(keep);
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"; unchanged", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const
{
    if (!frame)
        return false;
    if (frame == m_frame.get())
        return true;
    // Another frame object also counts when it shows the same texels in the same orientation.
    return frame->getTexture() == m_texture.get() && frame->getRect() == m_rect && frame->isRotated() == m_rectRotated;
}

void Sprite::setFlippedX(bool flipped)
{
    if (m_flippedX == flipped)
        return;
    m_flippedX = flipped;
    updateQuadOrigin();
}

void Sprite::setFlippedY(bool flipped)
{
    if (m_flippedY == flipped)
        return;
    m_flippedY = flipped;
    updateQuadOrigin();
}

// Take a 60 x 40 rectangle with offset (5, -10) in a 100 x 80 box: the unscaled origin is (5 + 20,
// -10 + 20) = (25, 10). A content size of 200 x 80 gives sx = 2 and sy = 1, so the quad starts at
// (50, 10) and measures 120 x 40. Flipped in X, it starts at x = (-5 + 20) * 2 = 30.
void Sprite::updateQuadOrigin()
{
    // A trimmed frame sits off-centre in its untrimmed box; mirroring the picture mirrors
    // that offset too.
    Vec2 offset = m_unflippedOffset;
    if (m_flippedX)
        offset.x = -offset.x;
    if (m_flippedY)
        offset.y = -offset.y;
    // The picture fills its untrimmed box; a content size set apart from it stretches both.
    const Size& content = getContentSize();
    // Without an untrimmed size that has an area, the content size stands in and both scales
    // become 1.
    const Size box = m_untrimmedSize.width > 0.0f && m_untrimmedSize.height > 0.0f ? m_untrimmedSize : content;
    const float sx = box.width > 0.0f ? content.width / box.width : 1.0f;
    const float sy = box.height > 0.0f ? content.height / box.height : 1.0f;
    m_quadOrigin = Vec2((offset.x + (box.width - m_rect.size.width) * 0.5f) * sx,
                        (offset.y + (box.height - m_rect.size.height) * 0.5f) * sy);
    m_quadSize = Size(m_rect.size.width * sx, m_rect.size.height * sy);
}

Rect Sprite::getQuadRect() const
{
    return Rect(m_quadOrigin, m_quadSize);
}

// Fills the corners as bottom left, bottom right, top right, top left, the order in which draw
// lists its vertices. Texture y grows downward, so the picture's bottom has the larger value.
// Without a usable texture all four stay zero and nothing is divided by zero.
void Sprite::getTextureCoordinates(Vec2 texCoords[4]) const
{
    for (int i = 0; i < 4; ++i)
        texCoords[i] = Vec2::zero();
    if (!m_texture || m_texture->getPixelsWide() <= 0 || m_texture->getPixelsHigh() <= 0)
        return;
    const float width = static_cast<float>(m_texture->getPixelsWide());
    const float height = static_cast<float>(m_texture->getPixelsHigh());
    const float left = m_rect.origin.x / width;
    const float top = m_rect.origin.y / height;
    enum { BottomLeft, BottomRight, TopRight, TopLeft };
    // Width and height trade places in the texture: a 30 x 50 picture stored at (10, 20) covers x
    // 10 to 60 and y 20 to 50, with its bottom left corner at (10, 20).
    if (m_rectRotated) {
        // Stored turned clockwise: the picture's left edge runs along the top of its texels.
        const float right = (m_rect.origin.x + m_rect.size.height) / width;
        const float bottom = (m_rect.origin.y + m_rect.size.width) / height;
        texCoords[BottomLeft] = Vec2(left, top);
        texCoords[BottomRight] = Vec2(left, bottom);
        texCoords[TopRight] = Vec2(right, bottom);
        texCoords[TopLeft] = Vec2(right, top);
    } else {
        const float right = (m_rect.origin.x + m_rect.size.width) / width;
        const float bottom = (m_rect.origin.y + m_rect.size.height) / height;
        texCoords[BottomLeft] = Vec2(left, bottom);
        texCoords[BottomRight] = Vec2(right, bottom);
        texCoords[TopRight] = Vec2(right, top);
        texCoords[TopLeft] = Vec2(left, top);
    }
    // Flipping exchanges texture corners only; the vertices keep their order, and updateQuadOrigin
    // has already mirrored the offset.
    if (m_flippedX) {
        std::swap(texCoords[BottomLeft], texCoords[BottomRight]);
        std::swap(texCoords[TopLeft], texCoords[TopRight]);
    }
    if (m_flippedY) {
        std::swap(texCoords[BottomLeft], texCoords[TopLeft]);
        std::swap(texCoords[BottomRight], texCoords[TopRight]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!m_texture || getDisplayedOpacity() == 0 || m_rect.size.isEmpty())
        return;
    const Rect quad = getQuadRect();
    const Vec2 corners[4] = {
        nodeToWorld.apply(Vec2(quad.getMinX(), quad.getMinY())),
        nodeToWorld.apply(Vec2(quad.getMaxX(), quad.getMinY())),
        nodeToWorld.apply(Vec2(quad.getMaxX(), quad.getMaxY())),
        nodeToWorld.apply(Vec2(quad.getMinX(), quad.getMaxY())),
    };
    Vec2 texCoords[4];
    getTextureCoordinates(texCoords);
    renderer.drawTexturedQuad(*m_texture, corners, texCoords, Color4B(getDisplayedColor(), getDisplayedOpacity()), m_blend);
}

} // namespace engine
