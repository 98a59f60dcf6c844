/*
 * Draws small scenes off screen and compares single pixels of the frame with expected colours to
 * see where a clipping node lets its content through. The tests mostly share one layout: a
 * coloured background and a clipper at (80, 80) whose red content covers the whole screen, so a
 * background pixel means the stencil cut it away. Probe points follow from that position and the
 * stencil's size. One test draws nothing and checks the stencil's running state instead; the last
 * puts a counting renderer between the director and the headless one to tell a reused cut from a
 * new one.
 */
#include "HeadlessRenderFixture.h"

#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"

#include <functional>

using namespace engine;

namespace {

constexpr Color4B kBackground(10, 20, 30, 255);
constexpr Color4B kRed(255, 0, 0, 255);

class ClippingNodeTest : public HeadlessRenderFixture {
protected:
    // A 40 × 40 stencil picture whose left half is transparent and right half opaque.
    static Sprite* halfOpaqueStencil()
    {
        // The loop writes columns 20 to 39 alone; the left half relies on a new Image starting out
        // transparent.
        Image image(40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                image.setPixel(x, y, Color4B(255, 255, 255, 255));
        Sprite* stencil = Sprite::createWithTexture(Texture2D::createWithImage(std::move(image)));
        // Puts the picture's corner on the clipper's origin, so it covers 80 to 120 on both axes,
        // with the opaque half starting at 100. Anchored at its centre it would cover 60 to 100
        // and the probes would miss it.
        stencil->setAnchorPoint(Vec2::zero());
        return stencil;
    }

    // Background, then a clipping node at (80, 80) holding a full-screen red layer.
    Scene* sceneWith(ClippingNode* clipper)
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(kBackground));
        clipper->setPosition(80, 80);
        LayerColor* content = LayerColor::create(kRed, kSide, kSide);
        // Cancels the clipper's own offset, so the red layer starts at the screen's corner again
        // and its edges can't be mistaken for the cut.
        content->setPosition(-80, -80);
        clipper->addChild(content);
        scene->addChild(clipper);
        return scene;
    }
};

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencil)
{
    ClippingNode* clipper = ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), 40, 40));
    Image frame = draw(sceneWith(clipper));
    // The stencil spans 80 to 120 on both axes: 81 and 118 lie just inside, 78 and 122 just
    // outside.
    EXPECT_TRUE(near(pixel(frame, 81, 81), kRed));
    EXPECT_TRUE(near(pixel(frame, 118, 118), kRed));
    EXPECT_TRUE(near(pixel(frame, 78, 100), kBackground));
    EXPECT_TRUE(near(pixel(frame, 100, 122), kBackground));
    EXPECT_TRUE(near(pixel(frame, 10, 10), kBackground));
}

struct ThresholdCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    float threshold;
    bool inverted;
    Color4B leftHalf; // inside the stencil's bounds, where its picture is transparent
    Color4B rightHalf; // where its picture is opaque
    Color4B outside; // beyond the stencil's bounds
};

class ClippingThresholdTest : public ClippingNodeTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ClippingThresholdTest, StencilPixelsCountByTheThreshold)
{
    const ThresholdCase& c = GetParam();
    ClippingNode* clipper = ClippingNode::create(halfOpaqueStencil());
    clipper->setAlphaThreshold(c.threshold);
    clipper->setInverted(c.inverted);
    Image frame = draw(sceneWith(clipper));
    // Relative to the clipper, x = 90 is 10 into the stencil (transparent half) and x = 110 is 30
    // into it (opaque half); 150 is past its end at 120.
    EXPECT_TRUE(near(pixel(frame, 90, 100), c.leftHalf));
    EXPECT_TRUE(near(pixel(frame, 110, 100), c.rightHalf));
    EXPECT_TRUE(near(pixel(frame, 150, 150), c.outside));
}

