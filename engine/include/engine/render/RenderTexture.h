#pragma once

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Draws nodes into an image of its own instead of the screen: render() draws the given nodes
// (each with its subtree and its current world transform) over the world rectangle from (0, 0)
// to (width, height) design points, one pixel per point. The result is kept as a texture shown
// by getSprite() (a child of this node) and can be saved as a PNG. Drawing needs the renderer
// attached to the director. Main thread only.
class RenderTexture : public Node {
public:
    // width × height pixels (= points); nullptr with a log line for a bad size.
    static RenderTexture* create(int width, int height);
    bool init() override { return false; }
    bool init(int width, int height);

    // Replaces the image with the nodes drawn over `clearColor` (transparent by default).
    // False with a log line when no renderer is attached or drawing fails.
    bool render(Node* node, Color4B clearColor = Color4B(0, 0, 0, 0));
    bool render(const std::vector<Node*>& nodes, Color4B clearColor = Color4B(0, 0, 0, 0));

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    const Image& getImage() const { return m_texture->getImage(); }
    Texture2D* getTexture() const { return m_texture.get(); }
    Sprite* getSprite() const { return m_sprite.get(); }

    // Saves the image as a PNG with alpha: a relative filename goes into the writable
    // directory, an absolute one is used as it is. The callback (optional) runs on the main
    // thread at the next director step with this render texture and the saved file's full path
    // ("" when saving failed). Returns whether the file was written.
    bool saveToFile(const std::string& filename,
                    std::function<void(RenderTexture*, const std::string& path)> callback = nullptr);

private:
    int m_width = 0;
    int m_height = 0;
    RefPtr<Texture2D> m_texture;
    RefPtr<Sprite> m_sprite;
};

} // namespace engine
