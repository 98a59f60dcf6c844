/*
 * Draws a node's content only where a stencil node covers it, or only where it does not when
 * inverted. visit() renders content and stencil into two offscreen images of equal size, clears
 * the content pixels the stencil rules out and draws the result as one textured quad. Before that,
 * a DrawingRecorder replays both subtrees into a list of numbers; if the list equals the last one,
 * the picture kept in m_result is drawn again. The stencil is not a child, so its enter, exit and
 * cleanup calls are passed on by hand.
 */
#include "engine/render/ClippingNode.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// The world bounds of everything visible in the subtree that has a size.
void accumulateBounds(const Node& node, const AffineTransform& parentToWorld, Rect& bounds, bool& hasBounds)
{
    // A hidden node hides its whole subtree, so its children add nothing either.
    if (!node.isVisible())
        return;
    AffineTransform world = parentToWorld.concat(node.getNodeToParentTransform());
    const Size& size = node.getContentSize();
    if (!size.isEmpty()) {
        Rect box = world.apply(Rect(0.0f, 0.0f, size.width, size.height));
        // The first box replaces the empty start value; uniting with that could stretch the bounds
        // to the origin.
        bounds = hasBounds ? bounds.unionWithRect(box) : box;
        hasBounds = true;
    }
    for (const auto& child : node.getChildren())
        accumulateBounds(*child, world, bounds, hasBounds);
}

// Draws nothing: writes down every call a subtree makes, as numbers, so that two frames of a
// clipping node can be told apart. Anything it cannot stand in for (an offscreen image of its own,
// a nested clipping node) makes the drawing unrepeatable.
class DrawingRecorder : public Renderer {
public:
    DrawingRecorder(const Rect& area, int width, int height) : m_area(area), m_width(width), m_height(height) {}

    void beginFrame() override {}
    void endFrame() override {}
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override
    {
        // A tag opens each recorded call: 1 solid quad, 2 textured quad, 3 textured quad for
        // coverage only, 4 and 5 clip push and pop. visit() adds a 6 between content and stencil.
        m_calls.push_back(1.0f);
        addCorners(corners);
        addColor(color);
    }
    void drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                          BlendMode blend) override
    {
        m_calls.push_back(isCoverageOnly() ? 3.0f : 2.0f);
        addWhole(texture.getId());
        // The version is kept beside the id, so a texture that changes its version under the same
        // id counts as a different drawing.
        addWhole(texture.getVersion());
        addCorners(corners);
        addCorners(texCoords);
        addColor(color);
        m_calls.push_back(static_cast<float>(blend));
    }
    Rect getOutputArea() const override { return m_area; }
    Vec2 getPixelScale() const override
    {
        // Pixels per world unit: 200 pixels across an area 100 units wide give 2.
        return Vec2(static_cast<float>(m_width) / m_area.size.width, static_cast<float>(m_height) / m_area.size.height);
    }
    Rect alignToOutputPixels(const Rect& area, int& pixelWidth, int& pixelHeight) const override
    {
        // The zero size makes a nested ClippingNode return from visit() early, before it touches
        // its own stored picture.
        m_repeatable = false;
        pixelWidth = pixelHeight = 0;
        return area;
    }
    bool beginOffscreen(const Rect&, int, int) override
    {
        m_repeatable = false;
        return false;
    }
    void pushClipRect(const Rect& area) override
    {
        m_calls.insert(m_calls.end(), {4.0f, area.origin.x, area.origin.y, area.size.width, area.size.height});
    }
    void popClipRect() override { m_calls.push_back(5.0f); }

    void add(float value) { m_calls.push_back(value); }
    bool isRepeatable() const { return m_repeatable; }
    std::vector<float>& calls() { return m_calls; }

private:
    void addCorners(const Vec2 points[4])
    {
        for (int i = 0; i < 4; ++i)
            m_calls.insert(m_calls.end(), {points[i].x, points[i].y});
    }
    void addColor(Color4B c)
    {
        m_calls.insert(m_calls.end(), {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                                       static_cast<float>(c.a)});
    }
    // A 64-bit number kept exactly, in 16-bit pieces.
    void addWhole(std::uint64_t value)
    {
        // A float holds whole numbers exactly only up to 2^24, so each piece stays below 65536.
        // 70000 becomes 4464, 1, 0, 0.
        for (int shift = 0; shift < 64; shift += 16)
            m_calls.push_back(static_cast<float>((value >> shift) & 0xffffu));
    }

    Rect m_area;
    int m_width;
    int m_height;
    // Mutable because alignToOutputPixels() is const and still has to clear it.
    mutable bool m_repeatable = true;
    std::vector<float> m_calls;
};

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
    // Gives a stencil that is still running its exit calls before this node lets go of it.
    if (m_stencil && m_stencil->isRunning()) {
        m_stencil->dispatchExitTransitionDidStart();
        m_stencil->dispatchExit();
    }
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == m_stencil.get())
        return;
    // Holds a reference, so the old stencil outlives its exit calls and the assignment below.
    RefPtr<Node> old = m_stencil;
    if (old && old->isRunning()) {
        old->dispatchExitTransitionDidStart();
        old->dispatchExit();
    }
    m_stencil = stencil;
    // A stencil set on a running node missed onEnter(), so it gets both enter calls now; otherwise
    // they come with the node's own.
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
    // 1.5 becomes 1, the value at which visit() switches from the stencil's alpha to its bare
    // coverage.
    m_alphaThreshold = std::fmin(1.0f, std::fmax(0.0f, threshold));
}

