#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

// One picture inside a texture, as an atlas describes it:
// - rect: where it lies in the texture, in texels from the texture's top-left corner; its size
//   is the picture's own (unrotated) size.
// - rotated: stored turned 90° clockwise, so it occupies rect.height × rect.width texels.
// - offset: how far the centre of the trimmed picture lies from the centre of the untrimmed one,
//   in points, y up.
// - originalSize: the untrimmed size in points (a sprite showing the frame has this size).
// Immutable once made. Main thread only.
class SpriteFrame : public Ref {
public:
    // The texture comes from the texture cache; nullptr (with a log line) when it cannot load.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    // nullptr for a null texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    bool init() { return false; }
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace engine
