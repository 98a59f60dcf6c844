#include "HeadlessRenderFixture.h"

#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"

using namespace engine;

namespace {

// Any two of these colours differ by far more than the tolerance of near() in some channel. The
// background is not black either, so it can be told from output that nothing was drawn on.
constexpr Color4B kBackground(10, 20, 30, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kWhite(255, 255, 255, 255);

// 40 × 20 texels: top-left red, top-right green, bottom-left blue, bottom-right white.
Texture2D* quadrantTexture()
{
    // Image row 0 is the top of the picture while node coordinates grow upwards, so in the
    // sprite's own space blue sits at (0, 0) and red at (0, 20).
    Image image(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, y < 10 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kWhite));
    return Texture2D::createWithImage(std::move(image));
}

Scene* sceneWithBackground()
{
    Scene* scene = Scene::create();
    // The layer is added first, so sprites added later with the same z-order are drawn over it.
    scene->addChild(LayerColor::create(kBackground));
    return scene;
}

class SpriteTest : public HeadlessRenderFixture {};

// One transform to try. The name becomes the suffix of the test's name, so it must be unique and
// made of characters gtest accepts there; rotation is in degrees.
struct TransformCase {
    const char* name;
    float rotation;
    float scaleX;
    float scaleY;
    Vec2 anchor;
    bool flippedX;
};

class SpriteTransformTest : public SpriteTest, public ::testing::WithParamInterface<TransformCase> {};

// Each corner of the content lands where the node's transform puts it: a point just inside a
// corner shows that corner's colour, a point just outside shows the background.
TEST_P(SpriteTransformTest, CornersLandWhereTheTransformSays)
{
    const TransformCase& c = GetParam();
    Scene* scene = sceneWithBackground();
    Node* parent = Node::create();
    // The parent's offset and scale make the test cover nested transforms: the sprite's anchor
    // lands at (20 + 60 × 1.25, 10 + 70 × 1.25) = (95, 97.5).
    parent->setPosition(20.0f, 10.0f);
    parent->setScale(1.25f);
    scene->addChild(parent);
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setPosition(60.0f, 70.0f);
    sprite->setAnchorPoint(c.anchor);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setFlippedX(c.flippedX);
    parent->addChild(sprite);

    Image frame = draw(scene);
    // The expected places come from the node's own matrix, so the test checks that the renderer
    // agrees with the node.
    const AffineTransform toWorld = sprite->getNodeToWorldTransform();
    // (20, 10) is the middle of the 40 × 20 content whatever the anchor, because local coordinates
    // start at the bottom-left corner.
    const Vec2 centre = toWorld.apply(Vec2(20.0f, 10.0f));
    struct Corner {
        Vec2 local;
        Color4B color;
    };
    // Flipping mirrors the picture inside the content box and leaves the box where it is, so the
    // local corners stay and only the expected colours swap left for right.
    const Corner corners[] = {
        {{0, 0}, c.flippedX ? kWhite : kBlue},
        {{40, 0}, c.flippedX ? kBlue : kWhite},
        {{40, 20}, c.flippedX ? kRed : kGreen},
        {{0, 20}, c.flippedX ? kGreen : kRed},
    };
    for (const Corner& corner : corners) {
        Vec2 world = toWorld.apply(corner.local);
        // Stepping along the line to the centre works for any rotation. In the Plain case corner
        // (0, 0) lands at (70, 85) and the centre at (95, 97.5), so the probes fall near (73.6,
        // 86.8) and (66.4, 83.2).
        Vec2 towardCentre = (centre - world).normalized();
        Vec2 inside = world + towardCentre * 4.0f;
        Vec2 outside = world - towardCentre * 4.0f;
        EXPECT_TRUE(near(pixel(frame, inside.x, inside.y), corner.color))
            << "inside corner (" << corner.local.x << ", " << corner.local.y << ") at " << inside.x << ", " << inside.y;
        EXPECT_TRUE(near(pixel(frame, outside.x, outside.y), kBackground))
            << "outside corner (" << corner.local.x << ", " << corner.local.y << ") at " << outside.x << ", "
            << outside.y;
    }
}

// The off-centre anchors show whether rotation and scale turn about the anchor. A half turn
// together with a horizontal flip equals a vertical mirror, so applying just one of the two shows
// wrong colours.
INSTANTIATE_TEST_SUITE_P(Transforms, SpriteTransformTest,
                         ::testing::Values(TransformCase{"Plain", 0, 1, 1, {0.5f, 0.5f}, false},
                                           TransformCase{"RotatedAndScaled", 30, 1.5f, 2.0f, {0.5f, 0.5f}, false},
                                           TransformCase{"QuarterTurnFromCorner", 90, 1, 1, {0, 0}, false},
                                           TransformCase{"FlippedUnrotated", 0, 2, 1, {0.5f, 0.5f}, true},
                                           TransformCase{"HalfTurnFlipped", 180, 1, 1, {0.5f, 0.5f}, true},
                                           TransformCase{"NegativeRotationFlipped", -45, 1.2f, 1.2f, {0.25f, 0.75f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TexelCase {
    const char* name;
    float rotation;
    bool flippedX;
    bool flippedY;
    Vec2 position;
};

class SpriteTexelTest : public SpriteTest, public ::testing::WithParamInterface<TexelCase> {};

// At one pixel per point every texel of a picture turned by quarter turns or mirrored shows on
// exactly one pixel, the one the transform puts it on: none lost at the edges, none doubled,
// also from a position between pixels. The edge texels are the ones a rounding slip loses.
TEST_P(SpriteTexelTest, EveryTexelLandsOnItsOwnPixel)
{
    const TexelCase& c = GetParam();
    constexpr int kW = 7, kH = 5;
    Image image(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, Color4B(static_cast<std::uint8_t>(20 + x * 30), static_cast<std::uint8_t>(20 + y * 40), 200, 255));
    Scene* scene = sceneWithBackground();
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(std::move(image)));
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(c.position);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flippedX);
    sprite->setFlippedY(c.flippedY);
    scene->addChild(sprite);

    Image frame = draw(scene);
    // The pixel holding screen point (column, row), rows from the top.
    auto shownAt = [&frame](float column, float row) {
        return frame.getPixel(static_cast<int>(std::floor(column + 1e-3f)), static_cast<int>(std::floor(row + 1e-3f)));
    };
    const AffineTransform toWorld = sprite->getNodeToWorldTransform();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int shownX = c.flippedX ? kW - 1 - x : x;
            const int shownY = c.flippedY ? kH - 1 - y : y;
            const Vec2 world = toWorld.apply(Vec2(static_cast<float>(shownX) + 0.5f, static_cast<float>(kH - 1 - shownY) + 0.5f));
            const Color4B expected(static_cast<std::uint8_t>(20 + x * 30), static_cast<std::uint8_t>(20 + y * 40), 200, 255);
            // Each texel shows on the pixel its top-left corner falls in (screen rows counted
            // from the top), the way SDL's software renderer places pictures.
            EXPECT_TRUE(near(shownAt(world.x - 0.5f, kSide - world.y - 0.5f), expected, 0))
                << "texel " << x << ", " << y << " at " << world.x << ", " << world.y;
        }
    }
    // Nothing beyond the picture: the pixels just outside its box keep the background.
    const Rect box = toWorld.apply(Rect(0, 0, kW, kH));
    const float midRow = kSide - box.getMidY();
    EXPECT_TRUE(near(shownAt(box.getMinX() - 1.0f, midRow), kBackground, 0));
    EXPECT_TRUE(near(shownAt(box.getMaxX(), midRow), kBackground, 0));
    EXPECT_TRUE(near(shownAt(box.getMidX(), kSide - box.getMaxY() - 1.0f), kBackground, 0));
    EXPECT_TRUE(near(shownAt(box.getMidX(), kSide - box.getMinY()), kBackground, 0));
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, SpriteTexelTest,
                         ::testing::Values(TexelCase{"Upright", 0, false, false, {60.5f, 70.5f}},
                                           TexelCase{"UprightBetweenPixels", 0, false, false, {60.25f, 70.75f}},
                                           TexelCase{"QuarterTurn", 90, false, false, {60.5f, 70.5f}},
                                           TexelCase{"HalfTurn", 180, false, false, {60.5f, 70.5f}},
                                           TexelCase{"ThreeQuarterTurn", 270, false, false, {60.5f, 70.5f}},
                                           TexelCase{"MirroredX", 0, true, false, {60.5f, 70.5f}},
                                           TexelCase{"MirroredY", 0, false, true, {60.5f, 70.5f}},
                                           TexelCase{"MirroredAndTurned", 90, true, false, {60.5f, 70.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StillCase {
    const char* name;
    float rotation;
    float scaleX;
    float scaleY;
    Vec2 position;
    Color3B tint;
    std::uint8_t opacity;
    BlendMode blend;
    // SDL blends a copy with a rounding of its own, a level or two apart from its triangles'.
    int tolerance;
};

class StillPictureTest : public SpriteTest, public ::testing::WithParamInterface<StillCase> {};

// Both frames alike within `tolerance` per channel; otherwise how many pixels differ by more, by
// how much at most, and the first.
::testing::AssertionResult samePixels(const Image& a, const Image& b, int tolerance)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0, largest = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            const Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            if (d <= tolerance)
                continue;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
            largest = std::max(largest, d);
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, by up to " << largest << ", the first at column "
                                         << firstX << ", row " << firstY;
}

// A picture the software renderer draws as triangles (turned, scaled too) looks the same in every
// frame while it holds still, whether drawn as triangles (the first frame) or copied from the
// picture kept of them (the frames after): every pixel of the frame, over a background with
// something drawn under the picture, and with texels of every opacity.
TEST_P(StillPictureTest, FramesAfterTheFirstShowTheSamePixels)
{
    const StillCase& c = GetParam();
    constexpr int kW = 23, kH = 17;
    Image image(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, Color4B(static_cast<std::uint8_t>(10 + x * 11), static_cast<std::uint8_t>(250 - y * 14),
                                         static_cast<std::uint8_t>((x * y * 7) % 256), static_cast<std::uint8_t>((x * 37 + y * 53) % 256)));
    Scene* scene = sceneWithBackground();
    Sprite* under = Sprite::createWithTexture(quadrantTexture());
    under->setPosition(c.position);
    scene->addChild(under);
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(std::move(image)));
    sprite->setPosition(c.position);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    sprite->setBlendFunc(c.blend);
    scene->addChild(sprite);

    const Image first = draw(scene);
    Director::getInstance().step(0.0f);
    const Image second = m_renderer->readOutput();
    Director::getInstance().step(0.0f);
    const Image third = m_renderer->readOutput();
    EXPECT_TRUE(samePixels(first, second, c.tolerance));
    EXPECT_TRUE(samePixels(first, third, c.tolerance));
    // The picture is there at all (a frame of background only would agree with itself too).
    EXPECT_FALSE(near(pixel(first, c.position.x, c.position.y), kBackground, 0));

    // Moved by a fraction of a pixel, it lands where the triangles put it: as a renderer of its
    // own draws it in its first frame.
    sprite->setPosition(c.position + Vec2(0.37f, -0.61f));
    Director::getInstance().step(0.0f);
    const Image moved = m_renderer->readOutput();
    std::unique_ptr<SdlRenderer> fresh = SdlRenderer::createHeadless(kSide, kSide);
    Director::getInstance().setRenderer(fresh.get());
    Director::getInstance().step(0.0f);
    const Image triangles = fresh->readOutput();
    Director::getInstance().setRenderer(m_renderer.get());
    EXPECT_TRUE(samePixels(moved, triangles, c.tolerance));
    EXPECT_FALSE(samePixels(moved, first, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Turned, StillPictureTest,
    ::testing::Values(StillCase{"QuarterTurn", 90, 1, 1, {60.7f, 70.1f}, Color3B(255, 255, 255), 255, BlendMode::Alpha, 2},
                      StillCase{"QuarterTurnShrunk", -90, 0.8f, 0.6f, {60.2f, 70.9f}, Color3B(255, 255, 255), 255, BlendMode::Alpha, 2},
                      StillCase{"TurnedTintedFaded", 33, 1.4f, 1.4f, {80.4f, 60.8f}, Color3B(255, 160, 90), 140, BlendMode::Alpha, 2},
                      StillCase{"Additive", 17, 1.2f, 0.9f, {90.6f, 110.3f}, Color3B(200, 255, 255), 200, BlendMode::Additive, 0},
                      StillCase{"OpaqueTurned", 25, 1.3f, 1.3f, {70.1f, 80.4f}, Color3B(255, 255, 255), 255, BlendMode::Opaque, 0},
                      StillCase{"OpaqueQuarterTurnStretched", 90, 1.7f, 2.2f, {70.1f, 80.4f}, Color3B(255, 255, 255), 255, BlendMode::Opaque, 0},
                      StillCase{"OverTheLeftAndBottomEdges", 40, 1.5f, 1.5f, {3.3f, 2.7f}, Color3B(255, 255, 255), 255, BlendMode::Alpha, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A still picture whose texture changes shows the new pixels in the next frame.
TEST_F(SpriteTest, StillPictureFollowsItsTexture)
{
    Scene* scene = sceneWithBackground();
    Texture2D* texture = solidTexture(10, 10, kRed);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(80.5f, 90.5f);
    sprite->setScale(2.5f);
    sprite->setRotation(20.0f);
    scene->addChild(sprite);
    draw(scene);
    Director::getInstance().step(0.0f);
    Director::getInstance().step(0.0f);
    EXPECT_TRUE(near(pixel(m_renderer->readOutput(), 80.5f, 90.5f), kRed, 0));
    Image blue(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            blue.setPixel(x, y, kBlue);
    texture->updateImage(std::move(blue));
    Director::getInstance().step(0.0f);
    EXPECT_TRUE(near(pixel(m_renderer->readOutput(), 80.5f, 90.5f), kBlue, 0));
}

TEST_F(SpriteTest, OpacityCascadesAndTintMultiplies)
{
    Scene* scene = Scene::create();
    // Over opaque black, a white sprite's opacity can be read directly as brightness, while the
    // output alpha stays 255.
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    Node* parent = Node::create();
    parent->setOpacity(128);
    scene->addChild(parent);

    Sprite* half = Sprite::createWithTexture(solidTexture(20, 20, kWhite));
    half->setPosition(20, 20);
    half->setOpacity(128); // 128 × 128 / 255 = 64 shown
    parent->addChild(half);

    Sprite* tinted = Sprite::createWithTexture(solidTexture(20, 20, kWhite));
    tinted->setPosition(60, 20);
    tinted->setColor(Color3B(255, 128, 0));
    // Added to the scene and not to the faded parent, so only the tint acts; multiplied with white
    // it gives the tint itself.
    scene->addChild(tinted);

    Sprite* notCascading = Sprite::createWithTexture(solidTexture(20, 20, kWhite));
    notCascading->setPosition(100, 20);
    Node* opaqueParent = Node::create();
    opaqueParent->setCascadeOpacityEnabled(false);
    // With cascading off, the parent's zero opacity must not reach the child, which stays fully
    // white.
    opaqueParent->setOpacity(0);
    opaqueParent->addChild(notCascading);
    scene->addChild(opaqueParent);

    Image frame = draw(scene);
    EXPECT_TRUE(near(pixel(frame, 20, 20), Color4B(64, 64, 64, 255)));
    EXPECT_TRUE(near(pixel(frame, 60, 20), Color4B(255, 128, 0, 255)));
    EXPECT_TRUE(near(pixel(frame, 100, 20), kWhite));

    parent->setOpacity(255);
    Image brighter = draw(scene);
    // The child was not touched, so its shown opacity must follow the parent: 255 × 128 / 255 =
    // 128.
    EXPECT_TRUE(near(pixel(brighter, 20, 20), Color4B(128, 128, 128, 255)));
}

TEST_F(SpriteTest, PartialTextureRectShowsOnlyThatPart)
{
    Scene* scene = sceneWithBackground();
    Sprite* gauge = Sprite::createWithTexture(quadrantTexture());
    gauge->setAnchorPoint(Vec2::zero());
    gauge->setPosition(50, 50);
    // The left 10 texels of the top row: red only, 10 × 10 points.
    gauge->setTextureRect(Rect(0, 0, 10, 10));
    scene->addChild(gauge);

    Image frame = draw(scene);
    // Setting the rectangle also sets the content size. With the anchor at zero the sprite covers
    // 50 to 60 on both axes, so 51 and 58 are inside and 62 is outside.
    EXPECT_EQ(gauge->getContentSize(), Size(10, 10));
    EXPECT_TRUE(near(pixel(frame, 51, 51), kRed));
    EXPECT_TRUE(near(pixel(frame, 58, 58), kRed));
    EXPECT_TRUE(near(pixel(frame, 62, 55), kBackground));
    EXPECT_TRUE(near(pixel(frame, 55, 62), kBackground));

    // A fill growing to the whole width shows the green part too.
    gauge->setTextureRect(Rect(0, 0, 40, 10));
    Image full = draw(scene);
    // The sprite now reaches x = 90, and x = 85 shows texel 35, which is past the red half ending
    // at 20.
    EXPECT_TRUE(near(pixel(full, 85, 55), kGreen));
}

TEST_F(SpriteTest, AContentSizeOfItsOwnStretchesThePictureOverIt)
{
    // A layout's "size" on a picture of 40 × 20: twice as wide, three times as tall, centred
    // where the anchor says.
    Scene* scene = sceneWithBackground();
    Sprite* panel = Sprite::createWithTexture(quadrantTexture());
    panel->setPosition(100, 100);
    panel->setContentSize(Size(80, 60));
    scene->addChild(panel);
    EXPECT_EQ(panel->getQuadRect(), Rect(0, 0, 80, 60));

    Image frame = draw(scene);
    // The panel covers 60 to 140 across and 70 to 130 up. The four colour probes lie two or three
    // points inside its corners, and the background probes lie just beyond the left and top edges.
    EXPECT_TRUE(near(pixel(frame, 62, 127), kRed));
    EXPECT_TRUE(near(pixel(frame, 137, 127), kGreen));
    EXPECT_TRUE(near(pixel(frame, 62, 72), kBlue));
    EXPECT_TRUE(near(pixel(frame, 137, 72), kWhite));
    EXPECT_TRUE(near(pixel(frame, 57, 100), kBackground));
    EXPECT_TRUE(near(pixel(frame, 100, 132), kBackground));

    // Its own size again: the picture as it is.
    panel->setContentSize(Size(40, 20));
    EXPECT_EQ(panel->getQuadRect(), Rect(0, 0, 40, 20));
    // A new picture brings its own size.
    panel->setTextureRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(panel->getQuadRect(), Rect(0, 0, 10, 10));
}

TEST_F(SpriteTest, DrawOrderFollowsZOrderThenArrival)
{
    Scene* scene = sceneWithBackground();
    // The parent covers 80 to 120 on both axes. Children are placed from its bottom-left corner,
    // so their position (20, 20) is (100, 100) on screen.
    Sprite* parent = Sprite::createWithTexture(solidTexture(40, 40, kRed));
    parent->setPosition(100, 100);
    scene->addChild(parent);

    Sprite* behind = Sprite::createWithTexture(solidTexture(60, 10, kBlue)); // z -1: under the parent
    behind->setPosition(20, 20);
    parent->addChild(behind, -1);
    Sprite* top = Sprite::createWithTexture(solidTexture(10, 60, kGreen));
    top->setPosition(20, 20);
    parent->addChild(top, 2);
    Sprite* middle = Sprite::createWithTexture(solidTexture(10, 60, kWhite)); // arrives later, lower z
    middle->setPosition(20, 20);
    parent->addChild(middle, 1);

    Image frame = draw(scene);
    // The green and white bars cover the same area; green wins with z 2 although white was added
    // later.
    EXPECT_TRUE(near(pixel(frame, 100, 100), kGreen));
    EXPECT_TRUE(near(pixel(frame, 110, 100), kRed)); // the parent covers its z -1 child
    EXPECT_TRUE(near(pixel(frame, 125, 100), kBlue)); // which shows beyond the parent's edge
    EXPECT_TRUE(near(pixel(frame, 100, 125), kGreen));

    parent->reorderChild(middle, 3);
    Image reordered = draw(scene);
    // z 3 now beats the green bar's 2, so changing the order of an existing child must re-sort the
    // drawing.
    EXPECT_TRUE(near(pixel(reordered, 100, 100), kWhite));
}

TEST_F(SpriteTest, MissingPicturesLeaveAnEmptySpriteAndALogLine)
{
    Sprite* fromFile = Sprite::create("no-such-picture.png");
    // A failed load still returns a sprite, so callers can go on using the pointer; the assertion
    // stops the test before a null would be dereferenced.
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getTexture(), nullptr);
    EXPECT_TRUE(logContains("no-such-picture.png"));

    Sprite* fromFrame = Sprite::createWithSpriteFrameName("no-such-frame.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_TRUE(logContains("no-such-frame.png"));

    Scene* scene = sceneWithBackground();
    scene->addChild(fromFile);
    scene->addChild(fromFrame);
    Image frame = draw(scene);
    // Sprites with nothing to show can still sit in a scene and be drawn without disturbing the
    // background.
    EXPECT_TRUE(near(pixel(frame, 100, 100), kBackground));
}

TEST_F(SpriteTest, LetterboxKeepsTheBarsBlack)
{
    // A 100 × 100 design on the 200 × 200 output of a 2:1 wide design: bars above and below.
    Director::getInstance().setDesignResolutionSize(200, 100, ResolutionPolicy::ShowAll);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kWhite));
    Image frame = draw(scene);
    // These reads use image rows directly, because pixel() does not account for the viewport
    // offset. The scale is min(200 / 200, 200 / 100) = 1, so the picture takes rows 50 to 149 and
    // each bar is (200 - 100) / 2 = 50 rows high.
    EXPECT_TRUE(near(frame.getPixel(100, 10), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(frame.getPixel(100, 100), kWhite));
    EXPECT_TRUE(near(frame.getPixel(100, 190), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(m_renderer->getViewportPixels(), Rect(0, 50, 200, 100));
}

} // namespace

namespace {

// The frame statistics draw over the scene in the bottom-left corner while asked for, and
// leave the picture alone otherwise.
TEST_F(SpriteTest, FrameStatisticsShowInTheCornerOnlyWhenAskedFor)
{
    Director& director = Director::getInstance();
    Scene* scene = sceneWithBackground();
    Image plain = draw(scene);
    EXPECT_EQ(director.getStatsText(), "");

    director.setDisplayStats(true);
    director.step(0.0f);
    Image shown = m_renderer->readOutput();
    EXPECT_NE(director.getStatsText().find("fps"), std::string::npos);
    EXPECT_FALSE(near(pixel(shown, 2, 2), kBackground)) << "the corner box is missing";
    EXPECT_TRUE(near(pixel(shown, 150, 150), kBackground)) << "the statistics spread over the scene";

    director.setDisplayStats(false);
    director.step(0.0f);
    EXPECT_TRUE(near(pixel(m_renderer->readOutput(), 2, 2), pixel(plain, 2, 2)));
    EXPECT_EQ(director.getStatsText(), "");
}

} // namespace
