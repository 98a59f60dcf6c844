#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

// A node that shows part of a texture: a rectangle of it, or a sprite frame from an atlas.
// Its content size is the rectangle's size (a frame's untrimmed size); the picture is drawn as
// one transformed quad tinted by the displayed colour and faded by the displayed opacity.
// A sprite whose file or frame cannot be found logs one line and stays empty (draws nothing),
// so a missing picture never stops the game. Main thread only.
class Sprite : public Node {
public:
    // An empty sprite (no texture).
    static Sprite* create();
    // The whole image, through the texture cache.
    static Sprite* create(const std::string& filename);
    // rect in texels from the image's top-left corner.
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame from the sprite frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

    // Replaces the texture. When the sprite had no rectangle yet it shows the whole texture.
    void setTexture(Texture2D* texture);
    // The whole image from the texture cache (the rectangle becomes the image's).
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return m_texture.get(); }

    // The part of the texture shown, in texels from its top-left corner; the content size
    // becomes the rectangle's size (a gauge fill shows less of its texture this way).
    void setTextureRect(const Rect& rect);
    // The same for a rotated (stored turned 90° clockwise) and trimmed rectangle: the content
    // size becomes untrimmedSize.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    // Shows the frame (its texture, rectangle, rotation and trim).
    void setSpriteFrame(SpriteFrame* frame);
    // A frame from the sprite frame cache; unchanged (with a log line) when it is not there.
    void setSpriteFrame(const std::string& frameName);
    // The frame last set, or nullptr when the sprite was set up from a texture.
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Mirrors the picture inside the content rectangle (the node's transform is unchanged).
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    void setBlendFunc(BlendMode blend) { m_blend = blend; }
    BlendMode getBlendFunc() const { return m_blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // A size other than the picture's stretches the picture over it (a layout's "size").
    void setContentSize(const Size& size) override;

    // The picture's quad in node space (bottom-left corner and size) and the texture coordinates
    // of its corners (bottom-left, bottom-right, top-right, top-left). For drawing and tests.
    Rect getQuadRect() const;
    void getTextureCoordinates(Vec2 texCoords[4]) const;

private:
    void updateQuadOrigin();

    RefPtr<Texture2D> m_texture;
    RefPtr<SpriteFrame> m_frame;
    Rect m_rect;
    bool m_rectRotated = false;
    // The trim offset of the shown frame (y up, before flipping).
    Vec2 m_unflippedOffset;
    Vec2 m_quadOrigin;
    Size m_quadSize;
    // The box the shown rectangle belongs in (a trimmed frame's original size).
    Size m_untrimmedSize;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendMode m_blend = BlendMode::Alpha;
};

} // namespace engine
