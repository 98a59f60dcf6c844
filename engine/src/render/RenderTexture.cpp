/*
 * Draws nodes into a fixed-size texture and shows that texture through a child sprite. render()
 * opens an offscreen pass on the Director's renderer, visits the nodes, reads the pixels back as
 * an Image and uploads them to m_texture. saveToFile() writes the current image as PNG and reports
 * the outcome both by its return value and by a callback sent through the Director.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height)
{
    // Tested up front because an Image of such a size would come out empty.
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log("RenderTexture: bad size %d x %d", width, height);
        return nullptr;
    }
    return createObject<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height)
{
    if (!Node::init())
        return false;
    m_width = width;
    m_height = height;
    m_texture = Texture2D::createWithImage(Image(width, height));
    if (!m_texture)
        return false;
    m_texture->setSourceName("render texture");
    m_sprite = Sprite::createWithTexture(m_texture.get());
    // With its anchor at the corner, the sprite covers the node's content rectangle from (0, 0).
    m_sprite->setAnchorPoint(Vec2::zero());
    addChild(m_sprite);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

bool RenderTexture::render(Node* node, Color4B clearColor)
{
    return render(std::vector<Node*>{node}, clearColor);
}

bool RenderTexture::render(const std::vector<Node*>& nodes, Color4B clearColor)
{
    Renderer* renderer = Director::getInstance().getRenderer();
    if (!renderer) {
        log("RenderTexture: no renderer attached; nothing drawn");
        return false;
    }
    const Rect area(0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height));
    if (!renderer->beginOffscreen(area, m_width, m_height))
        return false;
    // A clear colour with zero alpha draws no quad.
    if (clearColor.a > 0) {
        const Vec2 corners[4] = {Vec2(0.0f, 0.0f), Vec2(area.getMaxX(), 0.0f), Vec2(area.getMaxX(), area.getMaxY()),
                                 Vec2(0.0f, area.getMaxY())};
        renderer->drawSolidQuad(corners, clearColor);
    }
    for (Node* node : nodes) {
        if (!node)
            continue;
        Node* parent = node->getParent();
        // Nodes are drawn at their place in the world, and the area starts at the world origin: in
        // a 100 x 100 texture, a node at x = 150 with no extent to the left is missed. A node
        // without a parent uses its own transform alone.
        node->visit(*renderer, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
    }
    Image image = renderer->endOffscreen();
    // A failed read-back leaves the texture with its previous picture.
    if (image.isEmpty())
        return false;
    m_texture->updateImage(std::move(image));
    return true;
}

bool RenderTexture::saveToFile(const std::string& filename, std::function<void(RenderTexture*, const std::string&)> callback)
{
    const std::string path = outputPathFor(filename);
    const bool saved = getImage().savePng(path);
    if (callback) {
        // The captured reference keeps this object alive until the callback has run, even if the
        // caller lets go of it first. An empty path tells the callback that saving failed.
        RefPtr<RenderTexture> self = this;
        Director::getInstance().runOnMainThread(
            [self, callback = std::move(callback), path = saved ? path : std::string()] { callback(self.get(), path); });
    }
    return saved;
}

} // namespace engine
