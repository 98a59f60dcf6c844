/*
 * Checks saving pictures to PNG, both from the screen and from a RenderTexture. Each save takes a
 * callback that is delivered by a later Director step, so the cases request a save, step once, and
 * only then look at the result. Written files are read back through SDL_image and compared pixel
 * by pixel with what was drawn. Failures, such as a missing renderer or folder, must still reach
 * the callback.
 */
#include "HeadlessRenderFixture.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"

#include <SDL_image.h>

using namespace engine;

namespace {

class CaptureTest : public HeadlessRenderFixture {
protected:
    // Reads a PNG back through SDL2_image, as RGBA.
    static Image readPng(const std::string& path)
    {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        // An unreadable file gives an empty image, and the size checks in the tests are there to
        // stop on it.
        if (!loaded)
            return Image();
        // RGBA32 means the byte order R, G, B, A on every platform, so p[0] to p[3] below can be
        // used directly as the colour channels.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        Image image(rgba->w, rgba->h);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                // Rows are addressed by pitch, which is in bytes and may be larger than 4 × width
                // because of padding.
                const std::uint8_t* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
                image.setPixel(x, y, Color4B(p[0], p[1], p[2], p[3]));
            }
        SDL_FreeSurface(rgba);
        return image;
    }
};

TEST_F(CaptureTest, ScreenCaptureWritesThePngAndReportsOnTheNextStep)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    LayerColor* corner = LayerColor::create(Color4B(255, 255, 0, 255), 20, 10);
    scene->addChild(corner);
    Director& director = Director::getInstance();
    director.runWithScene(scene);
    director.step(0.0f);

    bool called = false;
    bool succeeded = false;
    std::string savedPath;
    // The callback writes to these locals by reference, so they have to stay alive until the step
    // that runs it.
    captureScreen(
        [&](bool ok, const std::string& path) {
            called = true;
            succeeded = ok;
            savedPath = path;
        },
        "shot.png");
    EXPECT_FALSE(called);
    director.step(0.0f);
    ASSERT_TRUE(called);
    EXPECT_TRUE(succeeded);
    // A bare file name is placed in the writable folder, and the callback receives the full path.
    EXPECT_EQ(savedPath, FileUtils::getInstance().getWritablePath() + "shot.png");

    Image png = readPng(savedPath);
    ASSERT_EQ(png.getWidth(), kSide);
    ASSERT_EQ(png.getHeight(), kSide);
    // The first point lies in the 20 × 10 yellow corner and the second outside it, so a picture
    // saved upside down would fail.
    EXPECT_TRUE(near(pixel(png, 5, 5), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(pixel(png, 100, 100), Color4B(0, 0, 255, 255)));
    // What the capture holds is what the screen shows.
    Image screen = m_renderer->readOutput();
    EXPECT_TRUE(near(pixel(screen, 5, 5), pixel(png, 5, 5)));
}

TEST_F(CaptureTest, CaptureWithoutRendererReportsFailure)
{
    Director& director = Director::getInstance();
    director.setRenderer(nullptr);
    // Starts as true, so the false expected below can only have come from the callback.
    bool succeeded = true;
    bool called = false;
    captureScreen(
        [&](bool ok, const std::string&) {
            called = true;
            succeeded = ok;
        },
        "never.png");
    director.step(0.0f);
    EXPECT_TRUE(called);
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(logContains("no renderer"));
}

TEST_F(CaptureTest, RenderTextureKeepsAlphaAndSavesIt)
{
    RefPtr<RenderTexture> target = RenderTexture::create(30, 20);
    ASSERT_TRUE(target);
    Node* content = Node::create();
    // Three bands, each 10 wide: opaque red, green at alpha 96, and one left empty. They are
    // sampled at x 5, 15 and 25.
    content->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 10, 20));
    LayerColor* glass = LayerColor::create(Color4B(0, 255, 0, 96), 10, 20);
    glass->setPosition(10, 0);
    content->addChild(glass);
    ASSERT_TRUE(target->render(content));

    const Image& image = target->getImage();
    EXPECT_TRUE(near(image.getPixel(5, 10), Color4B(255, 0, 0, 255)));
    // Over an empty target the glass must keep green at 255 with alpha 96. Colour already
    // multiplied by alpha would read 96 in green and fail.
    EXPECT_TRUE(near(image.getPixel(15, 10), Color4B(0, 255, 0, 96), 4));
    EXPECT_EQ(image.getPixel(25, 10).a, 0);

    std::string reported;
    ASSERT_TRUE(target->saveToFile("rt.png", [&](RenderTexture* from, const std::string& path) {
        // The callback also gets the texture it belongs to, so one handler can serve several.
        EXPECT_EQ(from, target.get());
        reported = path;
    }));
    Director::getInstance().step(0.0f);
    ASSERT_FALSE(reported.empty());
    Image png = readPng(reported);
    ASSERT_EQ(png.getWidth(), 30);
    EXPECT_TRUE(near(png.getPixel(15, 10), Color4B(0, 255, 0, 96), 4));
    EXPECT_EQ(png.getPixel(25, 10).a, 0);

    // Its sprite shows the result on screen.
    Scene* scene = Scene::create();
    target->setPosition(50, 50);
    scene->addChild(target);
    Image frame = draw(scene);
    // With the target at (50, 50), this point is (5, 10) inside it, in the red band.
    EXPECT_TRUE(near(pixel(frame, 55, 60), Color4B(255, 0, 0, 255)));
}

TEST_F(CaptureTest, SavingIntoAMissingFolderFailsCleanly)
{
    RenderTexture* target = RenderTexture::create(4, 4);
    // A marker other than the empty string separates a callback that reported failure from one
    // that never ran.
    std::string reported = "unset";
    // Failure is reported twice: at once by the return value, and on the next step by an empty
    // path.
    EXPECT_FALSE(target->saveToFile((m_tempDir / "no/such/folder/x.png").string(),
                                    [&](RenderTexture*, const std::string& path) { reported = path; }));
    Director::getInstance().step(0.0f);
    EXPECT_EQ(reported, "");
    EXPECT_TRUE(logContains("x.png"));
}

} // namespace