// At 0.05 the opaque half alone lets content through. At 1.0 alpha no longer matters, so the
// transparent half turns red too, yet the stencil's bounds still cut. Inverting swaps the halves
// and also opens the area beyond the bounds.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClippingThresholdTest,
    ::testing::Values(ThresholdCase{"ShapeByAlpha", 0.05f, false, kBackground, kRed, kBackground},
                      ThresholdCase{"WholeQuadWithoutAlphaTest", 1.0f, false, kRed, kRed, kBackground},
                      ThresholdCase{"InvertedShape", 0.5f, true, kRed, kBackground, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

// The stencil moves and rotates with the clipping node; the cut follows.
TEST_F(ClippingNodeTest, StencilFollowsTheClippingNodesTransform)
{
    LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), 40, 20);
    ClippingNode* clipper = ClippingNode::create(stencil);
    Scene* scene = sceneWith(clipper);
    Image before = draw(scene);
    // Relative to the clipper this is (30, 10), inside the 40 × 20 bar; the next probe, (10, 30),
    // lies above it.
    EXPECT_TRUE(near(pixel(before, 110, 90), kRed));
    EXPECT_TRUE(near(pixel(before, 90, 110), kBackground));

    // A quarter turn clockwise about the node's origin: the 40 × 20 bar now hangs downwards.
    clipper->setRotation(90);
    Image after = draw(scene);
    // The turn takes (x, y) to (y, -x), so the bar now covers x 80 to 100 and y 40 to 80. The
    // point (30, 10) that was probed before has landed here, at (90, 50).
    EXPECT_TRUE(near(pixel(after, 90, 50), kRed));
    EXPECT_TRUE(near(pixel(after, 110, 90), kBackground));
}

TEST_F(ClippingNodeTest, SemiTransparentContentKeepsItsColour)
{
    ClippingNode* clipper = ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), 40, 40));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    clipper->setPosition(80, 80);
    clipper->addChild(LayerColor::create(Color4B(255, 255, 255, 128), 40, 40));
    scene->addChild(clipper);
    Image frame = draw(scene);
    // White at opacity 128 over black gives 255 × 128 / 255 = 128. Were the opacity applied twice
    // on the way through the cut picture, about 64 would show.
    EXPECT_TRUE(near(pixel(frame, 100, 100), Color4B(128, 128, 128, 255)));
}

TEST_F(ClippingNodeTest, WithoutStencilShowsNothingUnlessInverted)
{
    ClippingNode* clipper = ClippingNode::create();
    Scene* scene = sceneWith(clipper);
    EXPECT_TRUE(near(pixel(draw(scene), 100, 100), kBackground));
    clipper->setInverted(true);
    EXPECT_TRUE(near(pixel(draw(scene), 100, 100), kRed));
}

TEST_F(ClippingNodeTest, StencilEntersAndExitsWithTheClippingNode)
{
    Node* stencil = Node::create();
    ClippingNode* clipper = ClippingNode::create(stencil);
    Scene* scene = Scene::create();
    // The scene runs before the clipper is added, so addChild alone has to make the stencil enter;
    // no frame is stepped.
    Director::getInstance().runWithScene(scene);
    scene->addChild(clipper);
    EXPECT_TRUE(stencil->isRunning());
    Node* replacement = Node::create();
    clipper->setStencil(replacement);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(replacement->isRunning());
    clipper->removeFromParent();
    EXPECT_FALSE(replacement->isRunning());
}

} // namespace

namespace {

// Passes everything on to the headless renderer and counts the offscreen images opened.
class CountingRenderer : public Renderer {
public:
    // Keeps a reference without owning it: the target must outlive this renderer.
    explicit CountingRenderer(Renderer& target) : m_target(target) {}
    void beginFrame() override { m_target.beginFrame(); }
    void endFrame() override { m_target.endFrame(); }
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override { m_target.drawSolidQuad(corners, color); }
    void drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                          BlendMode blend) override
    {
        // The caller sets the coverage flag on this object, not on the target, so it is copied
        // over for the quad. Clearing it afterwards keeps it from leaking into the target's later
        // draws.
        m_target.setCoverageOnly(isCoverageOnly());
        m_target.drawTexturedQuad(texture, corners, texCoords, color, blend);
        m_target.setCoverageOnly(false);
    }
    Rect getOutputArea() const override { return m_target.getOutputArea(); }
    Vec2 getPixelScale() const override { return m_target.getPixelScale(); }
    Rect alignToOutputPixels(const Rect& area, int& w, int& h) const override
    {
        return m_target.alignToOutputPixels(area, w, h);
    }
    bool beginOffscreen(const Rect& area, int w, int h) override
    {
        // Counts the request, whether or not the target accepts it.
        ++offscreens;
        return m_target.beginOffscreen(area, w, h);
    }
    Image endOffscreen() override { return m_target.endOffscreen(); }
    void pushClipRect(const Rect& area) override { m_target.pushClipRect(area); }
    void popClipRect() override { m_target.popClipRect(); }