void ClippingNode::onEnter()
{
    // The node enters before its stencil and, in the exit methods below, leaves after it.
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
    // The stencil lives in this node's own space, so it is visited with this transform.
    // Node::visit() applies the node's transform itself and gets parentToWorld.
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());

    // Inverted content shows everywhere outside the stencil, so the picture must span the whole
    // output. Otherwise the stencil's bounds are enough, since nothing shows beyond them.
    Rect area = renderer.getOutputArea();
    if (!m_inverted) {
        Rect stencilBounds;
        bool hasBounds = false;
        accumulateBounds(*m_stencil, world, stencilBounds, hasBounds);
        if (!hasBounds)
            return;
        area = stencilBounds;
    }
    int width = 0;
    int height = 0;
    area = renderer.alignToOutputPixels(area, width, height);
    if (width == 0 || height == 0)
        return;

    const Vec2 corners[4] = {
        Vec2(area.getMinX(), area.getMinY()),
        Vec2(area.getMaxX(), area.getMinY()),
        Vec2(area.getMaxX(), area.getMaxY()),
        Vec2(area.getMinX(), area.getMaxY()),
    };
    // The image's first row is the top of the area, so the corners at the lowest y take v = 1.
    const Vec2 texCoords[4] = {Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 0.0f)};

    // Cutting reads pixels back, which is slow: when the content and the stencil draw exactly as
    // last time, the last cut picture is still right.
    DrawingRecorder recorder(area, width, height);
    recorder.setCoverageOnly(renderer.isCoverageOnly());
    Node::visit(recorder, parentToWorld);
    recorder.add(6.0f);
    recorder.setCoverageOnly(m_alphaThreshold >= 1.0f);
    m_stencil->visit(recorder, world);
    recorder.setCoverageOnly(false);
    // The settings that shape the cut join the list, so a change of area, pixel size, threshold or
    // inversion also forces a new picture.
    for (float value : {area.origin.x, area.origin.y, area.size.width, area.size.height, static_cast<float>(width),
                        static_cast<float>(height), m_alphaThreshold, m_inverted ? 1.0f : 0.0f,
                        renderer.isCoverageOnly() ? 1.0f : 0.0f})
        recorder.add(value);
    const bool repeatable = recorder.isRepeatable();
    if (repeatable && m_result && recorder.calls() == m_lastDrawing) {
        renderer.drawTexturedQuad(*m_result, corners, texCoords, Color4B(255, 255, 255, 255), BlendMode::Alpha);
        return;
    }
    // Emptied before the work starts, so every early return below leads to a fresh cut next time.
    // A recorded list is never empty and cannot match this.
    m_lastDrawing.clear();

    if (!renderer.beginOffscreen(area, width, height))
        return;
    Node::visit(renderer, parentToWorld);
    Image content = renderer.endOffscreen();

    if (!renderer.beginOffscreen(area, width, height))
        return;
    const bool wasCoverageOnly = renderer.isCoverageOnly();
    // Set only around the stencil and then restored, so later drawing keeps the renderer's own
    // mode.
    renderer.setCoverageOnly(m_alphaThreshold >= 1.0f);
    m_stencil->visit(renderer, world);
    renderer.setCoverageOnly(wasCoverageOnly);
    Image mask = renderer.endOffscreen();
    // The loop below uses one index for both images, so their sizes must agree.
    if (content.isEmpty() || mask.isEmpty() || content.getWidth() != mask.getWidth() ||
        content.getHeight() != mask.getHeight())
        return;

    // At 0.5 this gives 127, so alpha 128 and up is inside. At 1 the mask holds coverage, and any
    // value above 0 is inside.
    const unsigned threshold =
        m_alphaThreshold >= 1.0f ? 0u : static_cast<unsigned>(std::floor(m_alphaThreshold * 255.0f));
    std::vector<std::uint8_t>& pixels = content.getData();
    const std::vector<std::uint8_t>& maskPixels = mask.getData();
    // Starts at the first alpha byte and moves four bytes, one pixel, at a time.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        bool inside = maskPixels[i] > threshold;
        // Clears pixels outside the stencil normally, and those inside it when inverted.
        if (inside == m_inverted)
            pixels[i - 3] = pixels[i - 2] = pixels[i - 1] = pixels[i] = 0;
    }

    if (!m_result) {
        m_result = Texture2D::createWithImage(std::move(content));
        if (m_result)
            m_result->setSourceName("clipping node " + getName());
    } else {
        m_result->updateImage(std::move(content));
    }
    if (!m_result)
        return;
    // Stored only once m_result holds the matching picture. An unrepeatable drawing leaves the
    // list empty and is cut again on each visit.
    if (repeatable)
        m_lastDrawing = std::move(recorder.calls());
    renderer.drawTexturedQuad(*m_result, corners, texCoords, Color4B(255, 255, 255, 255), BlendMode::Alpha);
}

} // namespace engine
