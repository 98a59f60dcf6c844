/*
 * Checks which pixels a ClippingNode lets through, by drawing a red layer through different
 * stencils and sampling points inside and outside them. sceneWith builds the common scene, so any
 * sample that shows the background has been cut by the clipping node. The parameterised cases vary
 * the alpha threshold and the inverted flag on one half-transparent stencil. The last case draws
 * nothing and checks that the stencil, which is not an ordinary child, starts and stops running
 * together with its node.
 */
#include "HeadlessRenderFixture.h"

#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"

using namespace engine;

namespace {

constexpr Color4B kBackground(10, 20, 30, 255);
constexpr Color4B kRed(255, 0, 0, 255);

class ClippingNodeTest : public HeadlessRenderFixture {
protected:
    // A 40 × 40 stencil picture whose left half is transparent and right half opaque.
    static Sprite* halfOpaqueStencil()
    {
        // Only the right half is written; the left half relies on a new Image being transparent.
        Image image(40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                image.setPixel(x, y, Color4B(255, 255, 255, 255));
        // The image is moved into the texture and must not be used afterwards.
        Sprite* stencil = Sprite::createWithTexture(Texture2D::createWithImage(std::move(image)));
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
        // Cancels the node's own position, so the red layer covers the whole screen and only the
        // stencil limits it.
        content->setPosition(-80, -80);
        clipper->addChild(content);
        scene->addChild(clipper);
        return scene;
    }
};

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencil)
{
    // Placed at (80, 80), the stencil covers 80 to 120 both ways. The samples sit within two
    // points of its edges, on either side.
    ClippingNode* clipper = ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), 40, 40));
    Image frame = draw(sceneWith(clipper));
    EXPECT_TRUE(near(pixel(frame, 81, 81), kRed));
    EXPECT_TRUE(near(pixel(frame, 118, 118), kRed));
    EXPECT_TRUE(near(pixel(frame, 78, 100), kBackground));
    EXPECT_TRUE(near(pixel(frame, 100, 122), kBackground));
    EXPECT_TRUE(near(pixel(frame, 10, 10), kBackground));
}

struct ThresholdCase {
    const char* name;
    float threshold;
    bool inverted;
    Color4B leftHalf; // inside the stencil's bounds, where its picture is transparent
    Color4B rightHalf; // where its picture is opaque
    Color4B outside; // beyond the stencil's bounds
};

// Reuses the stencil and scene helpers of the plain fixture and adds only the parameter.
class ClippingThresholdTest : public ClippingNodeTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ClippingThresholdTest, StencilPixelsCountByTheThreshold)
{
    const ThresholdCase& c = GetParam();
    ClippingNode* clipper = ClippingNode::create(halfOpaqueStencil());
    clipper->setAlphaThreshold(c.threshold);
    clipper->setInverted(c.inverted);
    Image frame = draw(sceneWith(clipper));
    // The stencil spans x 80 to 120 and its picture changes at 100, so 90 falls in the transparent
    // half, 110 in the opaque half and 150 outside.
    EXPECT_TRUE(near(pixel(frame, 90, 100), c.leftHalf));
    EXPECT_TRUE(near(pixel(frame, 110, 100), c.rightHalf));
    EXPECT_TRUE(near(pixel(frame, 150, 150), c.outside));
}

// At threshold 0.05 the transparent half is cut. At 1 alpha is not tested, so the whole quad
// counts, its transparent half too. Inverting at 0.5 swaps the first result, which also opens
// everything outside the quad. The names become part of the test names, so they must be unique and
// free of spaces.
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
    // Before the turn the bar covers x 80 to 120 and y 80 to 100.
    EXPECT_TRUE(near(pixel(before, 110, 90), kRed));
    EXPECT_TRUE(near(pixel(before, 90, 110), kBackground));

    // A quarter turn clockwise about the node's origin: the 40 × 20 bar now hangs downwards.
    clipper->setRotation(90);
    Image after = draw(scene);
    // After it the bar covers x 80 to 100 and y 40 to 80. The red layer turns too but still lies
    // under both samples, so the background at (110, 90) comes from the cut.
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
    // White at alpha 128 over black gives 128. If the content were blended twice on its way
    // through the clipping, it would come out near 64.
    EXPECT_TRUE(near(pixel(frame, 100, 100), Color4B(128, 128, 128, 255)));
}

TEST_F(ClippingNodeTest, WithoutStencilShowsNothingUnlessInverted)
{
    ClippingNode* clipper = ClippingNode::create();
    Scene* scene = sceneWith(clipper);
    EXPECT_TRUE(near(pixel(draw(scene), 100, 100), kBackground));
    // The same scene is drawn again, so the changed flag must take effect on the next draw without
    // rebuilding anything.
    clipper->setInverted(true);
    EXPECT_TRUE(near(pixel(draw(scene), 100, 100), kRed));
}

TEST_F(ClippingNodeTest, StencilEntersAndExitsWithTheClippingNode)
{
    Node* stencil = Node::create();
    ClippingNode* clipper = ClippingNode::create(stencil);
    Scene* scene = Scene::create();
    // The scene runs before the clipping node is added, so addChild itself has to start the
    // stencil.
    Director::getInstance().runWithScene(scene);
    scene->addChild(clipper);
    EXPECT_TRUE(stencil->isRunning());
    Node* replacement = Node::create();
    // Swapping stencils on a running node must stop the old one and start the new one at once,
    // without a step in between.
    clipper->setStencil(replacement);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(replacement->isRunning());
    clipper->removeFromParent();
    EXPECT_FALSE(replacement->isRunning());
}

} // namespace