    int offscreens = 0;

private:
    Renderer& m_target;
};

// A frame that draws as the one before reuses the cut picture; any change to the content, the
// stencil (its place or its pixels) or the clipping node itself cuts anew and shows.
TEST_F(ClippingNodeTest, CutsAgainOnlyWhenSomethingChanged)
{
    CountingRenderer counting(*m_renderer);
    Director::getInstance().setRenderer(&counting);
    Texture2D* stencilTexture = solidTexture(40, 40, Color4B(255, 255, 255, 255));
    Sprite* stencil = Sprite::createWithTexture(stencilTexture);
    stencil->setAnchorPoint(Vec2::zero());
    ClippingNode* clipper = ClippingNode::create(stencil);
    clipper->setAlphaThreshold(0.5f); // the stencil's pixels count, not only its box
    Scene* scene = sceneWith(clipper);
    // Relies on sceneWith having added the red layer as the clipper's first child.
    auto* content = static_cast<LayerColor*>(clipper->getChildren()[0].get());
    // This first frame makes the cut picture that the "nothing" step below expects to be reused.
    Image frame = draw(scene);
    ASSERT_TRUE(near(pixel(frame, 100, 100), kRed));

    struct Change {
        const char* name;
        std::function<void()> apply;
        // Whether at least one offscreen image is opened in the frame; how many doesn't matter.
        bool cutsAgain;
        Vec2 probe; // design point checked after the change
        Color4B expected;
    };
    // The steps build on each other, so their order matters. Moving the stencil by -40 makes it
    // span x 40 to 80, hence the probe at 50; moving the clipper to 120 brings it back to 80 to
    // 120, hence 90. Inverting then hides that same point.
    const Change changes[] = {
        {"nothing", [] {}, false, {100, 100}, kRed},
        {"content colour", [&] { content->setColor(Color3B(0, 0, 255)); }, true, {100, 100}, Color4B(0, 0, 255, 255)},
        {"nothing again", [] {}, false, {100, 100}, Color4B(0, 0, 255, 255)},
        {"stencil moved", [&] { stencil->setPosition(-40, 0); }, true, {50, 100}, Color4B(0, 0, 255, 255)},
        {"stencil pixels", [&] { stencilTexture->updateImage(Image(40, 40)); }, true, {50, 100}, kBackground},
        {"stencil pixels back", [&] { stencilTexture->updateImage(solidTexture(40, 40, Color4B(255, 255, 255, 255))->getImage()); },
         true, {50, 100}, Color4B(0, 0, 255, 255)},
        {"clipping node moved", [&] { clipper->setPosition(120, 80); }, true, {90, 100}, Color4B(0, 0, 255, 255)},
        {"inverted", [&] { clipper->setInverted(true); }, true, {90, 100}, kBackground},
    };
    for (const Change& change : changes) {
        change.apply();
        // Reset before the step, so that the count covers this one frame.
        counting.offscreens = 0;
        Director::getInstance().step(0.0f);
        // The counting renderer keeps no pixels; they end up in the headless one behind it.
        frame = m_renderer->readOutput();
        EXPECT_EQ(counting.offscreens > 0, change.cutsAgain) << change.name;
        EXPECT_TRUE(near(pixel(frame, change.probe.x, change.probe.y), change.expected)) << change.name;
    }
    // The counting renderer is a local of this test, so the director must not go on pointing to
    // it.
    Director::getInstance().setRenderer(m_renderer.get());
}

} // namespace
