/*
 * Draws its subtree cut to the shape of a stencil node. visit() renders the content and then the
 * stencil into two offscreen images of the same area and size, clears the content pixels that the
 * stencil's alpha rules out, and draws the result as one textured quad. The stencil is held
 * outside the child list, so the enter, exit and cleanup calls are passed on to it by hand, and
 * setStencil() replays them when the stencil changes while the node is running.
 */
#include "engine/render/ClippingNode.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

namespace {

// The world bounds of everything visible in the subtree that has a size.
void accumulateBounds(const Node& node, const AffineTransform& parentToWorld, Rect& bounds, bool& hasBounds)
{
    // A hidden node hides its whole subtree, so visible children below it add nothing either.
    if (!node.isVisible())
        return;
    AffineTransform world = parentToWorld.concat(node.getNodeToParentTransform());
    const Size& size = node.getContentSize();
    if (!size.isEmpty()) {
        Rect box = world.apply(Rect(0.0f, 0.0f, size.width, size.height));
        // The first box replaces the default rectangle instead of joining it, which would stretch
        // the bounds to take in an empty rectangle.
        bounds = hasBounds ? bounds.unionWithRect(box) : box;
        hasBounds = true;
    }
    for (const auto& child : node.getChildren())
        accumulateBounds(*child, world, bounds, hasBounds);
}

} // namespace

ClippingNode* ClippingNode::create()
{
    return createObject<ClippingNode>();
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    return createObject<ClippingNode>(stencil);
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init())
        return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode()
{
    if (m_stencil && m_stencil->isRunning()) {
        m_stencil->dispatchExitTransitionDidStart();
        m_stencil->dispatchExit();
    }
}

void ClippingNode::setStencil(Node* stencil)
{
    // Setting the same stencil again must not send it a second round of exit and enter calls.
    if (stencil == m_stencil.get())
        return;
    // This reference keeps the old stencil alive through its exit calls and the assignment below.
    RefPtr<Node> old = m_stencil;
    if (old && old->isRunning()) {
        old->dispatchExitTransitionDidStart();
        old->dispatchExit();
    }
    m_stencil = stencil;
    // A stencil set on a running node has missed both enter calls, so it gets them here; otherwise
    // onEnter() delivers them later.
    if (m_stencil && isRunning()) {
        m_stencil->dispatchEnter();
        m_stencil->dispatchEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold)
{
    if (!std::isfinite(threshold)) {
        log("ClippingNode: bad alpha threshold; unchanged");
        return;
    }
    m_alphaThreshold = std::fmin(1.0f, std::fmax(0.0f, threshold));
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (m_stencil)
        m_stencil->dispatchEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (m_stencil)
        m_stencil->dispatchEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    // On the way out the stencil is told before the node itself, the reverse of the order on
    // entering.
    if (m_stencil)
        m_stencil->dispatchExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (m_stencil)
        m_stencil->dispatchExit();
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (m_stencil)
        m_stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible())
        return;
    const bool hasStencil = m_stencil && m_stencil->isVisible();
    if (!hasStencil) {
        // Nothing to cut by: nothing shows, or everything when inverted.
        if (m_inverted)
            Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil is placed like a child of this node, so its parent transform includes this
    // node's own. Node::visit() below is given parentToWorld instead, as visit() expects the
    // parent's transform.
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());

    // When inverted, content far from the stencil shows too, so the whole output area is needed;
    // otherwise the stencil's bounds are enough and keep the images small.
    Rect area = renderer.getOutputArea();
    if (!m_inverted) {
        Rect stencilBounds;
        bool hasBounds = false;
        accumulateBounds(*m_stencil, world, stencilBounds, hasBounds);
        // No visible stencil node has a size, so there is nothing to show through.
        if (!hasBounds)
            return;
        area = stencilBounds;
    }
    int width = 0;
    int height = 0;
    area = renderer.alignToOutputPixels(area, width, height);
    if (width == 0 || height == 0)
        return;

    if (!renderer.beginOffscreen(area, width, height))
        return;
    Node::visit(renderer, parentToWorld);
    Image content = renderer.endOffscreen();

    // The second pass must use the same area and size as the first, because the loop below pairs
    // the two images byte by byte.
    if (!renderer.beginOffscreen(area, width, height))
        return;
    // The earlier mode is put back after the stencil is drawn, so an enclosing pass that set it is
    // not disturbed.
    const bool wasCoverageOnly = renderer.isCoverageOnly();
    renderer.setCoverageOnly(m_alphaThreshold >= 1.0f);
    m_stencil->visit(renderer, world);
    renderer.setCoverageOnly(wasCoverageOnly);
    Image mask = renderer.endOffscreen();
    if (content.isEmpty() || mask.isEmpty() || content.getWidth() != mask.getWidth() ||
        content.getHeight() != mask.getHeight())
        return;

    // The cut is a strict comparison: a threshold of 0.5 gives floor(127.5) = 127, so mask alpha
    // 128 and above is inside. At 1 the limit is 0 and any nonzero alpha counts.
    const unsigned threshold =
        m_alphaThreshold >= 1.0f ? 0u : static_cast<unsigned>(std::floor(m_alphaThreshold * 255.0f));
    std::vector<std::uint8_t>& pixels = content.getData();
    const std::vector<std::uint8_t>& maskPixels = mask.getData();
    // Starts at 3, the alpha byte of the first RGBA pixel, and steps one pixel at a time.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        bool inside = maskPixels[i] > threshold;
        // Clears pixels outside the stencil normally, and those inside it when inverted.
        if (inside == m_inverted)
            pixels[i - 3] = pixels[i - 2] = pixels[i - 1] = pixels[i] = 0;
    }

    // The texture is created on the first draw and then updated in place on later ones.
    if (!m_result) {
        m_result = Texture2D::createWithImage(std::move(content));
        if (m_result)
            m_result->setSourceName("clipping node " + getName());
    } else {
        m_result->updateImage(std::move(content));
    }
    if (!m_result)
        return;
    const Vec2 corners[4] = {
        Vec2(area.getMinX(), area.getMinY()),
        Vec2(area.getMaxX(), area.getMinY()),
        Vec2(area.getMaxX(), area.getMaxY()),
        Vec2(area.getMinX(), area.getMaxY()),
    };
    // The lowest y takes v = 1 and the highest v = 0, because image rows run downwards while y
    // runs upwards.
    const Vec2 texCoords[4] = {Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 0.0f)};
    renderer.drawTexturedQuad(*m_result, corners, texCoords, Color4B(255, 255, 255, 255), BlendMode::Alpha);
}

} // namespace engine
